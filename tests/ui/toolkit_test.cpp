#include <QAccessible>
#include <QBuffer>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QImage>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTranslator>
#include <QWindow>
#include <QtTest>

#include "content/ico_image.h"
#include "ui/notices/dialog_window.h"
#include "ui/toolkit/card_list.h"
#include "ui/toolkit/card_template.h"
#include "ui/toolkit/file_dialogs.h"
#include "ui/toolkit/file_drop_target.h"
#include "ui/toolkit/frame_bar.h"
#include "ui/toolkit/image_button.h"
#include "ui/toolkit/image_loader.h"
#include "ui/toolkit/qt_translations.h"
#include "ui/toolkit/skin.h"
#include "ui/toolkit/skinned_window.h"
#include "ui/toolkit/text_fit.h"
#include "ui_events.h"

namespace velquo {

using test::Click;
using test::Enter;
using test::Leave;
using test::Move;

class ToolkitTest : public QObject {
  Q_OBJECT

 private:
  // A list of three cards 298 wide: a title, and a delete button hidden until asked for.
  static std::unique_ptr<CardList> Cards() {
    auto list = std::make_unique<CardList>(CardList::Look::Cards);
    list->resize(298, 400);
    CardTemplate card;
    card.Add(CardElement::Text(QRect(18, 8, 150, 25)));
    card.Add(CardElement::Button(QRect(260, 8, 16, 16), QStringLiteral("delete"), false));
    list->SetTemplate(card);
    list->SetItemSize(QSize(0, 60));
    for (int i = 0; i < 3; ++i) list->SetElementText(list->Append(100 + i), 0, QString::number(i));
    list->show();
    return list;
  }

  static QPoint Centre(const CardList& list, int item) { return list.ItemRect(item).center(); }

 private slots:
  void initTestCase() { skin::Apply(*qApp); }

  void chipsFlowInRowsAndCardsStack() {
    CardList chips(CardList::Look::Chips);
    chips.resize(298, 72);
    CardTemplate chip;
    chip.Add(CardElement::Text(QRect(3, 3, 85, 25)));
    chips.SetTemplate(chip);
    for (int i = 0; i < 5; ++i) chips.Append(i + 1);
    chips.show();
    // 91-pixel chips: three to a row.
    QCOMPARE(chips.ItemRect(1).top(), chips.ItemRect(0).top());
    QVERIFY(chips.ItemRect(1).left() > chips.ItemRect(0).right());
    QVERIFY(chips.ItemRect(3).top() > chips.ItemRect(0).bottom());
    QCOMPARE(chips.ItemRect(3).left(), chips.ItemRect(0).left());
    QCOMPARE(chips.ItemAt(chips.ItemRect(4).center()), 4);
    QCOMPARE(chips.ItemAt(QPoint(297, 2)), -1);

    auto cards = Cards();
    QCOMPARE(cards->ItemRect(0).left(), cards->ItemRect(1).left());
    QVERIFY(cards->ItemRect(1).top() > cards->ItemRect(0).bottom());
    QCOMPARE(cards->ItemData(2), qint64(102));
  }

  void elementsKeepTheirOwnStatePerItem() {
    auto list = Cards();
    QCOMPARE(list->ElementText(1, 0), QStringLiteral("1"));
    QVERIFY(!list->ElementVisible(0, 1));  // the template starts the button hidden
    list->SetElementVisible(0, 1, true);
    list->SetElementColour(2, 0, QColor(Qt::red));
    QVERIFY(list->ElementVisible(0, 1));
    QVERIFY(!list->ElementVisible(1, 1));
    QCOMPARE(list->ElementColour(2, 0), QColor(Qt::red));
    QVERIFY(!list->ElementColour(1, 0).isValid());
    // Out of range asks are harmless.
    list->SetElementText(7, 0, QStringLiteral("x"));
    QCOMPARE(list->ElementText(7, 0), QString());
  }

