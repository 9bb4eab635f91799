/*
 * Drives EditWindow through its public accessors, with fakes for the shell, clipboard and window
 * system and a real PhraseStore in a temp folder. The tests check layout, saving, the emoji
 * picker, the attachment list, drops, the file dialog, hover hints, autofill and modal opening.
 * init gives each test a fresh library, an icon cache primed with one red PNG for four file types,
 * and zeroed counters. The editor's suspend, resume and saved callbacks only bump those counters,
 * so the tests can count the calls. Open builds each request from the store's current categories,
 * so `chip` indexes a category.
 */
#include "ui/editor_window/edit_window.h"

#include <QBuffer>
#include <QComboBox>
#include <QFileDialog>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "content/chat_format.h"
#include "content/icon_cache.h"
#include "content/markup.h"
#include "platform/fake/fake_clipboard.h"
#include "platform/fake/fake_shell.h"
#include "platform/fake/fake_window_system.h"
#include "platform/qt/qt_icon_source.h"
#include "store/phrase_store.h"
#include "ui/editor_window/attachment_list.h"
#include "ui/toolkit/image_button.h"
#include "ui/toolkit/popup_menu.h"
#include "ui/toolkit/skin.h"
#include "ui/toolkit/switch_button.h"
#include "ui/toolkit/table_tip.h"
#include "ui_events.h"

namespace velquo {

namespace {

// 32x32 solid red, encoded to PNG in memory. It is stored as the icon for each file type, so
// attachment rows have an image to draw.
QByteArray RedPng() {
  QImage image(32, 32, QImage::Format_ARGB32);
  image.fill(Qt::red);
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return png;
}

// The agent entering the text box (focus comes from a click or a key).
void Focus(QWidget* control) {
  // Delivered straight to the control, so its focus-in handling runs even when the editor is not
  // shown.
  QFocusEvent event(QEvent::FocusIn, Qt::MouseFocusReason);
  QApplication::sendEvent(control, &event);
}

}  // namespace

class EditWindowTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dataDir_;
  std::unique_ptr<PhraseStore> store_;
  FakeShell shell_;
  FakeClipboard clipboard_;
  FakeWindowSystem windows_;
  QtIconSource iconSource_;
  std::unique_ptr<IconCache> icons_;
  AutofillFlag autofill_;
  int suspended_ = 0;
  int resumed_ = 0;
  int saved_ = 0;

  // `chip` sets both the request's chip and the chosen category, by index into Categories(). at()
  // throws for an index past the end. The three lambdas count suspend, resume and saved in that
  // order.
  std::unique_ptr<EditWindow> Open(const std::string& mode, int phraseId = 0, int chip = 0) {
    const std::vector<Category> categories = store_->Categories();
    EditorRequest request{mode, chip, phraseId, 1, categories.at(chip).id};
    return std::make_unique<EditWindow>(
        request,
        EditorServices{*store_, shell_, icons_.get(), clipboard_, windows_, autofill_,
                       [this] { ++suspended_; }, [this] { ++resumed_; }, [this] { ++saved_; }});
  }

  // The phrases of the first category, newest last.
  std::vector<Phrase> FirstCategoryPhrases() {
    // Loading also changes the store's shown category. The save tests check that the editor itself
    // leaves the shown category alone.
    store_->LoadPhrases(store_->Categories().at(0).id);
    return store_->Phrases();
  }

  // A file that exists, so the desktop can locate it.
  std::string RealFile(const QString& name) {
    // Creates an empty file under the temp dir and returns its full path. The file stays for later
    // tests, because dataDir_ lives as long as the test object.
    const QString path = dataDir_.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    return path.toStdString();
  }

 private slots:
  // The skin is applied once for every test, before any geometry is compared.
  void initTestCase() { skin::Apply(*qApp); }

