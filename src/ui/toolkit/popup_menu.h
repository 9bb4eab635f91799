#pragma once

#include <QMenu>
#include <QPoint>
#include <QString>
#include <functional>

namespace velquo {

// A pop-up menu in our skin: items with a picture at their left, in the interface font.
class PopupMenu : public QMenu {
  Q_OBJECT
 public:
  explicit PopupMenu(QWidget* owner = nullptr);

  // `picture` names one of the program's pictures; empty for none.
  QAction* AddItem(const QString& text, const QString& picture, std::function<void()> chosen);
  void AddSeparator() { addSeparator(); }
  // Opens the menu at a screen point, returning at once.
  void ShowAt(QPoint screenPoint) { popup(screenPoint); }
};

}  // namespace velquo