  void pointerEnteringAndLeavingItemsAndTheList() {
    auto list = Cards();
    QWidget* view = list->viewport();
    QSignalSpy entered(list.get(), &CardList::itemEntered);
    QSignalSpy left(list.get(), &CardList::itemLeft);
    QSignalSpy hovered(list.get(), &CardList::listHovered);

    Enter(view, Centre(*list, 0));
    Move(view, Centre(*list, 0));
    Move(view, Centre(*list, 0) + QPoint(5, 0));  // still the same item: no new event
    Move(view, Centre(*list, 1));
    Leave(view);

    QCOMPARE(entered.count(), 2);
    QCOMPARE(entered[0][0].toInt(), 0);
    QCOMPARE(entered[1][0].toInt(), 1);
    QCOMPARE(left.count(), 2);
    QCOMPARE(left[0][0].toInt(), 0);
    QCOMPARE(left[1][0].toInt(), 1);
    QCOMPARE(hovered.count(), 2);
    QCOMPARE(hovered[0][0].toBool(), true);
    QCOMPARE(hovered[1][0].toBool(), false);
  }

  void clearingTheListLeavesTheHoveredItemFirst() {
    auto list = Cards();
    QSignalSpy left(list.get(), &CardList::itemLeft);
    Move(list->viewport(), Centre(*list, 2));
    list->Clear();
    QCOMPARE(left.count(), 1);
    QCOMPARE(left[0][0].toInt(), 2);
    QCOMPARE(list->Hovered(), -1);
  }

  void aCutTextIsReadWholeInItsTooltip() {
    CardList chips(CardList::Look::Chips);
    chips.resize(298, 72);
    CardTemplate chip;
    chip.Add(CardElement::Text(QRect(3, 3, 85, 25)));
    chips.SetTemplate(chip);
    const QString long_ = QStringLiteral("一个很长很长的分类名称");
    chips.SetElementText(chips.Append(1), 0, QStringLiteral("短名"));
    chips.SetElementText(chips.Append(2), 0, long_);
    chips.show();
    QCOMPARE(chips.CutTextAt(Centre(chips, 0)), QString());
    QCOMPARE(chips.CutTextAt(Centre(chips, 1)), long_);
    QCOMPARE(chips.CutTextAt(QPoint(297, 70)), QString());  // no chip there
  }

  void aRefreshedHoverLeavesWhenThePointerIsGone() {
    auto list = Cards();
    QSignalSpy left(list.get(), &CardList::itemLeft);
    Move(list->viewport(), Centre(*list, 1));  // a menu opened over it took the pointer away
    QCursor::setPos(list->viewport()->mapToGlobal(QPoint(-50, -50)));
    list->RefreshHover();
    QCOMPARE(left.count(), 1);
    QCOMPARE(list->Hovered(), -1);
  }

  void elementButtonsReportHoverAndClicksOnlyWhileShown() {
    auto list = Cards();
    QWidget* view = list->viewport();
    QSignalSpy clicked(list.get(), &CardList::itemClicked);
    QSignalSpy buttonClicked(list.get(), &CardList::buttonClicked);
    QSignalSpy buttonEntered(list.get(), &CardList::buttonEntered);
    QSignalSpy buttonLeft(list.get(), &CardList::buttonLeft);
    const QPoint onButton = list->ItemRect(1).topLeft() + QPoint(268, 16);

    Click(view, onButton);  // hidden: a plain click on the item
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(buttonClicked.count(), 0);

    list->SetElementVisible(1, 1, true);
    Move(view, onButton);
    QCOMPARE(buttonEntered.count(), 1);
    QCOMPARE(buttonEntered[0][0].toInt(), 1);
    QCOMPARE(buttonEntered[0][1].toInt(), 1);
    Click(view, onButton);
    QCOMPARE(buttonClicked.count(), 1);
    QCOMPARE(clicked.count(), 1);
    Move(view, list->ItemRect(1).topLeft() + QPoint(40, 16));
    QCOMPARE(buttonLeft.count(), 1);
  }

  void rightClicksNameTheItemOrNone() {
    auto list = Cards();
    QSignalSpy right(list.get(), &CardList::itemRightClicked);
    Click(list->viewport(), Centre(*list, 1), Qt::RightButton);
    Click(list->viewport(), QPoint(100, 390), Qt::RightButton);
    QCOMPARE(right.count(), 2);
    QCOMPARE(right[0][0].toInt(), 1);
    QCOMPARE(right[1][0].toInt(), -1);
  }

  void suspendedListsTakeTheirNewSizeAtResume() {
    auto list = Cards();
    list->SetRedrawSuspended(true);
    for (int i = 0; i < 50; ++i) list->Append(i);
    QCOMPARE(list->verticalScrollBar()->maximum(), 0);
    list->SetRedrawSuspended(false);
    QVERIFY(list->verticalScrollBar()->maximum() > 0);
  }

