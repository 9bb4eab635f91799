/*
 * A worker thread posts a task and two messages to QtUiThread; the main thread then pumps Qt
 * events until they run, checking their order and thread.
 */
#include "platform/qt/qt_ui_thread.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <chrono>
#include <thread>

#include "support/wait_until.h"

namespace velquo {
namespace {

void RunEventsUntil(const std::function<bool()>& done) {
  // Pumps events in 10 ms slices between checks, bounded at 30 seconds.
  testing::WaitUntil(done, std::chrono::seconds(30),
                     [] { QCoreApplication::processEvents(QEventLoop::AllEvents, 10); });
}

TEST(QtUiThreadTest, WorkersPostTasksAndMessagesThatRunOnTheUiThread) {
  QtUiThread ui;
  EXPECT_TRUE(ui.IsUiThread());
  std::vector<std::string> ran;
  bool onUi = true;
  ui.SetHandler(MainMessage::ShowMatches, [&] { ran.push_back("1004"); });
  std::thread worker([&] {
    EXPECT_FALSE(ui.IsUiThread());
    ui.Post([&] {
      onUi = onUi && ui.IsUiThread();
      ran.push_back("task");
    });
    ui.PostMessage(MainMessage::ShowMatches);
    ui.PostMessage(MainMessage::OpenSettingsApps);  // no handler: dropped
  });
  worker.join();
  RunEventsUntil([&] { return ran.size() >= 2; });
  // One more pass lets the unhandled message come through, so the check below sees it dropped
  // rather than still queued.
  QCoreApplication::processEvents();
  EXPECT_EQ(ran, (std::vector<std::string>{"task", "1004"}));
  EXPECT_TRUE(onUi);
}

}  // namespace
}  // namespace velquo

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
