#include "aids/clipboard_autofill.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "content/chat_format.h"
#include "platform/fake/fake_clipboard.h"
#include "platform/fake/fake_shell.h"
#include "platform/fake/fake_window_system.h"

namespace velquo {
namespace {

// A desktop with a WeChat window at the left and another application at the right; the
// editor's box and attachment list recorded.
class ClipboardAutofillTest : public ::testing::Test {
 protected:
  static constexpr Point kOverWeChat{50, 50};
  static constexpr Point kOverOther{250, 50};

  ClipboardAutofillTest() {
    windows_.Add({.className = "WeChatMainWndForPC", .rect = {0, 0, 200, 200}});
    windows_.Add({.className = "Notes", .rect = {200, 0, 400, 200}});
  }

  std::unique_ptr<ClipboardAutofill> OpenEditor() {
    return std::make_unique<ClipboardAutofill>(
        flag_, clipboard_, windows_, shell_,
        AutofillSink{[this](const std::string& text) { box_ = text; },
                     [this](const std::string& path) { files_.push_back(path); }});
  }

  // What WeChat puts on the clipboard for a copy: its payload beside plain text.
  void CopyInWeChat(const std::string& markup, const std::string& plain) {
    clipboard_.Set({.text = plain,
                    .html = {},
                    .files = {},
                    .formats = {{"WeChat_RichEdit_Format", BuildChatXml("wx", markup)}}});
  }

  int FilledNotices() const {
    int count = 0;
    for (const FakeShell::Toast& toast : shell_.Toasts()) {
      if (toast.kind == "成功" && toast.text == "已粘贴到编辑框") ++count;
    }
    return count;
  }

  AutofillFlag flag_;
  FakeClipboard clipboard_;
  FakeWindowSystem windows_;
  FakeShell shell_;
  std::optional<std::string> box_;
  std::vector<std::string> files_;
};

TEST_F(ClipboardAutofillTest, ReadsWeChatsPayloadOnlyWhileThePointerIsOverWeChat) {
  auto autofill = OpenEditor();
  autofill->SwitchOn();

  windows_.SetCursorPos(kOverWeChat);
  CopyInWeChat("你好[微笑][file=/home/a/报价.xlsx]再见", "你好再见");
  EXPECT_EQ(box_, "你好[微笑]再见");
  EXPECT_EQ(files_, std::vector<std::string>{"/home/a/报价.xlsx"});

  // The same copy read with the pointer elsewhere: plain text, no attachment.
  windows_.SetCursorPos(kOverOther);
  CopyInWeChat("你好[微笑][file=/home/a/报价.xlsx]再见", "你好再见");
  EXPECT_EQ(box_, "你好再见");
  EXPECT_EQ(files_.size(), 1u);
  EXPECT_EQ(FilledNotices(), 3);  // switching on, and each copy
}

TEST_F(ClipboardAutofillTest, EveryCopyReplacesTheTextWhileAttachmentsAccumulate) {
  windows_.SetCursorPos(kOverWeChat);
  auto autofill = OpenEditor();
  autofill->SwitchOn();
  CopyInWeChat("一[file=/home/a/a.doc]", "一");
  CopyInWeChat("二[file=/home/a/b.doc][file=/home/a/a.doc]", "二");
  EXPECT_EQ(box_, "二");
  EXPECT_EQ(files_, (std::vector<std::string>{"/home/a/a.doc", "/home/a/b.doc", "/home/a/a.doc"}));

  // A copy without any text empties the box.
  windows_.SetCursorPos(kOverOther);
  clipboard_.Set({.text = std::nullopt, .html = {}, .files = {"/x"}, .formats = {}});
  EXPECT_EQ(box_, "");
}

TEST_F(ClipboardAutofillTest, SwitchingOnFillsAtOnceAndSwitchingOffStopsListening) {
  windows_.SetCursorPos(kOverOther);
  clipboard_.Set({.text = "已经复制的", .html = {}, .files = {}, .formats = {}});
  auto autofill = OpenEditor();
  EXPECT_EQ(autofill->HintKind(), "成功");
  EXPECT_TRUE(autofill->HintText().starts_with("开启后将会自动把已复制的内容填写到下面"));
  autofill->SwitchOn();
  EXPECT_EQ(box_, "已经复制的");
  EXPECT_TRUE(flag_.on);
  EXPECT_EQ(autofill->HintKind(), "警告");
  EXPECT_EQ(autofill->HintText(), "关闭后将不会自动填写你复制的内容");

  autofill->SwitchOff();
  EXPECT_FALSE(flag_.on);
  clipboard_.Set({.text = "之后复制的", .html = {}, .files = {}, .formats = {}});
  EXPECT_EQ(box_, "已经复制的");
}

TEST_F(ClipboardAutofillTest, TheFlagOutlivesTheEditorButNotItsListening) {
  windows_.SetCursorPos(kOverOther);
  auto first = OpenEditor();
  EXPECT_FALSE(first->Resume(true));
  first->SwitchOn();
  first.reset();  // the editor closes
  EXPECT_TRUE(flag_.on);
  box_.reset();
  clipboard_.Set({.text = "编辑器关着", .html = {}, .files = {}, .formats = {}});
  EXPECT_FALSE(box_.has_value());

  // A phrase opened for a change keeps its text until the next copy.
  auto second = OpenEditor();
  EXPECT_TRUE(second->Resume(false));
  EXPECT_FALSE(box_.has_value());
  clipboard_.Set({.text = "再次复制", .html = {}, .files = {}, .formats = {}});
  EXPECT_EQ(box_, "再次复制");
  second.reset();

  // A new phrase is filled at once, as when the switch is turned on.
  auto third = OpenEditor();
  EXPECT_TRUE(third->Resume(true));
  EXPECT_EQ(box_, "再次复制");
  EXPECT_TRUE(third->IsOn());
}

}  // namespace
}  // namespace velquo
