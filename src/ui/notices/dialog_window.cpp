/*
 * Builds the skinned frame that the message and input dialogs share. The frame has a title bar
 * with a close button, an optional tinted picture, a body layout that subclasses fill, and a
 * right-aligned row of buttons. Each button's click calls Finish with its 0-based index, which
 * becomes the dialog's result. Before each showing, showEvent sizes the window to its content and
 * centres it on a visible owner, or else on the primary screen. Enter clicks whichever push button
 * has focus.
 */
#include "ui/notices/dialog_window.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "common/text.h"
#include "ui/toolkit/frame_bar.h"
#include "ui/toolkit/image_button.h"
#include "ui/toolkit/skin.h"

namespace velquo {

namespace {

constexpr int kBarHeight = 36;
// Identifier passed to AddButton and matched in the buttonClicked handler to recognise the close
// button.
constexpr int kCloseButton = 1;

// DialogIcon::None yields an empty name, and the constructor takes an empty name to mean no
// picture at all.
QString PictureOf(DialogIcon icon) {
  switch (icon) {
    case DialogIcon::Add:
      return QStringLiteral("add");
    case DialogIcon::Edit:
      return QStringLiteral("edit");
    case DialogIcon::Question:
      return QStringLiteral("question");
    case DialogIcon::None:
      break;
  }
  return {};
}

}  // namespace

// Splits on "&&", so "确定&&取消" gives two captions. When the split yields no pieces, one empty
// caption is added, so the dialog always gets at least one button.
QStringList ButtonCaptions(std::string_view buttons) {
  QStringList captions;
  for (const std::string& caption : Split(buttons, "&&")) {
    captions << QString::fromStdString(caption);
  }
  if (captions.isEmpty()) captions << QString();
  return captions;
}

DialogWindow::DialogWindow(const QString& title, DialogIcon icon, int iconSize,
                           std::string_view buttons, QWidget* owner)
    : SkinnedWindow(QString::fromLatin1(kWindowClass), kBarHeight, owner, Qt::Dialog) {
  setWindowTitle(title);
  Frame()->SetTitle(title);
  Frame()->AddButton(kCloseButton, QStringLiteral("close"), QStringLiteral("关闭"));
  connect(Frame(), &FrameBar::buttonClicked, this, [this](int number) {
    if (number == kCloseButton) close();
  });

  auto* outer = new QVBoxLayout(this);
  // The top margin is the 36-pixel title bar plus 18, so the content starts below the bar.
  outer->setContentsMargins(20, kBarHeight + 18, 20, 16);
  outer->setSpacing(18);

  auto* row = new QHBoxLayout;
  row->setSpacing(16);
  const QString picture = PictureOf(icon);
  if (!picture.isEmpty()) {
    auto* image = new QLabel(this);
    // Add and edit pictures are line art; the question mark carries its own colours.
    const QColor tint = icon == DialogIcon::Question ? QColor() : skin::Argb(skin::kAccent);
    image->setPixmap(skin::Picture(picture, iconSize, tint));
    image->setFixedSize(iconSize, iconSize);
    row->addWidget(image, 0, Qt::AlignTop);
  }
  body_ = new QVBoxLayout;
  body_->setSpacing(10);
  // Stretch factor 1 lets the body take the row's spare width beside the fixed-size picture.
  row->addLayout(body_, 1);
  // This row takes the spare height, so the button row stays at the bottom.
  outer->addLayout(row, 1);

  auto* buttonRow = new QHBoxLayout;
  buttonRow->setSpacing(10);
  // The leading stretch pushes the buttons to the right edge.
  buttonRow->addStretch(1);
  const QStringList captions = ButtonCaptions(buttons);
  for (int i = 0; i < captions.size(); ++i) {
    auto* button = new QPushButton(captions[i], this);
    // Only index 0 is marked affirmative; it is also the button that the input dialog's Enter key
    // clicks.
    button->setProperty("affirmative", i == 0);
    button->setCursor(Qt::PointingHandCursor);
    // The captured index i is the value Finish receives, so button order in the caption list
    // decides the result numbers.
    connect(button, &QPushButton::clicked, this, [this, i] { Finish(i); });
    buttonRow->addWidget(button);
    buttons_ << button;
  }
  outer->addLayout(buttonRow);
  // The width is held between 340 and 520 pixels; the height follows the content.
  setMinimumWidth(340);
  setMaximumWidth(520);

  // Stay above an owner that stays above everything.
  if (owner && (owner->window()->windowFlags() & Qt::WindowStaysOnTopHint)) SetStaysOnTop(true);
}

void DialogWindow::showEvent(QShowEvent* event) {
  // Sizing runs first so the width() and height() used for centring describe the laid-out content.
  adjustSize();
  const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
  // A hidden or missing owner gives a null rectangle, and the dialog then centres on the primary
  // screen's available area.
  QRect area = owner && owner->isVisible() ? owner->frameGeometry() : QRect();
  if (area.isNull()) {
    if (QScreen* screen = QGuiApplication::primaryScreen()) area = screen->availableGeometry();
  }
  move(area.center() - QPoint(width() / 2, height() / 2));
  SkinnedWindow::showEvent(event);
}

void DialogWindow::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    // Enter clicks only a focused push button. Any other focus falls through to the base handler.
    if (auto* focused = qobject_cast<QPushButton*>(focusWidget())) {
      focused->click();
      return;
    }
  }
  SkinnedWindow::keyPressEvent(event);
}

}  // namespace velquo
