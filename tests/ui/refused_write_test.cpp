// Category and phrase changes in the main window that the disk refuses (full, or a read-only
// data directory) are told to the agent, and the window goes on showing what is stored.

#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <memory>

#include "content/icon_cache.h"
#include "platform/fake/fake_shell.h"
#include "platform/qt/qt_icon_source.h"
#include "store/phrase_store.h"
#include "support/refused_writes.h"
#include "ui/main_window/category_bar.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/main_window_startup.h"
#include "ui/main_window/phrase_cards.h"
#include "ui/toolkit/popup_menu.h"
#include "ui/toolkit/skin.h"

namespace velquo {
// What the agent does in the window, answering its dialogs on the shell.
using Change = std::function<void(MainWindow&, FakeShell&)>;
}  // namespace velquo

// Registers Change as a meta-type so it can be a column type in QTest data rows.
Q_DECLARE_METATYPE(velquo::Change)

namespace velquo {

using testing::WhileDiskRefuses;

class RefusedWriteTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dataDir_;
  // init rebuilds the store, cache and window for each test. cleanup resets the window before the
  // next init replaces the store.
  std::unique_ptr<PhraseStore> store_;
  FakeShell shell_;
  QtIconSource iconSource_;
  std::unique_ptr<IconCache> icons_;
  std::unique_ptr<MainWindow> window_;

  // Snapshots of chip titles and card phrase ids, compared before and after a change.
  QStringList Chips() const {
    QStringList titles;
    for (int i = 0; i < window_->Bar()->Count(); ++i) titles << window_->Bar()->Title(i);
    return titles;
  }
  QList<int> Cards() const {
    QList<int> ids;
    for (int i = 0; i < window_->Cards()->Count(); ++i) ids << window_->Cards()->PhraseIdAt(i);
    return ids;
  }

 private slots:
  void initTestCase() { skin::Apply(*qApp); }

  void init() {
    QVERIFY(dataDir_.isValid());
    // Removes any "data" file left by the previous test, then sets VELQUO_DATA_DIR before the
    // store, icon cache and window are created.
    QFile::remove(dataDir_.filePath("data"));
    qputenv("VELQUO_DATA_DIR", dataDir_.path().toUtf8());
    store_ = std::make_unique<PhraseStore>();
    // Store failures go to shell_, whose recorded toasts the test reads.
    store_->ReportFailuresTo(&shell_);
    icons_ = std::make_unique<IconCache>(dataDir_.path().toStdString(), iconSource_);
    StartupParts parts(*store_, shell_);
    parts.icons = icons_.get();
    parts.dataDir = dataDir_.path().toStdString();
    window_ = CreateMainWindow(parts);
    window_->show();
  }

  void cleanup() { window_.reset(); }

  void theWindowKeepsWhatTheDiskRefused_data() {
    QTest::addColumn<bool>("fullDisk");
    QTest::addColumn<QString>("notice");
    QTest::addColumn<Change>("change");
    const Change rename = [](MainWindow& w, FakeShell& s) {
      // The right-click opens the chip's menu, which is hidden again. The rename prompt's answer
      // is given to the shell before RenameCategory asks for it.
      w.RightClickChip(1, QPoint(50, 50));
      w.CategoryMenu()->hide();
      s.AnswerInput({"教程", 0});
      w.RenameCategory();
    };
    const Change deleteCategory = [](MainWindow& w, FakeShell& s) {
      w.RightClickChip(0, QPoint(50, 50));
      w.CategoryMenu()->hide();
      s.AnswerMessage(0);
      w.DeleteCategory();
    };
    const Change askAndDelete = [](MainWindow& w, FakeShell& s) {
      w.RightClickCard(2, QPoint(50, 50));
      // The phrase menu may be null after the right-click, hence the check.
      if (w.PhraseMenu()) w.PhraseMenu()->hide();
      s.AnswerMessage(0);
      w.AskAndDeletePhrase();
    };
    // Deleting by the card's button needs no answer.
    const Change deleteButton = [](MainWindow& w, FakeShell&) { w.DeletePhraseAt(2); };
    // Each change runs once with a full disk and once with a read-only directory, eight rows in
    // all.
    for (bool full : {true, false}) {
      const char* disk = full ? "full disk" : "read-only data directory";
      QTest::addRow("rename category, %s", disk) << full << "保存失败，分类未改名：" << rename;
      QTest::addRow("delete category, %s", disk)
          << full << "保存失败，分类未删除：" << deleteCategory;
      QTest::addRow("delete phrase from its menu, %s", disk)
          << full << "保存失败，短语未删除：" << askAndDelete;
      QTest::addRow("delete phrase by its button, %s", disk)
          << full << "保存失败，短语未删除：" << deleteButton;
    }
  }
  void theWindowKeepsWhatTheDiskRefused() {
    QFETCH(bool, fullDisk);
    QFETCH(QString, notice);
    QFETCH(Change, change);
    const QStringList chips = Chips();
    const int selected = window_->Bar()->Selected();
    const QList<int> cards = Cards();
    QCOMPARE(chips, (QStringList{"话术示例", "使用教程"}));
    QCOMPARE(cards.size(), 9);
    const std::size_t toasts = shell_.Toasts().size();
    // The change runs only while writes under the data directory are refused, in the way fullDisk
    // selects.
    WhileDiskRefuses(fullDisk, dataDir_.path().toStdString(), [&] { change(*window_, shell_); });

    // Exactly one new toast must appear, of error kind, with text starting with the row's notice;
    // on failure the actual text is printed.
    QCOMPARE(shell_.Toasts().size(), toasts + 1);
    QCOMPARE(shell_.Toasts().back().kind, std::string("错误"));
    QVERIFY2(shell_.Toasts().back().text.starts_with(notice.toStdString()),
             shell_.Toasts().back().text.c_str());
    // The window still shows the same chips, selection and cards. The store keeps the old category
    // title and all 17 phrases.
    QCOMPARE(Chips(), chips);
    QCOMPARE(window_->Bar()->Selected(), selected);
    QCOMPARE(Cards(), cards);
    QCOMPARE(store_->Categories().at(1).title, std::string("使用教程"));
    QCOMPARE(static_cast<int>(store_->ExportPhrases().size()), 17);
  }
};

}  // namespace velquo

QTEST_MAIN(velquo::RefusedWriteTest)
#include "refused_write_test.moc"
