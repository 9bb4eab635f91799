#pragma once

#include <QString>

class QWidget;

namespace velquo {

// Names a top-level window: its object name and, on X11, the class part of its WM_CLASS, kept
// whenever the native window is created again. Other programs and our own hooks recognise our
// windows by this class (`MainWindow`, "MsgBox_Ex" ...).
void SetWindowClassName(QWidget* window, const QString& name);

}  // namespace velquo
