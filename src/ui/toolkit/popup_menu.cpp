/*
 * Builds skinned QMenu items, each with a tinted 16-pixel picture for the normal, active and
 * disabled states and an optional callback on triggered.
 */
#include "ui/toolkit/popup_menu.h"

#include <QIcon>

#include "ui/toolkit/skin.h"

namespace velquo {

PopupMenu::PopupMenu(QWidget* owner) : QMenu(owner) {
  setFont(skin::UiFont(13));
}

QAction* PopupMenu::AddItem(const QString& text, const QString& picture,
                            std::function<void()> chosen) {
  QAction* action = addAction(text);
  if (!picture.isEmpty()) {
    QIcon icon;
    icon.addPixmap(skin::Picture(picture, 16, skin::Argb(0xFF606266)), QIcon::Normal);
    icon.addPixmap(skin::Picture(picture, 16, skin::Argb(skin::kAccentDark)), QIcon::Active);
    icon.addPixmap(skin::Picture(picture, 16, skin::Argb(0xFFC0C4CC)), QIcon::Disabled);
    action->setIcon(icon);
  }
  // The menu is the connection's context object, so the callback is dropped along with the menu.
  if (chosen) connect(action, &QAction::triggered, this, std::move(chosen));
  return action;
}

}  // namespace velquo
