#pragma once

#include <QPixmap>
#include <functional>
#include <string>
#include <vector>

#include "ui/toolkit/card_list.h"

namespace velquo {

class PopupMenu;
class Shell;

// The editor's attached files, in the order they were added: each row shows the file's icon
// and name, keeps the full path (what is saved) and offers a remove button while the pointer
// is over it. Double-click opens the file; the context menu opens, locates or removes it.
class AttachmentList : public CardList {
  Q_OBJECT
 public:
  enum Element { kIcon, kName, kPath, kRemove };
  static constexpr int kIconSide = 24;

  AttachmentList(Shell& shell, QWidget* parent = nullptr);

  void AddFile(const std::string& path, const QPixmap& icon);
  void RemoveRow(int row);
  std::vector<std::string> Paths() const;
  std::string PathAt(int row) const;
  PopupMenu* Menu() const { return menu_; }

  // Opening through the desktop; replaced in tests.
  std::function<void(const std::string& path)> openFile;

 signals:
  // A click on the list while it holds no file.
  void emptyClicked();
  void rowsChanged();

 protected:
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void AppendRow(const QPixmap& icon, const QString& name, const QString& path);
  void OpenRow(int row);
  void LocateRow(int row);

  Shell& shell_;
  PopupMenu* menu_ = nullptr;
};

}  // namespace velquo
