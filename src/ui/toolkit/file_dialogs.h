#pragma once

#include <QString>

#include "platform/shell.h"

class QWidget;

namespace velquo {

// Turns a filter text of "Name(*.ext)|*.ext" pairs separated by "|" into Qt's form
// "Name(*.ext);;…". A name without its own pattern in parentheses gets the pair's pattern.
QString QtFileFilter(const std::string& filter);

// The open and save dialogs in our skin. Empty when the agent cancels.
QString AskOpenFileName(QWidget* parent, const FileDialogRequest& request);
QString AskSaveFileName(QWidget* parent, const FileDialogRequest& request);

}  // namespace velquo
