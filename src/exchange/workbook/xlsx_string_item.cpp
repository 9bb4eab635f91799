/*
 * Helpers shared by the .xlsx readers: the two SpreadsheetML namespaces, the relationship id in
 * either namespace form, and StringItemText, which counts element depth below a string item so
 * that only the <t> directly in the item or in a top-level <r> is kept.
 */
#include "exchange/workbook/xlsx_string_item.h"

#include "exchange/workbook/cell_escape.h"
#include "exchange/workbook/xml_part_reader.h"

namespace velquo {

bool IsSpreadsheetMl(std::string_view uri) {
  return uri == "http://schemas.openxmlformats.org/spreadsheetml/2006/main" ||
         uri == "http://purl.oclc.org/ooxml/spreadsheetml/main";
}

const char* RelationshipId(const char** attributes) {
  const char* id = Attribute(
      attributes, "http://schemas.openxmlformats.org/officeDocument/2006/relationships", "id");
  return id != nullptr ? id
                       : Attribute(attributes,
                                   "http://purl.oclc.org/ooxml/officeDocument/relationships", "id");
}

void StringItemText::Begin() {
  text_.clear();
  depth_ = runDepth_ = collectDepth_ = 0;
}

void StringItemText::Start(std::string_view uri, std::string_view local) {
  // Every element counts, in any namespace, so End stays paired; a <t> inside <rPh> sits at depth
  // 2 outside a run and is not collected.
  ++depth_;
  if (!IsSpreadsheetMl(uri)) return;
  if (depth_ == 1 && local == "r") runDepth_ = 1;
  if (local == "t" && (depth_ == 1 || (depth_ == 2 && runDepth_ == 1))) collectDepth_ = depth_;
}

void StringItemText::End() {
  if (collectDepth_ == depth_) collectDepth_ = 0;
  if (runDepth_ == depth_) runDepth_ = 0;
  --depth_;
}

bool StringItemText::Text(std::string_view piece) {
  // Only text directly in the open <t> counts, not text of elements nested inside it.
  if (collectDepth_ == 0 || collectDepth_ != depth_) return true;
  if (text_.size() + piece.size() > kMaxXmlMarkup) return false;
  text_ += piece;
  return true;
}

std::string StringItemText::Take() {
  return DecodeCellEscapes(text_);
}

}  // namespace velquo
