/*
 * Builds the tray icon and its popup menu. Each menu choice and each click on the icon becomes a
 * signal for the owner to connect; the icon does no window work itself.
 */
#include "ui/floating_window/tray_icon.h"

#include <QIcon>
#include <QSystemTrayIcon>

#include "ui/toolkit/popup_menu.h"

namespace velquo {

TrayIcon::TrayIcon(QObject* parent)
    : QObject(parent),
      icon_(new QSystemTrayIcon(QIcon(QStringLiteral(":/velquo/icons/program.svg")), this)),
      menu_(new PopupMenu) {
  icon_->setToolTip(QString::fromUtf8(kTip));
  // The owner connects this item to a toggle of the main window, so it hides the window as well as
  // showing it.
  menu_->AddItem(QStringLiteral("显示主界面"), QString(), [this] { emit toggleMainWindow(); });
  menu_->AddItem(QStringLiteral("打开设置"), QStringLiteral("settings"),
                 [this] { emit openSettings(); });
  // Its first caption says what it does; afterwards it names the state it would reach.
  floatingItem_ =
      menu_->AddItem(QStringLiteral("隐藏悬浮"), QString(), [this] { emit toggleFloating(); });
  menu_->AddSeparator();
  menu_->AddItem(QStringLiteral("退出程序"), QStringLiteral("close"),
                 [this] { emit exitProgram(); });
  icon_->setContextMenu(menu_);
  // Context clicks open the menu, and middle clicks are ignored; only Trigger and DoubleClick emit
  // clicked.
  connect(icon_, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason why) {
    if (why == QSystemTrayIcon::Trigger || why == QSystemTrayIcon::DoubleClick) emit clicked();
  });
}

// The menu has no Qt parent, and QSystemTrayIcon does not take ownership of a context menu, so it
// is deleted here.
TrayIcon::~TrayIcon() {
  delete menu_;
}

void TrayIcon::Show() {
  // The constructor leaves the icon hidden; the owner calls this.
  icon_->show();
}

void TrayIcon::Remove() {
  // This only hides the icon; the object lives until its parent deletes it.
  icon_->hide();
}

bool TrayIcon::Visible() const {
  return icon_->isVisible();
}

void TrayIcon::SetFloatingShown(bool shown) {
  floatingItem_->setText(shown ? QStringLiteral("隐藏悬浮窗") : QStringLiteral("显示悬浮窗"));
}

void TrayIcon::ShowMenu(QPoint screenPoint) {
  menu_->ShowAt(screenPoint);
}

}  // namespace velquo
