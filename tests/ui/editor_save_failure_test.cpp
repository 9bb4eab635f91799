// An editor save that the disk refuses (full, or a data directory that takes no new file) tells
// the agent and keeps the window open with everything entered; nothing is reported as saved.

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

#include "content/icon_cache.h"
#include "platform/fake/fake_clipboard.h"
#include "platform/fake/fake_shell.h"
#include "platform/fake/fake_window_system.h"
#include "platform/qt/qt_icon_source.h"
#include "store/phrase_store.h"
#include "support/refused_writes.h"
#include "ui/editor_window/attachment_list.h"
#include "ui/editor_window/edit_window.h"
#include "ui/toolkit/skin.h"

namespace velquo {

using testing::WhileDiskRefuses;

// Each data row adds a phrase to the same store, which persists across rows, so every row compares
// against its own snapshot.
class EditorSaveFailureTest : public QObject {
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
  int saved_ = 0;

  // Builds an editor on the first category for the given mode and phrase; its save callback
  // increments saved_, so a refused save can be told from a completed one.
  std::unique_ptr<EditWindow> Open(const std::string& mode, int phraseId) {
    const int classId = store_->Categories().at(0).id;
    return std::make_unique<EditWindow>(
        EditorRequest{mode, 0, phraseId, 1, classId},
        EditorServices{
            *store_, shell_, icons_.get(), clipboard_, windows_, autofill_, {}, {}, [this] {
              ++saved_;
            }});
  }

 private slots:
  void initTestCase() {
    skin::Apply(*qApp);
    QVERIFY(dataDir_.isValid());
    store_ = std::make_unique<PhraseStore>();
    QVERIFY(store_->StartUp(dataDir_.path().toStdString()));
    icons_ = std::make_unique<IconCache>(dataDir_.path().toStdString(), iconSource_);
  }

  void keepsTheInputWhenTheDiskRefusesTheSave_data() {
    QTest::addColumn<bool>("fullDisk");
    QTest::addColumn<QString>("mode");
    for (const char* mode : {EditorRequest::kAdd, EditorRequest::kChange}) {
      QTest::addRow("full disk, %s", mode) << true << QString::fromUtf8(mode);
      QTest::addRow("read-only data directory, %s", mode) << false << QString::fromUtf8(mode);
    }
  }
  void keepsTheInputWhenTheDiskRefusesTheSave() {
    QFETCH(bool, fullDisk);
    QFETCH(QString, mode);
    const int firstClass = store_->Categories().at(0).id;
    // A fresh phrase each row gives change mode something to edit.
    store_->AddPhrase("原来的关键词", "原来的内容", "", firstClass);
    const int phraseId = store_->Phrases().back().id;
    // Compared after the refused click, to prove that nothing reached the store.
    const std::vector<Phrase> before = store_->ExportPhrases();
    saved_ = 0;

    auto editor = Open(mode.toStdString(), phraseId);
    editor->show();
    editor->TitleBox()->setText(QStringLiteral("新关键词"));
    editor->SetContent("第一行[微笑]\r\n第二行");
    editor->AddFile("/srv/报价.pdf");
    editor->AddFile("/srv/a.txt");
    // Index 1 moves the phrase to the second category, which is where it is read back after the
    // real save.
    editor->CategoryBox()->setCurrentIndex(1);
    // Counted just before the click, so exactly one new toast is expected.
    const std::size_t toasts = shell_.Toasts().size();
    // Only the click runs while the disk refuses; the setup above and the retry below write
    // normally.
    WhileDiskRefuses(fullDisk, dataDir_.path().toStdString(),
                     [&] { QTest::mouseClick(editor->SaveButton(), Qt::LeftButton); });

    QCOMPARE(shell_.Toasts().size(), toasts + 1);
    QCOMPARE(shell_.Toasts().back().kind, std::string("错误"));
    QVERIFY2(shell_.Toasts().back().text.starts_with(EditWindow::kSaveFailed),
             shell_.Toasts().back().text.c_str());
    QCOMPARE(saved_, 0);
    QVERIFY(editor->isVisible());
    QCOMPARE(editor->TitleBox()->text(), QStringLiteral("新关键词"));
    QCOMPARE(editor->Content(), std::string("第一行[微笑]\r\n第二行"));
    QCOMPARE(editor->Attachments()->Paths(),
             (std::vector<std::string>{"/srv/报价.pdf", "/srv/a.txt"}));
    QCOMPARE(editor->CategoryBox()->currentIndex(), 1);
    QVERIFY(store_->ExportPhrases() == before);

    // Once the disk takes it again, the same input saves.
    QTest::mouseClick(editor->SaveButton(), Qt::LeftButton);
    // The same still-open window saves the untouched input and closes.
    QCOMPARE(saved_, 1);
    QVERIFY(!editor->isVisible());
    const std::vector<Phrase> after = store_->ExportPhrases();
    // Add mode creates one phrase; change mode edits the existing one, so the count stays the
    // same.
    QCOMPARE(after.size(), before.size() + (mode.toStdString() == EditorRequest::kAdd ? 1 : 0));
    store_->LoadPhrases(store_->Categories().at(1).id);
    const Phrase saved = store_->Phrases().back();
    QCOMPARE(saved.title, std::string("新关键词"));
    QCOMPARE(saved.content, std::string("第一行[微笑]\r\n第二行"));
    // One "[file=path]\r\n" entry per attachment, in the order they were added.
    QCOMPARE(saved.file, std::string("[file=/srv/报价.pdf]\r\n[file=/srv/a.txt]\r\n"));
    // A change keeps the phrase's id rather than creating a new one.
    if (mode.toStdString() == EditorRequest::kChange) QCOMPARE(saved.id, phraseId);
  }
};

}  // namespace velquo

QTEST_MAIN(velquo::EditorSaveFailureTest)
#include "editor_save_failure_test.moc"
