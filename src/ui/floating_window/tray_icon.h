#pragma once

#include <QObject>
#include <QPoint>

class QAction;
class QSystemTrayIcon;

namespace velquo {

class PopupMenu;

// The program's icon in the notification area, with the tip "Velquo", and the tray menu it
// shares with the floating window: "显示主界面", "打开设置", the floating window's item and
// "退出程序".
class TrayIcon : public QObject {
  Q_OBJECT
 public:
  static constexpr char kTip[] = "Velquo";

  explicit TrayIcon(QObject* parent = nullptr);
  ~TrayIcon() override;

  void Show();
  void Remove();
  bool Visible() const;

  PopupMenu* Menu() const { return menu_; }
  QAction* FloatingItem() const { return floatingItem_; }
  // Names the floating window's item after what choosing it would do next.
  void SetFloatingShown(bool shown);
  // Opens the tray menu at a screen point.
  void ShowMenu(QPoint screenPoint);

 signals:
  // Left click or double-click on the icon.
  void clicked();
  void toggleMainWindow();
  void openSettings();
  void toggleFloating();
  void exitProgram();

 private:
  QSystemTrayIcon* icon_;
  PopupMenu* menu_;
  QAction* floatingItem_ = nullptr;
};

}  // namespace velquo
