#pragma once

#include <QString>
#include <QTimer>
#include <QWidget>
#include <functional>

class QLabel;
class QPushButton;

namespace velquo {

// A notice inside a window that offers "撤销" for a few seconds after something was removed
// at once, without a question. Unlike a toast it takes clicks and the keyboard.
class UndoBar : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kShownMillis = 6000;
  static constexpr int kHeight = 36;

  explicit UndoBar(QWidget* parent);

  // Replaces any offer on show; `undo` runs at most once, when the agent clicks 撤销.
  void Offer(const QString& text, std::function<void()> undo);
  void Withdraw();

  QLabel* Text() const { return text_; }
  QPushButton* UndoButton() const { return button_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QLabel* text_;
  QPushButton* button_;
  QTimer timer_;
  std::function<void()> undo_;
};

}  // namespace velquo