  void init() {
    QVERIFY(dataDir_.isValid());
    // Only the library file is removed, so StartUp builds a new library while files from RealFile
    // remain.
    QFile::remove(dataDir_.filePath("data"));
    store_ = std::make_unique<PhraseStore>();
    QVERIFY(store_->StartUp(dataDir_.path().toStdString()));
    icons_ = std::make_unique<IconCache>(dataDir_.path().toStdString(), iconSource_);
    for (const char* type : {"a.txt", "a.pdf", "a.doc", "a.png"}) {
      icons_->StoreIcon(type, RedPng().toStdString());
    }
    // Reset because the autofill switch writes to this flag and the flag outlives each editor.
    autofill_ = {};
    clipboard_.Set({});
    suspended_ = resumed_ = saved_ = 0;
  }

  // chip 1 selects the second of the two categories a new library starts with. The suspend
  // callback runs once when the editor is built and resume once when it is destroyed.
  void opensAsANewPhraseWithEveryControlInPlace() {
    auto editor = Open(EditorRequest::kAdd, 0, 1);
    QCOMPARE(editor->objectName(), QStringLiteral("EditWindow"));
    QCOMPARE(editor->windowTitle(), QStringLiteral("新增快捷短语"));
    QCOMPARE(editor->size(), QSize(320, 534));
    QCOMPARE(editor->TitleBox()->geometry(), QRect(20, 62, 130, 32));
    QCOMPARE(editor->TitleBox()->placeholderText(), QStringLiteral("短语关键词"));
    QCOMPARE(editor->CategoryBox()->geometry(), QRect(170, 62, 130, 32));
    QCOMPARE(editor->EmojiButton()->geometry(), QRect(32, 127, 28, 28));
    QCOMPARE(editor->FileButton()->geometry(), QRect(64, 127, 28, 28));
    QCOMPARE(editor->AutofillSwitch()->geometry(), QRect(250, 130, 48, 24));
    QVERIFY(!editor->AutofillSwitch()->isChecked());
    QCOMPARE(editor->ContentBox()->geometry(), QRect(16, 165, 285, 171));
    QCOMPARE(editor->ContentBox()->toPlainText(), QStringLiteral("在此输入快捷短语"));
    QCOMPARE(editor->Attachments()->geometry(), QRect(23, 350, 278, 120));
    QCOMPARE(editor->DropHint()->text(), QStringLiteral("点击插入文件\n或拖拽文件到这里"));
    QCOMPARE(editor->SaveButton()->geometry(), QRect(139, 479, 72, 32));
    QCOMPARE(editor->CancelButton()->text(), QStringLiteral("取消"));

    // Every category, the main window's current one chosen.
    QCOMPARE(editor->CategoryBox()->count(), 2);
    QCOMPARE(editor->CategoryBox()->currentText(), QStringLiteral("使用教程"));
    QCOMPARE(editor->CategoryBox()->currentData().toInt(), store_->Categories()[1].id);

    // Selection matching pauses for exactly as long as the editor lives.
    QCOMPARE(suspended_, 1);
    QCOMPARE(resumed_, 0);
    editor.reset();
    QCOMPARE(resumed_, 1);
  }

  void savesWhatTheAgentLeftInTheBoxes_data() {
    QTest::addColumn<bool>("focusBox");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QString>("content");
    QTest::addColumn<int>("tokens");
    // With the box entered, the placeholder is cleared and a file alone saves empty content.
    // Without entering, the placeholder itself is saved as text.
    QTest::newRow("only a file: empty content") << true << QStringList{"a.txt"} << "" << 1;
    QTest::newRow("placeholder never entered is text")
        << false << QStringList{} << "在此输入快捷短语" << 0;
    QTest::newRow("the same file twice is saved twice")
        << true << QStringList{"a.txt", "a.txt"} << "" << 2;
  }
  // The expected file column is built as the store writes it: each path as "[file=path]\r\n", in
  // order, with duplicates kept. ParseFileColumn must then find one token per file. The paths
  // under /srv/files need not exist for AddFile.
  void savesWhatTheAgentLeftInTheBoxes() {
    QFETCH(bool, focusBox);
    QFETCH(QStringList, files);
    QFETCH(QString, content);
    QFETCH(int, tokens);
    const std::size_t before = FirstCategoryPhrases().size();
    auto editor = Open(EditorRequest::kAdd);
    if (focusBox) Focus(editor->ContentBox());
    std::string column;
    for (const QString& name : files) {
      const std::string path = "/srv/files/" + name.toStdString();
      editor->AddFile(path);
      column += "[file=" + path + "]\r\n";
    }
    editor->TitleBox()->setText(QStringLiteral("关键词"));
    QVERIFY(editor->Save());
    QCOMPARE(saved_, 1);

    const std::vector<Phrase> phrases = FirstCategoryPhrases();
    QCOMPARE(phrases.size(), before + 1);
    QCOMPARE(phrases.back().title, std::string("关键词"));
    QCOMPARE(QString::fromStdString(phrases.back().content), content);
    QCOMPARE(phrases.back().file, column);
    QCOMPARE(static_cast<int>(ParseFileColumn(phrases.back().file).size()), tokens);
  }