  void selectionCanBeSetAndCleared() {
    auto list = Cards();
    QCOMPARE(list->Selected(), -1);
    list->SetSelected(2);
    QCOMPARE(list->Selected(), 2);
    list->SetSelected(9);
    QCOMPARE(list->Selected(), -1);
  }

  void buttonListsSplitAtDoubleAmpersands_data() {
    QTest::addColumn<QString>("buttons");
    QTest::addColumn<QStringList>("captions");
    QTest::newRow("two") << "确定&&取消" << QStringList{"确定", "取消"};
    QTest::newRow("one") << "确定" << QStringList{"确定"};
    QTest::newRow("delete") << "确认删除&&取消" << QStringList{"确认删除", "取消"};
    QTest::newRow("single ampersand") << "A&B" << QStringList{"A&B"};
  }
  void buttonListsSplitAtDoubleAmpersands() {
    QFETCH(QString, buttons);
    QFETCH(QStringList, captions);
    QCOMPARE(ButtonCaptions(buttons.toStdString()), captions);
  }

  void fileFiltersBecomeQtFilters_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QString>("expected");
    QTest::newRow("named") << "Excel(*.xlsx)|*.xlsx|所有文件(*.*)|*.*"
                           << "Excel(*.xlsx);;所有文件(*.*)";
    QTest::newRow("bare name") << "表格|*.xlsx;*.xls"
                               << "表格 (*.xlsx *.xls)";
    QTest::newRow("empty") << ""
                           << "";
  }
  void fileFiltersBecomeQtFilters() {
    QFETCH(QString, filter);
    QFETCH(QString, expected);
    QCOMPARE(QtFileFilter(filter.toStdString()), expected);
  }

  void imagesLoadFromPngAndIcoBytesAtTheAskedSize() {
    QImage red(32, 32, QImage::Format_ARGB32);
    red.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    red.save(&buffer, "PNG");
    const QPixmap fromPng = ImageFromBytes(png.toStdString(), QSize(18, 18));
    QCOMPARE(fromPng.size(), QSize(18, 18));
    QCOMPARE(fromPng.toImage().pixelColor(9, 9), QColor(Qt::red));

    std::vector<std::uint8_t> blue(32 * 32 * 4);
    for (std::size_t i = 0; i < blue.size(); i += 4) {
      blue[i] = 0xFF;      // B
      blue[i + 3] = 0xFF;  // A
    }
    const QPixmap fromIco = ImageFromBytes(BuildIcoImage(blue), QSize(24, 24));
    QCOMPARE(fromIco.size(), QSize(24, 24));
    QCOMPARE(fromIco.toImage().pixelColor(12, 12), QColor(Qt::blue));

    QVERIFY(ImageFromBytes("not an image", QSize(18, 18)).isNull());
    QVERIFY(ImageFromBytes("", QSize(18, 18)).isNull());

    // On a screen at scale 2 the 18-pixel slot gets 36 device pixels, not 18 stretched.
    const QPixmap sharp = ImageFromBytes(png.toStdString(), QSize(18, 18), 2.0);
    QCOMPARE(sharp.size(), QSize(36, 36));
    QCOMPARE(sharp.devicePixelRatio(), 2.0);
    QCOMPARE(sharp.deviceIndependentSize().toSize(), QSize(18, 18));
  }

  void cardsAreNamedItemsForScreenReaders() {
    auto list = Cards();
    list->setAccessibleName(QStringLiteral("短语"));
    list->SetElementText(1, 0, QStringLiteral("问候  您好\r\n欢迎"));
    QAccessibleInterface* view = QAccessible::queryAccessibleInterface(list.get());
    QVERIFY(view);
    QCOMPARE(view->role(), QAccessible::List);
    QCOMPARE(view->text(QAccessible::Name), QStringLiteral("短语"));
    QCOMPARE(view->childCount(), 3);
    QAccessibleInterface* card = view->child(1);
    QVERIFY(card && card->isValid());
    QCOMPARE(card->role(), QAccessible::ListItem);
    QCOMPARE(card->text(QAccessible::Name), QStringLiteral("问候 您好 欢迎"));
    QCOMPARE(card->parent(), view);
    QCOMPARE(view->indexOfChild(card), 1);
    QCOMPARE(view->child(1), card);  // the same interface each time
    QCOMPARE(card->rect(),
             list->ItemRect(1).translated(list->viewport()->mapToGlobal(QPoint(0, 0))));
    QCOMPARE(view->childAt(card->rect().center().x(), card->rect().center().y()), card);
    QVERIFY(!card->state().selected);
    list->SetSelected(1);
    QVERIFY(card->state().selected);
    QVERIFY(!view->child(3));
  }

