#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include "content/icon_cache.h"
#include "platform/fake/fake_clipboard.h"
#include "platform/fake/fake_shell.h"
#include "platform/fake/fake_window_system.h"
#include "platform/qt/qt_icon_source.h"
#include "store/phrase_store.h"
#include "store/sql_runner.h"
#include "ui/editor_window/edit_window.h"
#include "ui/main_window/category_bar.h"
#include "ui/main_window/main_window.h"
#include "ui/main_window/main_window_startup.h"
#include "ui/main_window/phrase_cards.h"
#include "ui/toolkit/skin.h"

namespace velquo {

// How the windows show the team library: marked chips, the sync state, read-only cards.
class TeamViewTest : public QObject {
  Q_OBJECT

 private:
  QTemporaryDir dataDir_;
  std::unique_ptr<PhraseStore> store_;
  FakeShell shell_;
  QtIconSource iconSource_;
  std::unique_ptr<IconCache> icons_;

 private slots:
  void initTestCase() { skin::Apply(*qApp); }

  void init() {
    QVERIFY(dataDir_.isValid());
    QFile::remove(dataDir_.filePath("data"));
    qputenv("VELQUO_DATA_DIR", dataDir_.path().toUtf8());
    store_ = std::make_unique<PhraseStore>();
    QVERIFY(store_->StartUp(dataDir_.path().toStdString()));
    // A team category with one phrase, as a pull leaves them, in an agent's library.
    QVERIFY(store_->WithConnection(
        [](SqlRunner& sql) {
          return sql.Exec("insert into team_state (id, url, role) values (1, 'team', 'agent')") &&
                 sql.Exec(
                     "insert into class (id, title, uuid, rev) values (7, '团队话术', 'c', 1)") &&
                 sql.Exec(
                     "insert into huashu (title, content, class, uuid, rev) "
                     "values ('问候', '您好', 7, 'p', 1)");
        },
        true));
    store_->LoadCategories();
    icons_ = std::make_unique<IconCache>(dataDir_.path().toStdString(), iconSource_);
  }

  void teamChipsCarryAMarkAndTheStatusTakesTheFootOfTheList() {
    StartupParts parts(*store_, shell_);
    parts.icons = icons_.get();
    parts.dataDir = dataDir_.path().toStdString();
    std::unique_ptr<MainWindow> window = CreateMainWindow(parts);
    window->show();
    CategoryBar* bar = window->Bar();
    QCOMPARE(bar->Count(), 3);
    QCOMPARE(bar->ElementText(2, 0), QString::fromUtf8("☁ 团队话术"));
    QCOMPARE(bar->Title(2), QStringLiteral("团队话术"));
    QVERIFY(!bar->ElementText(0, 0).startsWith(QString::fromUtf8(CategoryBar::kTeamMark)));
    bar->Rename(2, QStringLiteral("改名"));
    QCOMPARE(bar->ElementText(2, 0), QString::fromUtf8("☁ 改名"));

    const int fullHeight = window->Cards()->height();
    window->SetTeamStatus(QStringLiteral("离线（自 09:30 起），3 条修改待发送"));
    QCOMPARE(window->TeamStatus(), QStringLiteral("离线（自 09:30 起），3 条修改待发送"));
    QCOMPARE(window->Cards()->height(), fullHeight - MainWindow::kTeamStatusHeight);
    window->SetTeamStatus({});
    QCOMPARE(window->Cards()->height(), fullHeight);
  }

  void aReadOnlyTeamPhraseOpensWithoutAWayToSave() {
    FakeClipboard clipboard;
    FakeWindowSystem windows;
    AutofillFlag autofill;
    int saved = 0;
    store_->LoadPhrases(7);
    const int id = store_->Phrases().at(0).id;
    EditorRequest request{EditorRequest::kChange, 2, id, 1, 7};
    request.readOnly = true;
    EditWindow editor(
        request, EditorServices{
                     *store_, shell_, icons_.get(), clipboard, windows, autofill, {}, {}, [&saved] {
                       ++saved;
                     }});
    QCOMPARE(editor.ContentBox()->toPlainText(), QStringLiteral("您好"));
    QVERIFY(editor.ContentBox()->isReadOnly());
    QVERIFY(editor.TitleBox()->isReadOnly());
    QVERIFY(!editor.CategoryBox()->isEnabled());
    QVERIFY(!editor.SaveButton()->isEnabled());
    editor.ContentBox()->setPlainText(QStringLiteral("changed"));
    QVERIFY(!editor.Save());
    QCOMPARE(saved, 0);
  }

  void theStoreRefusesAnAgentsChangeOfATeamPhraseWithANotice() {
    store_->ReportFailuresTo(&shell_);
    store_->LoadPhrases(7);
    const int id = store_->Phrases().at(0).id;
    QVERIFY(!store_->DeletePhrase(id));
    QVERIFY(!shell_.Toasts().empty());
    QVERIFY(QString::fromStdString(shell_.Toasts().back().text).contains(QStringLiteral("只读")));
    store_->LoadPhrases(7);
    QCOMPARE(store_->Phrases().size(), std::size_t{1});
  }
};

}  // namespace velquo

QTEST_MAIN(velquo::TeamViewTest)
#include "team_view_test.moc"
