#pragma once

#include <QObject>
#include <QPoint>
#include <string>

#include "store/records.h"

namespace velquo {

class CardList;
class IconCache;
class PhraseStore;
class PopupMenu;
class Shell;

// The two lists of target applications in the settings window: the docking list (a click
// marks or unmarks the application the main window docks to) and the application list (the
// post-action of each application, recorded from key presses, how phrases are pasted into it,
// chosen from a menu, and its delete button).
class TargetAppLists : public QObject {
  Q_OBJECT
 public:
  // Application list elements.
  static constexpr int kIcon = 0;
  static constexpr int kName = 1;
  static constexpr int kPath = 2;
  static constexpr int kCmd = 3;
  static constexpr int kDelete = 4;
  static constexpr int kProfile = 5;
  // Docking list elements.
  static constexpr int kDockIcon = 0;
  static constexpr int kDockName = 1;
  static constexpr int kDockCheck = 2;

  TargetAppLists(CardList* docking, CardList* applications, PhraseStore& store, Shell& shell,
                 IconCache* icons, QObject* parent = nullptr);

  // Both lists again from the loaded applications, the first row current in each.
  void Fill();

  // A captured descriptor for the application list's current row: shown and stored. An empty
  // descriptor (a key without a name) changes nothing.
  void RecordCmd(const std::string& descriptor);

  // Opens the menu of paste profiles for an application row at a screen point.
  void OfferProfiles(int row, QPoint screenPoint);
  // Stores and shows the paste profile of an application row; empty: chosen from its window.
  void SetProfile(int row, const std::string& profile);

  // Docking row clicked: "true" becomes "false", anything else "true"; stored at once.
  void ToggleFollow(int row);
  void DeleteApplication(int row);

 private:
  void AddRows(const TargetApp& app);
  void ShowCmd(int row, const QString& descriptor);
  void ShowProfile(int row, const std::string& profile);

  CardList* docking_;
  CardList* applications_;
  PhraseStore& store_;
  Shell& shell_;
  IconCache* icons_;
  PopupMenu* profileMenu_ = nullptr;
};

}  // namespace velquo