  // Content made only of line breaks counts as empty. Clicking Save shows an error toast and keeps
  // the window and its title. No phrase is added and the saved callback is not called.
  void savingNothingWarnsAndKeepsTheWindowWithItsInput() {
    auto editor = Open(EditorRequest::kAdd);
    editor->show();
    Focus(editor->ContentBox());
    QVERIFY(editor->ContentBox()->toPlainText().isEmpty());
    editor->SetContent("\r\n\r\n");
    editor->TitleBox()->setText(QStringLiteral("留着"));
    const std::size_t before = FirstCategoryPhrases().size();
    QTest::mouseClick(editor->SaveButton(), Qt::LeftButton);
    QCOMPARE(shell_.Toasts().back().kind, std::string("错误"));
    QCOMPARE(shell_.Toasts().back().text, std::string("需要输入内容或插入文件后才能保存"));
    QVERIFY(editor->isVisible());
    QCOMPARE(editor->TitleBox()->text(), QStringLiteral("留着"));
    QCOMPARE(FirstCategoryPhrases().size(), before);
    QCOMPARE(saved_, 0);
  }

  // Change mode loads the title, the content and the attachments in their stored order, and hides
  // the drop hint because files are present.
  void changingAPhraseShowsItWholeAndUpdatesIt() {
    const int firstClass = store_->Categories()[0].id;
    store_->AddPhrase("双文件", "正文[微笑]", "[file=/srv/b.pdf]\r\n[file=/srv/a.doc]\r\n",
                      firstClass);
    const Phrase phrase = FirstCategoryPhrases().back();

    auto editor = Open(EditorRequest::kChange, phrase.id);
    QCOMPARE(editor->windowTitle(), QStringLiteral("修改快捷短语"));
    QCOMPARE(editor->TitleBox()->text(), QStringLiteral("双文件"));
    QCOMPARE(editor->ContentBox()->toPlainText(), QStringLiteral("正文[微笑]"));
    QCOMPARE(editor->Attachments()->Paths(),
             (std::vector<std::string>{"/srv/b.pdf", "/srv/a.doc"}));
    QCOMPARE(editor->Attachments()->ElementText(0, AttachmentList::kName), QStringLiteral("b.pdf"));
    QVERIFY(editor->DropHint()->isHidden());

    // Moved to the second category while the main window keeps showing the first.
    editor->SetContent("新正文\r\n");
    editor->CategoryBox()->setCurrentIndex(1);
    QVERIFY(editor->Save());
    QCOMPARE(store_->PhrasesClassId(), firstClass);
    store_->LoadPhrases(store_->Categories()[1].id);
    const Phrase changed = store_->Phrases().back();
    QCOMPARE(changed.id, phrase.id);
    QCOMPARE(changed.content, std::string("新正文"));
    QCOMPARE(changed.file, phrase.file);
  }

  // Nothing is typed, so the untouched placeholder is saved as the new phrase's content in
  // category 1.
  void aNewPhraseInAnotherCategoryLeavesTheShownListAlone() {
    const int shown = store_->Categories()[0].id;
    auto editor = Open(EditorRequest::kAdd);
    editor->CategoryBox()->setCurrentIndex(1);
    QVERIFY(editor->Save());
    QCOMPARE(store_->PhrasesClassId(), shown);
    store_->LoadPhrases(store_->Categories()[1].id);
    QCOMPARE(store_->Phrases().back().content, std::string("在此输入快捷短语"));
  }

