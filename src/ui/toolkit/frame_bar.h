#pragma once

#include <QMap>
#include <QPixmap>
#include <QPoint>
#include <QString>
#include <QWidget>

namespace velquo {

class ImageButton;

// The skinned title bar of our windows: the program icon, a title and numbered buttons. The
// numbers are what the windows react to (the main window: 2 hide, 4 menu, 5 pin). Dragging the
// bar moves the window.
class FrameBar : public QWidget {
  Q_OBJECT
 public:
  explicit FrameBar(QWidget* parent = nullptr);

  void SetTitle(const QString& title);
  QString Title() const { return title_; }
  void SetIcon(const QPixmap& icon);
  // Whether the bar draws its own backdrop; off while a window borrows its frame for other use.
  void SetBackdropVisible(bool visible);
  bool BackdropVisible() const { return backdrop_; }

  // Buttons are laid out left to right in the order they are added, at the bar's right end.
  // `name` is what screen readers call the button.
  void AddButton(int number, const QString& picture, const QString& name);
  ImageButton* Button(int number) const;
  // The pressed look of a button that stands for a state (the pin).
  void SetButtonPressed(int number, bool pressed);
  bool IsButtonPressed(int number) const;
  void SetButtonVisible(int number, bool visible);

 signals:
  void buttonClicked(int number);
  void buttonEntered(int number);
  void buttonLeft(int number);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void LayOutButtons();

  QString title_;
  QPixmap icon_;
  bool backdrop_ = true;
  QList<int> order_;
  QMap<int, ImageButton*> buttons_;
  // Fallback move for platforms without a system move (offscreen).
  bool moving_ = false;
  QPoint grabOffset_;
};

}  // namespace velquo
