/*
 * Tests the notice widgets and QtShell. Toasts are checked in four ways: their kind colours, read
 * from grabbed pixels; their height as CRLF lines and wrapping are added; hiding on their own; and
 * hiding on CloseNotice. Message and input dialogs are modal, and Ask blocks in its own event
 * loop. So each dialog test first arms WhenShown, whose timer fires inside that loop, finds the
 * dialog and answers it. QtShell is driven from worker threads while the main thread keeps its
 * loop turning, and is also checked for refusing non-web addresses and for listing its own
 * windows.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>
#include <atomic>
#include <thread>

#include "ui/notices/input_dialog.h"
#include "ui/notices/message_dialog.h"
#include "ui/notices/toast.h"
#include "ui/qt_shell.h"
#include "ui/toolkit/frame_bar.h"
#include "ui/toolkit/image_button.h"
#include "ui/toolkit/skin.h"

namespace velquo {

namespace {

// The open dialog of our own, once it is on screen.
template <typename Dialog>
Dialog* OpenDialog() {
  // Returns the first visible top-level widget of type Dialog, or null when none is shown.
  for (QWidget* widget : QApplication::topLevelWidgets()) {
    if (auto* dialog = qobject_cast<Dialog*>(widget); dialog && dialog->isVisible()) {
      return dialog;
    }
  }
  return nullptr;
}

// Answers the next dialog of type Dialog, from the event loop it runs in.
template <typename Dialog>
void WhenShown(std::function<void(Dialog*)> answer) {
  // The timer has no parent. Once it finds the dialog it stops, so the answer runs only once, and
  // then deletes itself.
  auto* poll = new QTimer;
  QObject::connect(poll, &QTimer::timeout, poll, [poll, answer] {
    if (Dialog* dialog = OpenDialog<Dialog>()) {
      poll->stop();
      poll->deleteLater();
      answer(dialog);
    }
  });
  // Polls every 10 ms. It must be armed before the blocking Ask call, which does not return until
  // the dialog is answered.
  poll->start(10);
}

// Renders the widget to an image and reads one pixel from it.
QColor PixelAt(QWidget& widget, QPoint point) {
  return widget.grab().toImage().pixelColor(point);
}

}  // namespace

class NoticesTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() { skin::Apply(*qApp); }
  void cleanup() {
    // A failed test may leave a dialog open.
    while (auto* dialog = OpenDialog<DialogWindow>()) dialog->close();
  }

  void toastColoursFollowTheKind_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QColor>("border");
    QTest::newRow("普通") << "普通" << QColor(0xFFFFFF) << QColor(0xDCDFE6);
    QTest::newRow("成功") << "成功" << QColor(0xE7F5ED) << QColor(0xB7E7CD);
    QTest::newRow("警告") << "警告" << QColor(0xFEF2E1) << QColor(0xF7D89E);
    QTest::newRow("错误") << "错误" << QColor(0xFEF0F0) << QColor(0xFAB6B6);
    // An unknown kind would be invisible in colour 0; it is shown plain instead.
    QTest::newRow("unknown") << "提示" << QColor(0xFFFFFF) << QColor(0xDCDFE6);
  }
  void toastColoursFollowTheKind() {
    QFETCH(QString, kind);
    QFETCH(QColor, background);
    QFETCH(QColor, border);
    Toast toast;
    toast.ShowNotice(kind.toStdString(), QStringLiteral("已保存"), 0, QPoint(100, 100));
    QVERIFY(toast.isVisible());
    // The corner pixel is the border, and the pixel three in from it is the background.
    QCOMPARE(PixelAt(toast, QPoint(0, 0)), border);
    QCOMPARE(PixelAt(toast, QPoint(3, 3)), background);
  }

  void toastLinesBreakAtCrLf() {
    Toast toast;
    toast.ShowNotice("普通", QStringLiteral("第一行"), 0, QPoint(10, 10));
    const int oneLine = toast.height();
    toast.ShowNotice("普通", QStringLiteral("第一行\r\n第二行"), 0, QPoint(10, 10));
    const int twoLines = toast.height();
    toast.ShowNotice("普通", QStringLiteral("第一行\r\n\r\n第二行"), 0, QPoint(10, 10));
    const int withEmptyLine = toast.height();
    QVERIFY(twoLines > oneLine);
    QVERIFY(withEmptyLine > twoLines);  // the empty line between the parts shows
    // Each CRLF becomes one newline, so the blank line between the parts stays as "\n\n".
    QCOMPARE(toast.Text(), QStringLiteral("第一行\n\n第二行"));
  }

  void previewsAreWideAndWrapLongText() {
    Toast toast;
    const QString longText(120, QChar(0x8BDD));  // 话 × 120, no break opportunities
    // A width argument of 300 makes the toast at least kPreviewWidth wide, even for one character.
    toast.ShowNotice("普通", QStringLiteral("短"), 300, QPoint(10, 10));
    QVERIFY(toast.width() >= Toast::kPreviewWidth);
    const int oneLine = toast.height();
    toast.ShowNotice("普通", longText, 300, QPoint(10, 10));
    // The text still wraps: the toast grows more than two lines high but stays under twice the
    // preview width.
    QVERIFY(toast.height() > 2 * oneLine);
    QVERIFY(toast.width() < 2 * Toast::kPreviewWidth);
  }

  void toastGoesAwayByItselfAndOnClose() {
    Toast toast;
    toast.ShowNotice("成功", QStringLiteral("好"), 0, QPoint(10, 10));
    QVERIFY(toast.isVisible());
    // QTRY processes events for up to 15 s until the toast hides itself. The second show then
    // checks that CloseNotice hides it at once.
    QTRY_VERIFY_WITH_TIMEOUT(!toast.isVisible(), 15000);
    toast.ShowNotice("成功", QStringLiteral("好"), 0, QPoint(10, 10));
    toast.CloseNotice();
    QVERIFY(!toast.isVisible());
  }

  void messageDialogAnswersWithTheButtonIndex() {
    // "&&" separates the button texts, so this request makes two buttons.
    MessageRequest request{"删除分类", DialogIcon::Question, "该分类下的短语也会同时被删除",
                           "确认删除&&取消", 0};
    WhenShown<MessageDialog>([](MessageDialog* dialog) {
      QCOMPARE(dialog->objectName(), QStringLiteral("MsgBox_Ex"));
      QCOMPARE(dialog->Buttons().size(), 2);
      QCOMPARE(dialog->Buttons()[0]->text(), QStringLiteral("确认删除"));
      QCOMPARE(dialog->Buttons()[1]->text(), QStringLiteral("取消"));
      QCOMPARE(dialog->Frame()->Title(), QStringLiteral("删除分类"));
      // Clicking the second button makes Ask return its index, 1.
      dialog->Buttons()[1]->click();
    });
    QCOMPARE(MessageDialog::Ask(request, nullptr), 1);
  }

  void closingADialogWithoutAButtonIsNeverYes_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("close button") << "frame";
    QTest::newRow("escape") << "escape";
    QTest::newRow("window closed") << "close";
  }
  void closingADialogWithoutAButtonIsNeverYes() {
    QFETCH(QString, how);
    WhenShown<MessageDialog>([how](MessageDialog* dialog) {
      if (how == "frame") {
        // Button 1 of the frame bar, Escape and a plain close each end the dialog without pressing
        // a dialog button.
        dialog->Frame()->Button(1)->click();
      } else if (how == "escape") {
        QTest::keyClick(dialog, Qt::Key_Escape);
      } else {
        dialog->close();
      }
    });
    // Every way answers -1, never 0, the index of the only button.
    QCOMPARE(MessageDialog::Ask(
                 {"提示", DialogIcon::None, "再删就没有了，至少需保留一个", "确定", 0}, nullptr),
             -1);
  }

  void messageTextKeepsItsLineBreaks() {
    MessageDialog dialog({"提示", DialogIcon::None, "一\r\n二", "确定", 0}, nullptr);
    // CRLF in the text becomes a single newline, and one button text gives one button.
    QCOMPARE(dialog.Text(), QStringLiteral("一\n二"));
    QCOMPARE(dialog.Buttons().size(), 1);
  }

  void inputDialogReturnsTextAndButton() {
    InputRequest request{"修改分类名称", DialogIcon::Edit, "名称长度建议保持在6个中文字以内",
                         "确定&&取消",   "旧名",           0};
    WhenShown<InputDialog>([](InputDialog* dialog) {
      QCOMPARE(dialog->Edit()->text(), QStringLiteral("旧名"));
      dialog->Edit()->setText(QStringLiteral("新名"));
      QTest::keyClick(dialog->Edit(), Qt::Key_Return);  // Enter answers with the first button
    });
    InputAnswer answer = InputDialog::Ask(request, nullptr);
    // Enter answers 0 with the edited text, not the initial one.
    QCOMPARE(answer.button, 0);
    QCOMPARE(QString::fromStdString(answer.text), QStringLiteral("新名"));

    WhenShown<InputDialog>([](InputDialog* dialog) { dialog->close(); });
    answer = InputDialog::Ask(request, nullptr);
    // Closing the dialog without a button gives -1.
    QCOMPARE(answer.button, -1);
  }

  void shellDialogsWorkFromWorkerThreads() {
    QtShell shell;
    // These are atomic because the worker writes them while the main thread reads them; -2 means
    // no answer yet.
    std::atomic<int> answer = -2;
    std::atomic<bool> done = false;
    WhenShown<MessageDialog>([](MessageDialog* dialog) { dialog->Buttons()[0]->click(); });
    std::thread worker([&] {
      answer =
          shell.AskMessage({"询问", DialogIcon::Question, "确定删除此条信息？", "确定&&取消", 0});
      done = true;
    });
    // Waiting on done with QTRY keeps the main event loop running while the worker is blocked in
    // AskMessage, so the dialog can appear and be clicked. The join comes only after.
    QTRY_VERIFY_WITH_TIMEOUT(done, 20000);
    worker.join();
    QCOMPARE(answer.load(), 0);

    std::thread notifier([&] { shell.ShowToast("警告", "已开启"); });
    // The notifier returns before the toast shows, so its visibility is awaited while events are
    // processed.
    notifier.join();
    QTRY_VERIFY_WITH_TIMEOUT(shell.CurrentToast()->isVisible(), 20000);
    QCOMPARE(shell.CurrentToast()->Text(), QStringLiteral("已开启"));
    QCOMPARE(shell.CurrentToast()->Kind(), QStringLiteral("警告"));
    // CloseToast from another thread likewise takes effect only once the main loop runs.
    std::thread closer([&] { shell.CloseToast(); });
    closer.join();
    QTRY_VERIFY_WITH_TIMEOUT(!shell.CurrentToast()->isVisible(), 20000);
  }

  void shellOpensOnlyWebAddresses_data() {
    QTest::addColumn<QString>("url");
    QTest::newRow("file") << "file:///etc/passwd";
    QTest::newRow("script") << "javascript:alert(1)";
    QTest::newRow("ftp") << "ftp://example.com/a";
    QTest::newRow("no host") << "http://";
    QTest::newRow("empty") << "";
  }
  void shellOpensOnlyWebAddresses() {
    QFETCH(QString, url);
    QtShell shell;
    // Each listed address, including an empty one and http with no host, makes OpenAddress return
    // false.
    QVERIFY(!shell.OpenAddress(url.toStdString()));
  }

  void shellListsOurOwnWindows() {
    QtShell shell;
    MessageDialog dialog({"提示", DialogIcon::None, "x", "确定", 0}, nullptr);
    dialog.show();
    const std::vector<WindowId> windows = shell.OwnWindows();
    // The shown dialog's native window id must be among the shell's own windows.
    QVERIFY(std::find(windows.begin(), windows.end(), WindowId(dialog.winId())) != windows.end());
  }
};

}  // namespace velquo

QTEST_MAIN(velquo::NoticesTest)
#include "notices_test.moc"