  // Entering the box clears only the placeholder; text already set stays.
  void thePlaceholderGoesOnlyWhenTheBoxIsEntered() {
    auto editor = Open(EditorRequest::kAdd);
    QCOMPARE(editor->ContentBox()->toPlainText(), QStringLiteral("在此输入快捷短语"));
    editor->ContentBox()->setPlainText(QStringLiteral("我写的"));
    Focus(editor->ContentBox());
    QCOMPARE(editor->ContentBox()->toPlainText(), QStringLiteral("我写的"));
  }

  // The picker is 7 rows by 15 columns. A cell's message is its index, for example 6*15+14 = 104
  // for the last cell. The first face goes in at caret position 1, and the caret moves past it, so
  // the second face lands after the first.
  void thePickerInsertsTheClickedFaceAtTheCaret() {
    auto editor = Open(EditorRequest::kAdd);
    editor->show();
    QPlainTextEdit* box = editor->ContentBox();
    box->setPlainText(QStringLiteral("前后"));
    QTextCursor caret = box->textCursor();
    caret.setPosition(1);
    box->setTextCursor(caret);

    editor->ShowEmojiPicker();
    TableTip* tip = editor->EmojiPicker();
    QVERIFY(tip->isVisible());
    QCOMPARE(tip->Rows(), 7);
    QCOMPARE(tip->Columns(), 15);
    QCOMPARE(tip->Message(6, 14), QStringLiteral("104"));
    test::Click(tip, tip->CellRect(0, 0).center());
    QCOMPARE(box->toPlainText(), QStringLiteral("前[微笑]后"));
    QVERIFY(!tip->isVisible());

    editor->ShowEmojiPicker();
    test::Click(tip, tip->CellRect(6, 6).center());  // cell 96
    QCOMPARE(box->toPlainText(), QStringLiteral("前[微笑][转圈]后"));
    // The blank cells after the last face do nothing.
    editor->ShowEmojiPicker();
    // Cell (6, 7) is index 97, past the last face. Clicking it inserts nothing, and the picker
    // stays open until it is hidden here.
    test::Click(tip, tip->CellRect(6, 7).center());
    QCOMPARE(box->toPlainText(), QStringLiteral("前[微笑][转圈]后"));
    QVERIFY(tip->isVisible());
    tip->hide();
  }

  // A new row shows a 24x24 icon, a dark name colour and a hidden remove button. The first path
  // exists on disk; the second does not.
  void attachmentRowsShowTheirPathAndCanBeRemovedOpenedAndLocated() {
    auto editor = Open(EditorRequest::kAdd);
    editor->show();
    AttachmentList* list = editor->Attachments();
    std::vector<std::string> opened;
    list->openFile = [&](const std::string& path) { opened.push_back(path); };
    const std::string first = RealFile("first.txt");
    editor->AddFile(first);
    editor->AddFile("/gone/second.txt");
    QCOMPARE(list->ElementImage(0, AttachmentList::kIcon).size(), QSize(24, 24));
    QCOMPARE(list->ElementColour(0, AttachmentList::kName).rgba(), 0xFF1E1E1Eu);
    QVERIFY(!list->ElementVisible(0, AttachmentList::kRemove));

    // Hovering a row shows its path and its remove button; the button has its own hint.
    QWidget* view = list->viewport();
    const QRect row = list->ItemRect(1);
    test::Move(view, row.center());
    QCOMPARE(shell_.Toasts().back().text, std::string("/gone/second.txt"));
    QVERIFY(list->ElementVisible(1, AttachmentList::kRemove));
    // This offset from the row's top-left falls on the remove button, which has its own hint.
    const QPoint remove = row.topLeft() + QPoint(250, 16);
    test::Move(view, remove);
    QCOMPARE(shell_.Toasts().back().text, std::string("移除文件"));

    test::Send(view, QEvent::MouseButtonDblClick, list->ItemRect(0).center(), Qt::LeftButton);
    QCOMPARE(opened, std::vector<std::string>{first});

    // Locating asks the desktop only for a file that exists.
    list->SetSelected(1);
    // Menu actions are open (0), locate (1) and remove (2). Locating the missing second path asks
    // the shell for nothing, so only the real file is shown in its folder.
    list->Menu()->actions()[1]->trigger();
    list->SetSelected(0);
    list->Menu()->actions()[1]->trigger();
    QCOMPARE(shell_.ShownInFolder(), std::vector<std::string>{first});
    QCOMPARE(list->Menu()->actions()[0]->text(), QStringLiteral("打开文件"));
    QCOMPARE(list->Menu()->actions()[2]->text(), QStringLiteral("移除文件"));

    // Clicking the remove button drops row 1. Removing the last row from the menu brings the drop
    // hint back.
    test::Click(view, remove);
    QCOMPARE(list->Paths(), std::vector<std::string>{first});
    list->SetSelected(0);
    list->Menu()->actions()[2]->trigger();
    QCOMPARE(list->Count(), 0);
    QVERIFY(!editor->DropHint()->isHidden());
  }

