#pragma once

#include <string>

namespace velquo {

// What the main window hands to the phrase editor.
struct EditorRequest {
  static constexpr char kAdd[] = "新增";
  static constexpr char kChange[] = "修改";

  std::string mode;   // kAdd or kChange
  int chipIndex = 0;  // the selected chip, 0-based
  int phraseId = 0;   // the card last right-clicked (or double-clicked)
  int cardIndex = 0;  // its 1-based index
  int classId = 0;    // the current category
  // A team phrase the agent may read but not change: shown without a way to save.
  bool readOnly = false;
};

}  // namespace velquo
