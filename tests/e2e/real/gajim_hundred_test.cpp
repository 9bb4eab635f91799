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

TEST_F(GajimHundredTest,
       AHundredDeliveriesWithEnterAfterEachSendAHundredMessagesAndLeaveTheBoxEmpty) {
  ASSERT_TRUE(MakeLibrary({{"您好[微笑]，请稍等", ""}}, {{chat_.WindowClass(), "回车键"}}));
  ASSERT_TRUE(StartVelquo());
  ASSERT_TRUE(FlipSwitch(kDoubleClickSwitch));
  ASSERT_TRUE(chat_.FocusInput());
  const std::size_t before = chat_.Messages().size();
  constexpr std::size_t kDeliveries = 100;
  for (std::size_t i = 1; i <= kDeliveries; ++i) {
    ASSERT_TRUE(DoubleClickAt(OnCard(0, 200)));
    // Text left in the box by an Enter that came too early would ride along with the next
    // message, or stay behind: every message is exactly the phrase.
    const auto messages = chat_.WaitForMessages(before + i, 30s);
    if (messages.size() != before + i) {
      // Tells a paste whose Enter was lost (the text sits in the box, an Enter sends it) from
      // a delivery that never happened.
      const bool sentByHand =
          chat_.FocusInput() && Keys({"Return"}) && !chat_.WaitForMessages(before + i, 5s).empty();
      FAIL() << "delivery " << i
             << (sentByHand ? ": the text sat in the box" : ": nothing in the box") << "; received "
             << nlohmann::json(chat_.Messages()).dump();
    }
    ASSERT_EQ(messages.back().value("body", ""), "您好🙂，请稍等") << "delivery " << i;
  }
  // The box is empty after the last: an Enter sends nothing.
  ASSERT_TRUE(chat_.FocusInput());
  ASSERT_TRUE(Keys({"Return"}));
  EXPECT_TRUE(chat_.WaitForMessages(before + kDeliveries + 1, 2s).empty());
}

}  // namespace
}  // namespace velquo::e2e::real