  void longTextsAreCutToTheirBoxWithAnEllipsis() {
    const QFont font = skin::UiFont(13);
    const int flags = Qt::AlignLeft | Qt::AlignTop | Qt::TextWrapAnywhere;
    const QString shortText = QStringLiteral("一行就够");
    QCOMPARE(FitText(shortText, font, QSize(260, 40), flags), shortText);
    // A 5,000-character phrase in a box of a few lines: a beginning of it and "…".
    QString phrase;
    for (int i = 0; i < 500; ++i) phrase += QStringLiteral("退货流程说明😀，");
    const QSize box(260, 100);
    const QString cut = FitText(phrase, font, box, flags);
    QVERIFY(cut.endsWith(QStringLiteral("…")));
    QVERIFY(phrase.startsWith(cut.chopped(1)));
    QVERIFY(cut.size() > 20);
    const QFontMetrics metrics(font);
    QVERIFY(metrics.boundingRect(QRect(0, 0, box.width(), 100000), flags, cut).height() <=
            box.height());
    // A tooltip's whole text is capped too, never splitting an emoji.
    QCOMPARE(CapText(shortText, 300), shortText);
    const QString capped = CapText(phrase, 300);
    QVERIFY(capped.size() <= 301 && capped.endsWith(QStringLiteral("…")));
    QVERIFY(!capped.chopped(1).back().isHighSurrogate());
  }

  void theKeysMoveTheCurrentItemAndEnterActivatesIt() {
    auto list = Cards();
    for (int i = 3; i < 40; ++i) list->SetElementText(list->Append(100 + i), 0, QString::number(i));
    QSignalSpy activated(list.get(), &CardList::itemActivated);
    const auto press = [&](Qt::Key key) { QTest::keyClick(list.get(), key); };
    const auto shown = [&](int item) {
      return list->viewport()->rect().contains(list->ItemRect(item));
    };
    press(Qt::Key_Return);  // nothing current yet
    QCOMPARE(activated.count(), 0);
    press(Qt::Key_Down);
    QCOMPARE(list->Selected(), 0);
    press(Qt::Key_Up);
    QCOMPARE(list->Selected(), 0);
    press(Qt::Key_PageDown);
    const int page = list->Selected();
    QVERIFY(page >= 5 && shown(page));
    press(Qt::Key_End);
    QCOMPARE(list->Selected(), 39);
    QVERIFY(shown(39));
    press(Qt::Key_Down);
    QCOMPARE(list->Selected(), 39);
    press(Qt::Key_PageUp);
    QCOMPARE(list->Selected(), 39 - page);
    QVERIFY(shown(39 - page));
    press(Qt::Key_Home);
    QCOMPARE(list->Selected(), 0);
    QCOMPARE(list->verticalScrollBar()->value(), 0);
    press(Qt::Key_Enter);
    QCOMPARE(activated.count(), 1);
    QCOMPARE(activated.at(0).at(0).toInt(), 0);

    // Chips flow in rows: left and right step, up and down go a row.
    CardList chips(CardList::Look::Chips);
    chips.resize(298, 72);
    CardTemplate chip;
    chip.Add(CardElement::Text(QRect(3, 3, 85, 25)));
    chips.SetTemplate(chip);
    for (int i = 0; i < 7; ++i) chips.Append(i);
    chips.show();
    chips.SetSelected(1);
    QTest::keyClick(&chips, Qt::Key_Right);
    QCOMPARE(chips.Selected(), 2);
    QTest::keyClick(&chips, Qt::Key_Down);
    QCOMPARE(chips.Selected(), 5);
    QTest::keyClick(&chips, Qt::Key_Down);
    QCOMPARE(chips.Selected(), 6);  // the last, in a shorter row
  }

  void framePinShowsItsStateOnlyWhenToldTo() {
    FrameBar bar;
    bar.resize(320, 40);
    bar.AddButton(5, QStringLiteral("pin"), QStringLiteral("置顶"));
    QSignalSpy clicked(&bar, &FrameBar::buttonClicked);
    bar.Button(5)->click();
    QCOMPARE(clicked.count(), 1);
    QCOMPARE(clicked[0][0].toInt(), 5);
    QVERIFY(!bar.IsButtonPressed(5));
    bar.SetButtonPressed(5, true);
    QVERIFY(bar.IsButtonPressed(5));
    QVERIFY(!bar.IsButtonPressed(3));  // no such button
  }

