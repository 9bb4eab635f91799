/*
 * Wraps Qt's file open and save dialogs for FileDialogRequest values. The request's title, folder,
 * proposed name and "|" filter text become Qt's caption, start path and ";;" filter list, and the
 * chosen path is returned as the dialog gives it.
 */
#include "ui/toolkit/file_dialogs.h"

#include <QDir>
#include <QFileDialog>

#include "common/text.h"

namespace velquo {

QString QtFileFilter(const std::string& filter) {
  const std::vector<std::string> parts = Split(filter, "|");
  QStringList filters;
  // Parts are read as name/pattern pairs. For example, with parts "Text" and "*.txt;*.md", the
  // pattern becomes "*.txt *.md" and the entry becomes "Text (*.txt *.md)".
  for (std::size_t i = 0; i < parts.size(); i += 2) {
    QString name = QString::fromStdString(parts[i]).trimmed();
    QString patterns = i + 1 < parts.size() ? QString::fromStdString(parts[i + 1]) : QString();
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    if (name.isEmpty() && patterns.isEmpty()) continue;
    if (!name.contains(QLatin1Char('('))) name = QStringLiteral("%1 (%2)").arg(name, patterns);
    filters << name;
  }
  return filters.join(QLatin1String(";;"));
}

namespace {

QString StartPath(const FileDialogRequest& request) {
  const QString folder = QString::fromStdString(request.folder);
  // Without a proposed name the folder alone is the start path. With a name but no folder, the
  // name is placed in the home directory.
  if (request.proposedName.empty()) return folder;
  return QDir(folder.isEmpty() ? QDir::homePath() : folder)
      .filePath(QString::fromStdString(request.proposedName));
}

}  // namespace

QString AskOpenFileName(QWidget* parent, const FileDialogRequest& request) {
  return QFileDialog::getOpenFileName(parent, QString::fromStdString(request.title),
                                      StartPath(request), QtFileFilter(request.filter));
}

QString AskSaveFileName(QWidget* parent, const FileDialogRequest& request) {
  return QFileDialog::getSaveFileName(parent, QString::fromStdString(request.title),
                                      StartPath(request), QtFileFilter(request.filter));
}

}  // namespace velquo
