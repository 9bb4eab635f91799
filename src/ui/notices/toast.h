#pragma once

#include <QPoint>
#include <QRect>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <string_view>

namespace velquo {

// The small coloured tip that goes away by itself: notices, and the hover hints of buttons and
// list rows. One toast is on screen at a time; a new one replaces it. UI thread only.
class Toast : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kDisplayMillis = 3000;
  // The width that multi-line previews (size 300) wrap at.
  static constexpr int kPreviewWidth = 300;

  explicit Toast(QWidget* parent = nullptr);

  // `kind` is one of the notice kinds ("普通", "成功", "警告", "错误"). CR LF starts a new
  // line. Shown beside `pointer`, the screen point the agent is looking at, and below or
  // above `keepClear` (screen pixels), the control it explains, rather than over it.
  void ShowNotice(std::string_view kind, const QString& text, int size, QPoint pointer,
                  QRect keepClear = {});
  void CloseNotice();

  QString Text() const { return text_; }
  QString Kind() const { return kind_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString kind_;
  QString text_;
  QSize textSize_;
  QColor background_, border_, foreground_;
  int wrapWidth_ = 0;
  int textFlags_ = 0;
  QTimer timer_;
};

// The part of the window under a screen point that a hint must not cover: the control there,
// or the item of a list. Empty over no window of ours.
QRect HintedArea(QPoint globalPoint);

}  // namespace velquo