  void dropsAddFilesAndRefusedOnesAreSaid() {
    auto editor = Open(EditorRequest::kAdd);
    const std::string file = RealFile("dropped.txt");
    // Dropped from a file manager onto the attachment list.
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(QString::fromStdString(file))});
    QWidget* list = editor->Attachments()->viewport();
    // Drag-enter comes before the drop, the same order a file manager's drag delivers them in.
    QDragEnterEvent enter(QPoint(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list, &enter);
    QDropEvent drop(QPointF(20, 20), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list, &drop);
    QCOMPARE(editor->Attachments()->Paths(), std::vector<std::string>{file});
    // A folder is refused: the count stays 1 and the shell shows one message.
    editor->AcceptDrop(dataDir_.path());  // a folder
    QCOMPARE(editor->Attachments()->Count(), 1);
    QCOMPARE(shell_.Messages().size(), std::size_t(1));
  }

  // XDG_DESKTOP_DIR sets the folder the dialog starts in.
  void aClickOnTheDropHintOpensTheFileDialogAtTheDesktop() {
    const QString desktop = dataDir_.filePath("桌面");
    QVERIFY(QDir().mkpath(desktop));
    qputenv("XDG_DESKTOP_DIR", desktop.toUtf8());
    const std::string chosen = RealFile("桌面/选中的.txt");
    auto editor = Open(EditorRequest::kAdd);
    editor->show();
    QString startedIn;
    // The click below blocks while the modal dialog runs. This zero-delay timer fires inside that
    // loop, records the start folder, picks the file and accepts.
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
      QVERIFY(dialog);
      startedIn = dialog->directory().absolutePath();
      dialog->selectFile(QString::fromStdString(chosen));
      static_cast<QDialog*>(dialog)->accept();
    });
    test::Click(editor->DropHint(), QPoint(20, 20));
    qunsetenv("XDG_DESKTOP_DIR");
    QCOMPARE(startedIn, desktop);
    QCOMPARE(editor->Attachments()->Paths(), std::vector<std::string>{chosen});
    QVERIFY(editor->DropHint()->isHidden());
  }

  // The buttons keep 55 pixels from the bottom: 534 - 479 at the default height, and 700 - 55 =
  // 645 here. The height cannot go below 534.
  void theButtonsKeepToTheBottomAndTheHeightHasAFloor() {
    auto editor = Open(EditorRequest::kAdd);
    editor->show();
    editor->resize(320, 700);
    QCOMPARE(editor->SaveButton()->y(), 645);
    QCOMPARE(editor->CancelButton()->geometry(), QRect(228, 645, 72, 32));
    editor->resize(320, 400);
    QCOMPARE(editor->height(), 534);
  }

  void hoverHintsDescribeTheControls() {
    auto editor = Open(EditorRequest::kAdd);
    const std::pair<QWidget*, std::string> hints[] = {
        {editor->TitleBox(),
         "关键词仅用于识别匹配回复短语\r\n\r\n建议添加短语表达意思的核心关键词"},
        {editor->ContentBox(), "在此输入快捷回复短语，可以插入表情和文件"},
        {editor->EmojiButton(), "插入表情"},
        {editor->FileButton(), "插入文件"},
    };
    // Each control shows its hint as a toast of kind "普通", and leaving the control closes exactly
    // one toast.
    for (const auto& [control, text] : hints) {
      test::Enter(control, QPoint(5, 5));
      QCOMPARE(shell_.Toasts().back().text, text);
      QCOMPARE(shell_.Toasts().back().kind, std::string("普通"));
      const int closed = shell_.ToastsClosed();
      test::Leave(control);
      QCOMPARE(shell_.ToastsClosed(), closed + 1);
    }
    test::Enter(editor->AutofillSwitch(), QPoint(5, 5));
    QCOMPARE(shell_.Toasts().back().kind, std::string("成功"));
  }

  void autoFillFollowsTheSwitchAndOutlivesTheEditor() {
    // The fake puts a window of this class under the cursor at (10, 10), inside its 300x300 rect,
    // and the clipboard holds that class's rich format. Switching autofill on fills the content
    // from the chat XML and turns its file token into an attachment.
    windows_.Add({.className = "WeChatMainWndForPC", .rect = {0, 0, 300, 300}});
    windows_.SetCursorPos({10, 10});
    clipboard_.Set({.text = "纯文本",
                    .html = {},
                    .files = {},
                    .formats = {{"WeChat_RichEdit_Format",
                                 BuildChatXml("wx", "你好[微笑]\r\n[file=/srv/c/图.png]")}}});
    auto editor = Open(EditorRequest::kAdd);
    editor->AutofillSwitch()->click();
    QVERIFY(autofill_.on);
    QCOMPARE(editor->Content(), std::string("你好[微笑]\r\n"));
    QCOMPARE(editor->Attachments()->Paths(), std::vector<std::string>{"/srv/c/图.png"});
    QCOMPARE(shell_.Toasts().back().text, std::string("已粘贴到编辑框"));
    editor.reset();

    // Reopened to change a phrase: the switch is on, the phrase's text stays until a copy.
    const Phrase phrase = FirstCategoryPhrases().front();
    editor = Open(EditorRequest::kChange, phrase.id);
    QVERIFY(editor->AutofillSwitch()->isChecked());
    QCOMPARE(editor->Content(), phrase.content);
    windows_.SetCursorPos({500, 500});
    clipboard_.Set({.text = "又复制了", .html = {}, .files = {}, .formats = {}});
    QCOMPARE(editor->ContentBox()->toPlainText(), QStringLiteral("又复制了"));

    // With the switch off, a later copy leaves the box unchanged.
    editor->AutofillSwitch()->click();
    QVERIFY(!autofill_.on);
    clipboard_.Set({.text = "不再填写", .html = {}, .files = {}, .formats = {}});
    QCOMPARE(editor->ContentBox()->toPlainText(), QStringLiteral("又复制了"));
  }

  void opensModalOverTheMainWindowAtItsLeftTopAndHeight() {
    QWidget main;
    main.setGeometry(200, 100, 320, 600);
    main.show();
    QRect seen;
    bool modal = false;
    bool onTop = false;
    // RunEditor blocks while the editor is open. This timer fires inside it, records the editor's
    // geometry, modality and stays-on-top, then clicks Cancel so RunEditor returns.
    QTimer::singleShot(0, [&] {
      for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* editor = qobject_cast<EditWindow*>(widget);
        if (!editor || !editor->isVisible()) continue;
        seen = editor->geometry();
        modal = editor->windowModality() != Qt::NonModal;
        onTop = editor->StaysOnTop();
        editor->CancelButton()->click();
      }
    });
    RunEditor(
        &main, {EditorRequest::kAdd, 0, 0, 0, store_->Categories()[0].id},
        EditorServices{*store_, shell_, icons_.get(), clipboard_, windows_, autofill_, {}, {}, {}});
    // The editor takes the main window's left, top and height.
    QCOMPARE(seen, QRect(200, 100, 320, 600));
    QVERIFY(modal);
    QVERIFY(onTop);
  }
};

}  // namespace velquo

QTEST_MAIN(velquo::EditWindowTest)
#include "edit_window_test.moc"
