#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QString>

namespace velquo {

// A flat button showing one of the program's pictures, with hover and pressed looks. A latched
// button keeps its pressed look until it is unlatched (the pin of the main window); clicks do
// not latch it by themselves. Out of the keyboard's way unless a window gives it a focus
// policy; then it shows the hover look while it has the focus and takes Space and Enter.
class ImageButton : public QAbstractButton {
  Q_OBJECT
 public:
  ImageButton(const QString& picture, int pictureSize, QWidget* parent = nullptr);

  void SetPicture(const QString& picture);
  void SetLatched(bool latched);
  bool Latched() const { return latched_; }
  // Colour of the picture, and of the rounded hover/pressed backdrop.
  void SetColours(const QColor& picture, const QColor& hoverBackdrop,
                  const QColor& pressedBackdrop);

 signals:
  void entered();
  void left();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  QString picture_;
  int pictureSize_;
  QColor pictureColour_{0xFF, 0xFF, 0xFF};
  QColor hoverBackdrop_{255, 255, 255, 40};
  QColor pressedBackdrop_{0, 0, 0, 45};
  bool hovered_ = false;
  bool latched_ = false;
};

}  // namespace velquo