  void stayingOnTopChangesWithoutRecreatingTheWindow() {
    SkinnedWindow window(QStringLiteral("MainWindow"), 40);
    window.resize(320, 600);
    window.SetStaysOnTop(true);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const WId id = window.winId();
    QVERIFY(window.StaysOnTop());
    QVERIFY(window.windowHandle()->flags() & Qt::WindowStaysOnTopHint);
    window.SetStaysOnTop(false);
    QVERIFY(!window.StaysOnTop());
    QVERIFY(window.isVisible());
    QCOMPARE(window.winId(), id);
    QCOMPARE(window.objectName(), QStringLiteral("MainWindow"));
  }

  void droppedFilesArriveAsOneTextOfLocalPaths() {
    QWidget box;
    FileDropTarget target(&box);
    QSignalSpy dropped(&target, &FileDropTarget::filesDropped);
    QVERIFY(box.acceptDrops());

    QMimeData files;
    files.setUrls({QUrl::fromLocalFile("/tmp/报价 单.pdf"), QUrl("https://example.com/a.png"),
                   QUrl::fromLocalFile("/tmp/b.docx")});
    // Qt delivers a drop to the widget that accepted the drag's entry.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&box, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&box, &drop);
    QCOMPARE(dropped.count(), 1);
    QCOMPARE(dropped[0][0].toString(), QStringLiteral("/tmp/报价 单.pdf\r\n/tmp/b.docx"));

    QMimeData text;
    text.setText(QStringLiteral("not a file"));
    QDragEnterEvent textEnter(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    textEnter.setAccepted(false);
    QApplication::sendEvent(&box, &textEnter);
    QVERIFY(!textEnter.isAccepted());
  }

  void picturesRenderAtTheirSize() {
    const QPixmap pin = skin::Picture(QStringLiteral("pin"), 18, Qt::white);
    QCOMPARE(pin.deviceIndependentSize().toSize(), QSize(18, 18));
    const QImage image = pin.toImage();
    bool drawn = false;
    for (int y = 0; y < image.height() && !drawn; ++y) {
      for (int x = 0; x < image.width() && !drawn; ++x) drawn = qAlpha(image.pixel(x, y)) > 0;
    }
    QVERIFY(drawn);
  }

  void emojiInCardTextsAreDrawnInColour() {
    auto colouredWith = [](const QString& text) {
      CardList list(CardList::Look::Cards);
      CardTemplate card;
      card.Add(CardElement::Text(QRect(0, 0, 200, 40), 28));
      list.SetTemplate(card);
      list.resize(220, 80);
      list.SetElementText(list.Append(0), 0, text);
      const QImage image = list.grab().toImage();
      for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
          if (QColor(image.pixel(x, y)).hsvSaturation() > 120) return true;
        }
      }
      return false;
    };
    QVERIFY(!colouredWith(QStringLiteral("AB")));  // the card itself brings no colour
    QVERIFY(colouredWith(QStringLiteral("😀")));
  }

  void qtsOwnButtonsSpeakChinese() {
    QVERIFY(LoadQtTranslations(*qApp));
    // The buttons file dialogs and message boxes draw from Qt itself.
    QDialogButtonBox box(QDialogButtonBox::Open | QDialogButtonBox::Save |
                         QDialogButtonBox::Cancel | QDialogButtonBox::Ok);
    const QString open = box.button(QDialogButtonBox::Open)->text();
    const QString save = box.button(QDialogButtonBox::Save)->text();
    const QString cancel = box.button(QDialogButtonBox::Cancel)->text();
    const QString ok = box.button(QDialogButtonBox::Ok)->text();
    for (QTranslator* translator : qApp->findChildren<QTranslator*>()) {
      QCoreApplication::removeTranslator(translator);
      delete translator;
    }
    QVERIFY2(open.startsWith(QStringLiteral("打开")), qPrintable(open));
    QVERIFY2(save.startsWith(QStringLiteral("保存")), qPrintable(save));
    QVERIFY2(cancel.startsWith(QStringLiteral("取消")), qPrintable(cancel));
    QVERIFY2(ok.startsWith(QStringLiteral("确定")), qPrintable(ok));
  }
};

}  // namespace velquo

QTEST_MAIN(velquo::ToolkitTest)
#include "toolkit_test.moc"
