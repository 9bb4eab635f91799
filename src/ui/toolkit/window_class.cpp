#include "ui/toolkit/window_class.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>

#include "platform/x11/window_class.h"

namespace velquo {

namespace {

// The instance part of WM_CLASS, shared by all our windows.
constexpr char kInstanceName[] = "velquo";

void ApplyWindowClass(QWidget* window) {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  if (!x11 || !x11->display()) return;  // offscreen, Wayland: nothing to name
  SetWindowClass(x11->display(), static_cast<WindowId>(window->winId()), kInstanceName,
                 window->objectName().toStdString());
}

// Re-applies the class every time Qt creates the native window (it writes its own first).
class WindowClassKeeper : public QObject {
 public:
  explicit WindowClassKeeper(QWidget* window) : QObject(window) {
    window->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::WinIdChange) {
      auto* window = static_cast<QWidget*>(watched);
      if (window->internalWinId()) ApplyWindowClass(window);
    }
    return false;
  }
};

}  // namespace

void SetWindowClassName(QWidget* window, const QString& name) {
  window->setObjectName(name);
  if (!window->findChild<WindowClassKeeper*>(QString(), Qt::FindDirectChildrenOnly)) {
    new WindowClassKeeper(window);
  }
  if (window->internalWinId()) ApplyWindowClass(window);
}

}  // namespace velquo
