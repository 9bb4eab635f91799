#pragma once

#include <string>
#include <string_view>

// What the .xlsx parts have in common: their namespaces, and the string items that shared
// strings (<si>) and inline strings (<is>) are made of.
namespace velquo {

// Whether `uri` is the SpreadsheetML main namespace (transitional or strict): only its
// elements are rows, cells and strings.
bool IsSpreadsheetMl(std::string_view uri);
// The "r:id" attribute (in either form of the relationships namespace), or null.
const char* RelationshipId(const char** attributes);

// The text of one string item: its <t>, or the <t> of each rich-text run; phonetic guides
// (<rPh>) and elements of other namespaces are not part of it. Fed the events inside the item
// element, whose own start is Begin.
class StringItemText {
 public:
  void Begin();
  void Start(std::string_view uri, std::string_view local);
  void End();
  // False when the item grows past any text a cell can hold, however it is escaped.
  bool Text(std::string_view piece);
  // The text, with the writers' "_xHHHH_" escapes decoded.
  std::string Take();
  // How deep below the item element the read is: 0 at the item's own level.
  int Depth() const { return depth_; }

 private:
  std::string text_;
  int depth_ = 0;         // of the current element below the item
  int runDepth_ = 0;      // depth of the <r> being read, 0 outside one
  int collectDepth_ = 0;  // depth of the <t> being read, 0 outside one
};

}  // namespace velquo
