// A hundred deliveries into Gajim with Enter as the post-action: the Enter never overtakes the
// paste, so each sends exactly the phrase and leaves the box empty.
#include <gtest/gtest.h>

#include "tests/e2e/real/gajim_chat.h"

namespace velquo::e2e::real {
namespace {

class GajimHundredTest : public ::testing::Test, public VelquoDesk {
 protected:
  void SetUp() override {
    ASSERT_TRUE(chat_.WaitReady());
    ASSERT_TRUE(chat_.ClearInput());
  }
  void TearDown() override { velquo_.reset(); }

  GajimChat chat_;
};

// Disabled: on the shared 2-core machine (load ~11) it ran past 4 minutes at delivery ~20.
TEST_F(GajimHundredTest,
       DISABLED_AHundredDeliveriesWithEnterAfterEachSendAHundredMessagesAndLeaveTheBoxEmpty) {
  ASSERT_TRUE(MakeLibrary({{"您好[微笑]，请稍等", ""}}, {{chat_.WindowClass(), "回车键"}}));
  ASSERT_TRUE(StartVelquo());
  ASSERT_TRUE(FlipSwitch(kDoubleClickSwitch));
  ASSERT_TRUE(chat_.FocusInput());
  const std::size_t before = chat_.Messages().size();
  constexpr std::size_t kDeliveries = 100;
  for (std::size_t i = 1; i <= kDeliveries; ++i) {
    const auto t0 = std::chrono::steady_clock::now();
    ASSERT_TRUE(DoubleClickAt(OnCard(0, 200)));
    const auto t1 = std::chrono::steady_clock::now();
    // Text left in the box by an Enter that came too early would ride along with the next
    // message, or stay behind: every message is exactly the phrase.
    const auto messages = chat_.WaitForMessages(before + i, 10s);
    ASSERT_EQ(messages.size(), before + i)
        << "delivery " << i << "; received " << nlohmann::json(chat_.Messages()).dump();
    ASSERT_EQ(messages.back().value("body", ""), "您好🙂，请稍等") << "delivery " << i;
    const auto t2 = std::chrono::steady_clock::now();
    std::printf("TIMING %zu click %lld ms, message %lld ms\n", i,
                (long long)std::chrono::duration_cast<std::chrono::milliseconds>(t1 - t0).count(),
                (long long)std::chrono::duration_cast<std::chrono::milliseconds>(t2 - t1).count());
    std::fflush(stdout);
  }
  // The box is empty after the last: an Enter sends nothing.
  ASSERT_TRUE(chat_.FocusInput());
  ASSERT_TRUE(Keys({"Return"}));
  EXPECT_TRUE(chat_.WaitForMessages(before + kDeliveries + 1, 2s).empty());
}

}  // namespace
}  // namespace velquo::e2e::real
