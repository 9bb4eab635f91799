// The phrase editor on a real display: auto-fill from another application's copy, decided by
// the window under the pointer. With VELQUO_SCREENSHOT set, a picture of the editor with its
// emoji picker open is written there.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>

#include "content/icon_cache.h"
#include "platform/fake/fake_shell.h"
#include "platform/qt/qt_clipboard.h"
#include "platform/qt/qt_icon_source.h"
#include "platform/x11/x11_window_system.h"
#include "store/phrase_store.h"
#include "tests/e2e/e2e_support.h"
#include "ui/editor_window/attachment_list.h"
#include "ui/editor_window/edit_window.h"
#include "ui/toolkit/skin.h"
#include "ui/toolkit/switch_button.h"
#include "ui/toolkit/table_tip.h"

namespace velquo {
namespace {

using namespace e2e;

void Pump() {
  QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// WeChat's copy of a text, a face and a file, and the plain text it offers beside it.
const std::string kPayload =
    "<WeChatRichEditFormat><EditElement type=\"0\"><![CDATA[你好]]></EditElement>"
    "<EditElement type=\"2\" shortcut=\"[微笑]\" filepath=\"\" />"
    "<EditElement type=\"3\" filepath=\"/tmp/报价 单.xlsx\" shortcut=\"\" />"
    "</WeChatRichEditFormat>";
const std::string kPlain = "纯文本的你好";

class EditorAutofillTest : public ::testing::Test {
 protected:
  EditorAutofillTest() : icons_(TempDir(), iconSource_) {
    EXPECT_TRUE(store_.StartUp(TempDir()));
    editor_ = std::make_unique<EditWindow>(
        EditorRequest{EditorRequest::kAdd, 0, 0, 1, store_.Categories().at(0).id},
        EditorServices{store_, shell_, &icons_, clipboard_, windows_, autofill_, {}, {}, {}});
    editor_->setGeometry(760, 60, 320, 534);
    editor_->show();
    EXPECT_TRUE(WaitUntil([&] { return editor_->isVisible(); }, 10s, Pump));
  }

  // A copy made in a WeChat window that opens at the left of the screen.
  void CopyInWeChat() {
    chats_.push_back(std::make_unique<ChatClient>(
        ChatClient::Options{.windowClass = "WeChatMainWndForPC",
                            .geometry = {60, 60, 500, 400},
                            .extra = {"--own-clipboard", kPlain, "--own-wechat", kPayload}}));
    ASSERT_TRUE(chats_.back()->WaitReady());
  }

  PhraseStore store_;
  FakeShell shell_;
  QtClipboard clipboard_;
  X11WindowSystem windows_;
  QtIconSource iconSource_;
  IconCache icons_;
  AutofillFlag autofill_;
  std::unique_ptr<EditWindow> editor_;
  std::vector<std::unique_ptr<ChatClient>> chats_;
};

TEST_F(EditorAutofillTest, ACopyOverWeChatBringsItsFacesAndFilesAndElsewhereOnlyText) {
  editor_->AutofillSwitch()->click();
  ASSERT_TRUE(autofill_.on);

  ASSERT_TRUE(Agent({"mousemove", "300", "300"}));  // where WeChat's window opens
  CopyInWeChat();
  EXPECT_TRUE(WaitUntil([&] { return editor_->Content() == "你好[微笑]"; }, 20s, Pump))
      << editor_->Content();
  EXPECT_EQ(editor_->Attachments()->Paths(), std::vector<std::string>{"/tmp/报价 单.xlsx"});
  EXPECT_EQ(shell_.Toasts().back().text, "已粘贴到编辑框");

  // The same copy with the pointer away from WeChat: its plain text, and no file.
  ASSERT_TRUE(Agent({"mousemove", "1200", "1000"}));
  CopyInWeChat();
  EXPECT_TRUE(WaitUntil([&] { return editor_->Content() == kPlain; }, 20s, Pump))
      << editor_->Content();
  EXPECT_EQ(editor_->Attachments()->Count(), 1);
}

TEST_F(EditorAutofillTest, ThePickerShowsTheFacesInColour) {
  ASSERT_TRUE(Agent({"mousemove", "806", "201"}));  // over the emoji button
  WaitUntil([] { return false; }, 300ms, Pump);
  editor_->TitleBox()->setText("欢迎语");
  editor_->SetContent("您好，欢迎光临小店[微笑]\r\n有什么可以帮您？");
  editor_->AddFile("/usr/share/doc/报价单.xlsx");
  editor_->ShowEmojiPicker();
  TableTip* tip = editor_->EmojiPicker();
  ASSERT_TRUE(WaitUntil([&] { return tip->isVisible(); }, 10s, Pump));
  WaitUntil([] { return false; }, 500ms, Pump);

  // Picture of the editor and the tip together, from the screen.
  const QRect both = editor_->frameGeometry().united(tip->frameGeometry()).adjusted(-8, -8, 8, 8);
  const std::filesystem::path shot = TempDir() / "editor.png";
  ASSERT_EQ(e2e::Run({"import", "-window", "root", "-crop",
                      std::to_string(both.width()) + "x" + std::to_string(both.height()) + "+" +
                          std::to_string(both.x()) + "+" + std::to_string(both.y()),
                      "+repage", shot.string()}),
            0);
  // Colour: the first face's cell holds yellow, not only greys.
  const QPoint face = tip->mapToGlobal(tip->CellRect(0, 0).center()) - both.topLeft();
  std::string pixel;
  e2e::Run(
      {"convert", shot.string(), "-format",
       "%[hex:p{" + std::to_string(face.x()) + "," + std::to_string(face.y() + 6) + "}]", "info:"},
      &pixel);
  const int red = std::stoi(pixel.substr(0, 2), nullptr, 16);
  const int blue = std::stoi(pixel.substr(4, 2), nullptr, 16);
  EXPECT_GT(red - blue, 60) << pixel;
  if (const char* keep = std::getenv("VELQUO_SCREENSHOT")) {
    std::filesystem::copy_file(shot, keep, std::filesystem::copy_options::overwrite_existing);
  }
}

}  // namespace
}  // namespace velquo

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  velquo::skin::Apply(app);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
