#pragma once

// Promises every UiThread backend keeps; the desk provides:
//   UiThread& ui();
//   void PumpUntil(std::function<bool()> done, std::chrono::milliseconds timeout);
//   void OnMessage(std::function<void(MainMessage)> handler);  // as the main window dispatches

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "platform/ui_thread.h"

namespace velquo::contract {

template <typename Desk>
class UiThreadContract : public ::testing::Test {
 protected:
  Desk desk_;
};

TYPED_TEST_SUITE_P(UiThreadContract);

TYPED_TEST_P(UiThreadContract, WorkersPostTasksThatRunOnTheUiThreadInOrder) {
  UiThread& ui = this->desk_.ui();
  EXPECT_TRUE(ui.IsUiThread());
  std::vector<int> ran;
  bool allOnUi = true;
  std::thread worker([&] {
    EXPECT_FALSE(ui.IsUiThread());
    for (int i = 0; i < 50; ++i) {
      ui.Post([&, i] {
        allOnUi = allOnUi && ui.IsUiThread();
        ran.push_back(i);
      });
    }
  });
  worker.join();
  this->desk_.PumpUntil([&] { return ran.size() == 50; }, std::chrono::seconds(5));
  ASSERT_EQ(ran.size(), 50u);
  for (int i = 0; i < 50; ++i) EXPECT_EQ(ran[static_cast<std::size_t>(i)], i);
  EXPECT_TRUE(allOnUi);
}

TYPED_TEST_P(UiThreadContract, PrivateMessagesArriveAfterTheTasksPostedBefore) {
  UiThread& ui = this->desk_.ui();
  std::vector<std::string> seen;
  this->desk_.OnMessage([&](MainMessage m) { seen.push_back(std::to_string(static_cast<int>(m))); });
  std::thread worker([&] {
    ui.Post([&] { seen.push_back("task"); });
    ui.PostMessage(MainMessage::ShowMatches);
    ui.PostMessage(MainMessage::InstallLastClickedHook);
    ui.PostMessage(MainMessage::OpenSettingsApps);
  });
  worker.join();
  this->desk_.PumpUntil([&] { return seen.size() == 4; }, std::chrono::seconds(5));
  EXPECT_EQ(seen, (std::vector<std::string>{"task", "1004", "1002", "1001"}));
}

REGISTER_TYPED_TEST_SUITE_P(UiThreadContract, WorkersPostTasksThatRunOnTheUiThreadInOrder,
                            PrivateMessagesArriveAfterTheTasksPostedBefore);

}  // namespace velquo::contract
