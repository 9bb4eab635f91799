/*
 * Fills and drives two CardLists from the store's target applications. Fill clears both lists and
 * then, for each application in store order, appends one row to each list with the application's
 * id as item data; later edits look the id up from the row. Clicks, hovers and menu choices write
 * to PhraseStore first and change a row's display only when the store reports success. Hover
 * toasts go through Shell and are closed when the pointer leaves.
 */
#include "ui/settings_window/target_app_lists.h"

#include "content/icon_cache.h"
#include "content/path_parts.h"
#include "delivery/keys.h"
#include "delivery/paste_profile.h"
#include "platform/shell.h"
#include "store/phrase_store.h"
#include "ui/toolkit/card_list.h"
#include "ui/toolkit/image_loader.h"
#include "ui/toolkit/palette.h"
#include "ui/toolkit/popup_menu.h"
#include "ui/toolkit/skin.h"

namespace velquo {

namespace {

constexpr std::uint32_t kUnsetColour = 0xFFF56C6C;
constexpr int kRowHeight = 32;
constexpr int kDockRowHeight = 34;
constexpr char kFollowOn[] = "true";
const QRect kProfileRect(262, 3, 70, 25);

// The paste profiles as the agent sees them; the first, stored empty, lets the window decide.
constexpr std::pair<std::string_view, const char*> kProfileCaptions[] = {
    {"", "自动"},
    {kChoosableProfiles[0], "浏览器"},
    {kChoosableProfiles[1], "GTK聊天"},
    {kChoosableProfiles[2], "邮件"},
    {kChoosableProfiles[3], "纯文本"},
};

// Unknown stored names fall back to the first caption, the same one the empty automatic profile
// shows.
QString ProfileCaption(const std::string& profile) {
  for (const auto& [name, caption] : kProfileCaptions) {
    if (name == profile) return QString::fromUtf8(caption);
  }
  return QString::fromUtf8(kProfileCaptions[0].second);
}

// The application's name as the lists show it: its file name without the extension.
QString ShownName(const std::string& name) {
  // Cuts as many characters from the end as ExtensionPart returns; a name whose extension part is
  // empty is shown whole.
  const std::string_view extension = ExtensionPart(name);
  return QString::fromStdString(name.substr(0, name.size() - extension.size()));
}

QPixmap AppIcon(IconCache* icons, const TargetApp& app, int side) {
  // Without an icon cache, the row gets an empty picture.
  if (!icons) return {};
  std::string bytes = icons->CachedIcon(app.name);
  // The cache is asked by name first; only when it has nothing and a path is stored is the icon
  // taken from the path.
  if (bytes.empty() && !app.path.empty()) bytes = icons->IconFor(app.path);
  QPixmap icon = ImageFromBytes(bytes, QSize(side, side));
  // Bytes that do not decode, including no bytes at all, fall back to the skin's program picture
  // at the requested side.
  return icon.isNull() ? skin::Picture(QStringLiteral("program"), side) : icon;
}

}  // namespace

TargetAppLists::TargetAppLists(CardList* docking, CardList* applications, PhraseStore& store,
                               Shell& shell, IconCache* icons, QObject* parent)
    : QObject(parent),
      docking_(docking),
      applications_(applications),
      store_(store),
      shell_(shell),
      icons_(icons) {
  // Elements are added in the order that fixes the kDock* indices here and the kIcon to kProfile
  // indices below; moving or inserting one shifts every index after it.
  CardTemplate dockRow;
  dockRow.Add(CardElement::Image(QRect(8, 5, 24, 24)));
  dockRow.Add(CardElement::Text(QRect(40, 5, 280, 24)));
  // The mark sits at the row's end, where a long name cannot run under it.
  dockRow.Add(CardElement::Image(QRect(326, 5, 24, 24)));
  docking_->SetTemplate(std::move(dockRow));
  docking_->SetItemSize(QSize(0, kDockRowHeight));
  docking_->SetSpacing(4);
  docking_->setCursor(Qt::PointingHandCursor);

  CardTemplate appRow;
  appRow.Add(CardElement::Image(QRect(5, 7, 18, 18)));
  appRow.Add(CardElement::Text(QRect(30, 3, 90, 25)));
  appRow.Add(CardElement::Text(QRect()));  // the path, kept but not shown
  appRow.Add(CardElement::Text(QRect(124, 3, 134, 25)));
  // The delete button starts hidden and appears only while the pointer is over its row.
  appRow.Add(CardElement::Button(QRect(336, 8, 16, 16), QStringLiteral("delete"), false));
  appRow.Add(CardElement::Text(kProfileRect));
  applications_->SetTemplate(std::move(appRow));
  applications_->SetItemSize(QSize(0, kRowHeight));
  applications_->SetSpacing(4);
  // Key presses are recorded while the list has the focus, which a click gives it.
  applications_->setFocusPolicy(Qt::StrongFocus);

  connect(docking_, &CardList::itemClicked, this, &TargetAppLists::ToggleFollow);
  connect(docking_, &CardList::itemEntered, this, [this](int row) {
    // The check mark's picture is the displayed follow state: a non-null image means marked.
    const bool on = !docking_->ElementImage(row, kDockCheck).isNull();
    shell_.ShowToast(notice::kPlain, on ? "点击，取消窗口吸附" : "点击，开启窗口吸附", 0);
  });
  connect(docking_, &CardList::itemLeft, this, [this] { shell_.CloseToast(); });

  profileMenu_ = new PopupMenu(applications_);
  connect(applications_, &CardList::itemPressed, this, [this](int row, QPoint inItem) {
    // Selects the row and focuses the list with the mouse reason, which the window's event filter
    // treats as a click and uses to arm key recording.
    applications_->SetSelected(row);
    applications_->setFocus(Qt::MouseFocusReason);
    // inItem is relative to the row, so the caption's rectangle is tested directly, and the menu
    // opens at the row's corner plus that offset, mapped to the screen.
    if (kProfileRect.contains(inItem)) {
      const QPoint corner = applications_->ItemRect(row).topLeft();
      OfferProfiles(row, applications_->viewport()->mapToGlobal(corner + inItem));
    }
  });
  connect(applications_, &CardList::itemRightClicked, this, [this](int row, QPoint at) {
    // A negative row means the right click missed every row.
    if (row >= 0) OfferProfiles(row, at);
  });
  connect(applications_, &CardList::itemEntered, this,
          [this](int row) { applications_->SetElementVisible(row, kDelete, true); });
  connect(applications_, &CardList::itemLeft, this, [this](int row) {
    applications_->SetElementVisible(row, kDelete, false);
    shell_.CloseToast();
  });
  connect(applications_, &CardList::buttonEntered, this,
          [this] { shell_.ShowToast(notice::kPlain, "删除应用记录", 0); });
  connect(applications_, &CardList::buttonLeft, this, [this] { shell_.CloseToast(); });
  connect(applications_, &CardList::buttonClicked, this,
          [this](int row) { DeleteApplication(row); });
}

void TargetAppLists::Fill() {
  // Redraw is suspended while both lists are rebuilt, then the first row, or -1 when a list is
  // empty, is selected in each.
  docking_->SetRedrawSuspended(true);
  applications_->SetRedrawSuspended(true);
  docking_->Clear();
  applications_->Clear();
  for (const TargetApp& app : store_.TargetApps()) AddRows(app);
  docking_->SetRedrawSuspended(false);
  applications_->SetRedrawSuspended(false);
  docking_->SetSelected(docking_->Count() > 0 ? 0 : -1);
  applications_->SetSelected(applications_->Count() > 0 ? 0 : -1);
}

void TargetAppLists::AddRows(const TargetApp& app) {
  const QColor grey = skin::Argb(Palette::Standard()[2]);
  const QString name = ShownName(app.name);

  // The application's id is the item data both lists carry, because row numbers change on every
  // Fill.
  const int row = applications_->Append(app.id);
  applications_->SetElementImage(row, kIcon, AppIcon(icons_, app, 18));
  applications_->SetElementText(row, kName, name);
  applications_->SetElementColour(row, kName, grey);
  applications_->SetElementText(row, kPath, QString::fromStdString(app.path));
  ShowCmd(row, QString::fromStdString(app.cmd));
  ShowProfile(row, app.profile);

  const int dock = docking_->Append(app.id);
  docking_->SetElementImage(dock, kDockIcon, AppIcon(icons_, app, 24));
  docking_->SetElementText(dock, kDockName, name);
  docking_->SetElementColour(dock, kDockName, grey);
  // Only the exact text "true" counts as following; any other stored value leaves the row
  // unmarked.
  if (app.follow == kFollowOn) {
    docking_->SetElementImage(dock, kDockCheck, skin::Picture(QStringLiteral("check"), 24));
  }
}

void TargetAppLists::ShowCmd(int row, const QString& descriptor) {
  // A descriptor counts as unset when it is empty or equal to kNoPostAction, and is then drawn in
  // kUnsetColour instead of the palette's third colour.
  const bool unset = descriptor.isEmpty() || descriptor.toStdString() == kNoPostAction;
  applications_->SetElementText(row, kCmd, descriptor);
  applications_->SetElementColour(row, kCmd,
                                  skin::Argb(unset ? kUnsetColour : Palette::Standard()[2]));
}

void TargetAppLists::ShowProfile(int row, const std::string& profile) {
  applications_->SetElementText(row, kProfile, ProfileCaption(profile));
  applications_->SetElementColour(row, kProfile, skin::Argb(Palette::Standard()[2]));
}

void TargetAppLists::OfferProfiles(int row, QPoint screenPoint) {
  // Rebuilt on each opening; each action captures the row the menu was opened for and its own
  // std::string copy of the profile name.
  profileMenu_->clear();
  for (const auto& [name, caption] : kProfileCaptions) {
    profileMenu_->AddItem(QString::fromUtf8(caption), {},
                          [this, row, name = std::string(name)] { SetProfile(row, name); });
  }
  profileMenu_->ShowAt(screenPoint);
}

void TargetAppLists::SetProfile(int row, const std::string& profile) {
  if (row < 0 || row >= applications_->Count()) return;
  // The store is written first; a failed write leaves the shown caption unchanged.
  if (!store_.SetTargetAppProfile(static_cast<int>(applications_->ItemData(row)), profile)) return;
  ShowProfile(row, profile);
}

void TargetAppLists::RecordCmd(const std::string& descriptor) {
  const int row = applications_->Selected();
  // With no selected row or an empty descriptor, both the store and the display stay as they are.
  if (row < 0 || descriptor.empty()) return;
  if (!StoreCmd(store_, static_cast<int>(applications_->ItemData(row)), descriptor)) return;
  ShowCmd(row, QString::fromStdString(descriptor));
}

void TargetAppLists::ToggleFollow(int row) {
  if (row < 0 || row >= docking_->Count()) return;
  const int id = static_cast<int>(docking_->ItemData(row));
  // The new state is the opposite of what the store holds, not of the shown mark, and an id not
  // found gets follow on; e.g. stored "true" gives false, while stored "false" or an empty value
  // gives true.
  bool follow = true;
  for (const TargetApp& app : store_.TargetApps()) {
    if (app.id == id) follow = app.follow != kFollowOn;
  }
  if (!store_.SetTargetAppFollow(id, follow)) return;
  // The mark changes only after the store has accepted the new state.
  docking_->SetElementImage(row, kDockCheck,
                            follow ? skin::Picture(QStringLiteral("check"), 24) : QPixmap());
}

void TargetAppLists::DeleteApplication(int row) {
  if (row < 0 || row >= applications_->Count()) return;
  // Closes the delete button's hover toast, since that button goes away with the row.
  shell_.CloseToast();
  // A successful delete rebuilds both lists, so the docking list loses the same application and
  // the selection returns to the first row.
  if (store_.DeleteTargetApp(static_cast<int>(applications_->ItemData(row)))) Fill();
}

}  // namespace velquo
