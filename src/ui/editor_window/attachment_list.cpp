/*
 * Shows the editor's attached files as card-list rows. Each row has an icon, the file name, a
 * hidden full path and a remove button that appears only while the pointer is over the row. The
 * hidden path element is the list's only record of what is attached; Paths and PathAt read it
 * back. Adding or removing a row emits rowsChanged. A right click selects the row that the context
 * menu then acts on.
 */
#include "ui/editor_window/attachment_list.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QMouseEvent>
#include <QUrl>

#include "content/path_parts.h"
#include "platform/shell.h"
#include "ui/toolkit/popup_menu.h"
#include "ui/toolkit/skin.h"

namespace velquo {

namespace {

constexpr int kRowHeight = 32;
constexpr std::uint32_t kNameColour = 0xFF1E1E1E;

QString Qs(const std::string& text) {
  return QString::fromStdString(text);
}

}  // namespace

AttachmentList::AttachmentList(Shell& shell, QWidget* parent)
    : CardList(Look::Cards, parent), shell_(shell) {
  CardTemplate row;
  row.Add(CardElement::Image(QRect(6, 4, kIconSide, kIconSide)));
  row.Add(CardElement::Text(QRect(38, 4, 196, kIconSide)));
  // Zero-sized and hidden, so it holds the full path without being drawn.
  CardElement path = CardElement::Text(QRect(0, 0, 0, 0));
  path.visible = false;
  row.Add(path);
  row.Add(CardElement::Button(QRect(242, 8, 16, 16), QStringLiteral("close"), false));
  SetTemplate(std::move(row));
  SetItemSize(QSize(0, kRowHeight));
  SetSpacing(2);

  openFile = [](const std::string& file) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(Qs(file)));
  };

  menu_ = new PopupMenu(this);
  menu_->AddItem(QStringLiteral("打开文件"), QString(), [this] { OpenRow(Selected()); });
  menu_->AddItem(QStringLiteral("定位文件"), QString(), [this] { LocateRow(Selected()); });
  menu_->AddItem(QStringLiteral("移除文件"), QString(), [this] { RemoveRow(Selected()); });

  // Hovering a row reveals its remove button and shows the row's full path as a toast.
  connect(this, &CardList::itemEntered, this, [this](int row) {
    SetElementVisible(row, kRemove, true);
    shell_.ShowToast(notice::kPlain, PathAt(row));
  });
  connect(this, &CardList::itemLeft, this, [this](int row) {
    // The bound check skips a row index that no longer exists, as after a removal has shrunk the
    // list.
    if (row < Count()) SetElementVisible(row, kRemove, false);
    shell_.CloseToast();
  });
  connect(this, &CardList::buttonEntered, this,
          [this](int, int) { shell_.ShowToast(notice::kPlain, "移除文件"); });
  connect(this, &CardList::buttonLeft, this, [this](int, int) { shell_.CloseToast(); });
  connect(this, &CardList::buttonClicked, this, [this](int row, int) { RemoveRow(row); });
  connect(this, &CardList::itemDoubleClicked, this, &AttachmentList::OpenRow);
  connect(this, &CardList::itemRightClicked, this, [this](int row, QPoint screenPoint) {
    // A right click off every row gives a negative row and shows no menu.
    if (row < 0) return;
    SetSelected(row);
    menu_->ShowAt(screenPoint);
  });
}

void AttachmentList::AddFile(const std::string& path, const QPixmap& icon) {
  AppendRow(icon, Qs(std::string(FileNamePart(path))), Qs(path));
  emit rowsChanged();
}

void AttachmentList::RemoveRow(int row) {
  if (row < 0 || row >= Count()) return;
  // The list only appends: rebuild it without the row.
  struct Kept {
    QPixmap icon;
    QString name, path;
  };
  // Icons, names and paths are copied out before Clear drops them. For example, removing row 1 of
  // three re-appends the old rows 0 and 2 as rows 0 and 1.
  std::vector<Kept> kept;
  for (int i = 0; i < Count(); ++i) {
    if (i != row)
      kept.push_back({ElementImage(i, kIcon), ElementText(i, kName), ElementText(i, kPath)});
  }
  shell_.CloseToast();
  // Redraw stays off while the list is emptied and refilled, so the rebuild is painted once.
  SetRedrawSuspended(true);
  Clear();
  for (const Kept& file : kept) AppendRow(file.icon, file.name, file.path);
  SetRedrawSuspended(false);
  emit rowsChanged();
}

void AttachmentList::AppendRow(const QPixmap& icon, const QString& name, const QString& path) {
  const int row = Append(0);
  SetElementImage(row, kIcon, icon);
  SetElementText(row, kName, name);
  SetElementColour(row, kName, skin::Argb(kNameColour));
  SetElementText(row, kPath, path);
}

std::vector<std::string> AttachmentList::Paths() const {
  std::vector<std::string> paths;
  for (int row = 0; row < Count(); ++row) paths.push_back(PathAt(row));
  return paths;
}

std::string AttachmentList::PathAt(int row) const {
  // An out-of-range row gives an empty path, which LocateRow treats as nothing to locate.
  if (row < 0 || row >= Count()) return {};
  return ElementText(row, kPath).toStdString();
}

void AttachmentList::OpenRow(int row) {
  if (row >= 0 && row < Count() && openFile) openFile(PathAt(row));
}

void AttachmentList::LocateRow(int row) {
  const std::string path = PathAt(row);
  if (!path.empty() && QFileInfo::exists(Qs(path))) shell_.ShowInFolder(path);
}

void AttachmentList::mouseReleaseEvent(QMouseEvent* event) {
  // Only an empty list turns a left click into emptyClicked; the base class still receives the
  // event either way.
  if (event->button() == Qt::LeftButton && Count() == 0) emit emptyClicked();
  CardList::mouseReleaseEvent(event);
}

}  // namespace velquo
