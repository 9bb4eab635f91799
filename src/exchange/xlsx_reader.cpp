/*
 * Reads an .xlsx package by following relationships: from the package root to the workbook part,
 * and from the workbook to its sheets, shared strings and styles. Open opens the zip and runs
 * ReadWorkbook, which collects sheet names and parts and the 1904 date flag. Through ReadStyles it
 * also records which style indices use a date format. Shared strings are loaded on the first
 * ReadSheet, each <si> streamed and parsed alone. ReadSheet then streams the sheet's <row>
 * elements one at a time, parses each with pugixml and turns every cell into text by its type
 * attribute. Small parts are loaded whole with ReadZipPart.
 */
#include "exchange/xlsx_reader.h"

#include <zip.h>

#include <charconv>
#include <map>
#include <pugixml.hpp>
#include <string_view>

#include "exchange/cell_escape.h"
#include "exchange/cell_text.h"
#include "exchange/zip_xml_stream.h"

namespace velquo {

namespace {

// Line breaks stay as written (CR LF kept); whitespace-only texts are kept.
constexpr unsigned kParseFlags = (pugi::parse_default & ~pugi::parse_eol) | pugi::parse_ws_pcdata;

// Drops any namespace prefix, so "x:row" gives "row". Names are matched by their text, not by
// namespace URI.
std::string_view LocalName(const char* name) {
  std::string_view qname(name);
  const std::size_t colon = qname.find(':');
  return colon == std::string_view::npos ? qname : qname.substr(colon + 1);
}

// Returns the first element child with that local name, or a null node, whose pugixml accessors
// give empty values.
pugi::xml_node Child(pugi::xml_node node, std::string_view local) {
  for (pugi::xml_node child : node.children()) {
    if (child.type() == pugi::node_element && LocalName(child.name()) == local) return child;
  }
  return {};
}

// An attribute found by local name, so that "r:id" is found as "id".
pugi::xml_attribute Attribute(pugi::xml_node node, std::string_view local) {
  for (pugi::xml_attribute attribute : node.attributes()) {
    if (LocalName(attribute.name()) == local) return attribute;
  }
  return {};
}

// Anything other than "1" or "true", the empty string included, is false.
bool IsTrue(std::string_view value) {
  return value == "1" || value == "true";
}

// The text of a shared or inline string: its plain <t>, or the <t> of each rich-text run;
// phonetic guides (<rPh>) are not part of the text.
std::string StringItemText(pugi::xml_node item) {
  std::string text;
  for (pugi::xml_node child : item.children()) {
    if (child.type() != pugi::node_element) continue;
    const std::string_view local = LocalName(child.name());
    if (local == "t") {
      text += child.child_value();
    } else if (local == "r") {
      text += Child(child, "t").child_value();
    }
  }
  // Cell escapes are decoded once, after all the pieces are joined.
  return DecodeCellEscapes(text);
}

// "BC12" gives column 54 (zero-based) and row 11; false when the reference is malformed.
bool ParseCellRef(std::string_view ref, int* row, int* col) {
  std::size_t i = 0;
  int c = 0;
  // Letters stop at the first character that is not uppercase, and the cap keeps c within int on a
  // long run of letters. "BC" gives 2*26+3 = 55, stored as column 54.
  while (i < ref.size() && ref[i] >= 'A' && ref[i] <= 'Z' && c < 20000) {
    c = c * 26 + (ref[i] - 'A' + 1);
    ++i;
  }
  int r = 0;
  // The rest must be all digits and at least 1, so "12" (no letters), "A0" and "A1x" all fail.
  const auto [end, ec] = std::from_chars(ref.data() + i, ref.data() + ref.size(), r);
  if (i == 0 || ec != std::errc() || end != ref.data() + ref.size() || r < 1) return false;
  *row = r - 1;
  *col = c - 1;
  return true;
}

// Keeps the trailing slash: "xl/workbook.xml" gives "xl/", and a name without a slash gives an
// empty folder.
std::string DirectoryOf(const std::string& part) {
  const std::size_t slash = part.rfind('/');
  return slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
}

// A relationship target relative to the part's folder ("worksheets/sheet1.xml") or absolute
// within the package ("/xl/worksheets/sheet1.xml").
std::string ResolveTarget(const std::string& baseDir, std::string_view target) {
  // A leading '/' means the package root, so "/xl/a.xml" becomes "xl/a.xml". Each "../" drops the
  // last folder of dir: from "xl/worksheets/", "../media/x" gives "xl/media/x", and above the root
  // dir stays empty.
  if (target.starts_with('/')) return std::string(target.substr(1));
  std::string dir = baseDir;
  while (target.starts_with("../")) {
    target.remove_prefix(3);
    if (!dir.empty()) dir.erase(DirectoryOf(dir.substr(0, dir.size() - 1)).size());
  }
  return dir + std::string(target);
}

struct Relationship {
  std::string type;
  std::string target;
};

std::map<std::string, Relationship> ReadRelationships(zip_t* archive, const std::string& part) {
  std::map<std::string, Relationship> result;
  std::string text;
  const std::string dir = DirectoryOf(part);
  // A part's relationships sit in the _rels folder beside it. "xl/workbook.xml" gives
  // "xl/_rels/workbook.xml.rels", and the empty name gives the package's "_rels/.rels".
  const std::string relsPart = dir + "_rels/" + part.substr(dir.size()) + ".rels";
  pugi::xml_document doc;
  // A .rels part that is missing or does not parse gives an empty map, and callers then fall back
  // to default part names.
  if (!ReadZipPart(archive, relsPart, &text) ||
      !doc.load_buffer(text.data(), text.size(), kParseFlags, pugi::encoding_utf8)) {
    return result;
  }
  for (pugi::xml_node rel : doc.document_element().children()) {
    if (LocalName(rel.name()) != "Relationship") continue;
    // Keyed by Id, so a later duplicate replaces an earlier one. Targets are resolved against the
    // folder of the part that owns the relationships.
    result[rel.attribute("Id").value()] = {rel.attribute("Type").value(),
                                           ResolveTarget(dir, rel.attribute("Target").value())};
  }
  return result;
}

// Returns the first relationship, in Id order, whose type ends with suffix, or fallback when none
// does.
std::string PartOfType(const std::map<std::string, Relationship>& rels, std::string_view suffix,
                       const std::string& fallback) {
  for (const auto& [id, rel] : rels) {
    if (rel.type.ends_with(suffix)) return rel.target;
  }
  return fallback;
}

}  // namespace

XlsxReader::~XlsxReader() {
  // The archive was opened read only, so it is discarded rather than written back.
  if (archive_ != nullptr) zip_discard(archive_);
}

bool XlsxReader::Open(const std::string& path, std::string* error) {
  int code = 0;
  archive_ = zip_open(path.c_str(), ZIP_RDONLY, &code);
  if (archive_ == nullptr) {
    *error = "不是有效的xlsx工作簿";
    return false;
  }
  return ReadWorkbook(error);
}

bool XlsxReader::ReadWorkbook(std::string* error) {
  const std::string workbookPart =
      PartOfType(ReadRelationships(archive_, ""), "/officeDocument", "xl/workbook.xml");
  std::string text;
  pugi::xml_document doc;
  if (!ReadZipPart(archive_, workbookPart, &text) ||
      !doc.load_buffer(text.data(), text.size(), kParseFlags, pugi::encoding_utf8)) {
    *error = "工作簿内容无法读取";
    return false;
  }
  const auto rels = ReadRelationships(archive_, workbookPart);
  const pugi::xml_node workbook = doc.document_element();
  // A missing workbookPr or date1904 reads as false, which means 1900-based serials.
  date1904_ = IsTrue(Attribute(Child(workbook, "workbookPr"), "date1904").value());
  for (pugi::xml_node sheet : Child(workbook, "sheets").children()) {
    if (LocalName(sheet.name()) != "sheet") continue;
    // A sheet is linked to its part through its relationship id (r:id, found by local name). A
    // sheet whose id has no relationship is left out, keeping names and parts aligned.
    const auto rel = rels.find(Attribute(sheet, "id").value());
    if (rel == rels.end()) continue;
    sheetNames_.push_back(sheet.attribute("name").value());
    sheetParts_.push_back(rel->second.target);
  }
  if (sheetParts_.empty()) {
    *error = "工作簿中没有工作表";
    return false;
  }
  const std::string dir = DirectoryOf(workbookPart);
  // Each part falls back to its usual name in the workbook's folder when no relationship names it.
  // Styles that cannot be read leave dateStyles_ empty.
  sharedStringsPart_ = PartOfType(rels, "/sharedStrings", dir + "sharedStrings.xml");
  ReadStyles(PartOfType(rels, "/styles", dir + "styles.xml"));
  return true;
}

void XlsxReader::ReadStyles(const std::string& partName) {
  std::string text;
  pugi::xml_document doc;
  if (!ReadZipPart(archive_, partName, &text) ||
      !doc.load_buffer(text.data(), text.size(), kParseFlags, pugi::encoding_utf8)) {
    return;
  }
  const pugi::xml_node styles = doc.document_element();
  // Custom number formats by id, each with whether its format code is a date. A custom id
  // overrides the built-in meaning of the same id.
  std::map<int, bool> customIsDate;
  for (pugi::xml_node format : Child(styles, "numFmts").children()) {
    if (LocalName(format.name()) != "numFmt") continue;
    customIsDate[format.attribute("numFmtId").as_int()] =
        IsDateFormatCode(format.attribute("formatCode").value());
  }
  for (pugi::xml_node xf : Child(styles, "cellXfs").children()) {
    if (LocalName(xf.name()) != "xf") continue;
    const int id = xf.attribute("numFmtId").as_int();
    const auto custom = customIsDate.find(id);
    // dateStyles_ is indexed by position among the xf entries, which is the style index a cell's s
    // attribute carries.
    dateStyles_.push_back(custom != customIsDate.end() ? custom->second : IsDateFormatId(id));
  }
}

bool XlsxReader::ReadSharedStrings(std::string* error) {
  // Marked before reading, so even a failed read is not tried again by a later ReadSheet.
  sharedStringsRead_ = true;
  ZipXmlStream stream(archive_, sharedStringsPart_);
  if (!stream.IsOpen()) return true;  // a workbook without shared strings
  std::string element;
  pugi::xml_document doc;
  while (stream.Next("si", &element)) {
    // Each <si> is parsed in place in element's buffer, and StringItemText copies the text out
    // before the next element replaces it. Every <si> pushes one entry, so indices stay in step
    // with the part.
    doc.load_buffer_inplace(element.data(), element.size(), kParseFlags, pugi::encoding_utf8);
    sharedStrings_.push_back(StringItemText(doc.document_element()));
  }
  if (stream.Failed()) {
    *error = "共享字符串无法读取";
    return false;
  }
  return true;
}

bool XlsxReader::ReadSheet(int index, SheetCells* cells, std::string* error) {
  if (index < 0 || static_cast<std::size_t>(index) >= sheetParts_.size()) {
    *error = "工作表不存在";
    return false;
  }
  // Shared strings are loaded on the first sheet read only.
  if (!sharedStringsRead_ && !ReadSharedStrings(error)) return false;
  ZipXmlStream stream(archive_, sheetParts_[index]);
  if (!stream.IsOpen()) {
    *error = "工作表无法读取";
    return false;
  }
  std::string element;
  pugi::xml_document doc;
  // Starting at -1 makes a first <row> without r row 0.
  int row = -1;
  while (stream.Next("row", &element)) {
    if (!doc.load_buffer_inplace(element.data(), element.size(), kParseFlags,
                                 pugi::encoding_utf8)) {
      *error = "工作表内容无法读取";
      return false;
    }
    const pugi::xml_node rowNode = doc.document_element();
    // r is one-based. A missing or non-positive r counts on from the previous row.
    const int given = rowNode.attribute("r").as_int(0);
    row = given > 0 ? given - 1 : row + 1;
    // Columns work the same way: a cell whose r does not parse takes the column after the previous
    // cell. The row parsed from r goes to refRow and is not used, so the <row> element's number
    // wins.
    int col = -1;
    for (pugi::xml_node cell : rowNode.children()) {
      if (cell.type() != pugi::node_element || LocalName(cell.name()) != "c") continue;
      int refRow = row;
      if (!ParseCellRef(cell.attribute("r").value(), &refRow, &col)) ++col;
      const std::string_view type = cell.attribute("t").value();
      const pugi::xml_node value = Child(cell, "v");
      // Inline strings carry their text in <is>, not in <v>.
      if (type == "inlineStr") {
        const pugi::xml_node item = Child(cell, "is");
        if (item) cells->Set(row, col, StringItemText(item));
        continue;
      }
      // A cell with no <v> is left unset.
      if (!value) continue;
      const std::string_view raw = value.child_value();
      if (type == "s") {
        // A shared-string index that is malformed or out of range gives an empty cell.
        std::size_t i = 0;
        const auto [end, ec] = std::from_chars(raw.data(), raw.data() + raw.size(), i);
        const bool known = ec == std::errc() && i < sharedStrings_.size();
        cells->Set(row, col, known ? sharedStrings_[i] : std::string());
      } else if (type == "str") {
        cells->Set(row, col, DecodeCellEscapes(raw));
      } else if (type == "b") {
        cells->Set(row, col, BoolCellText(raw == "1"));
      } else if (type == "e") {
        cells->Set(row, col, std::string());
      } else if (type == "d") {
        DateTimeParts date;
        // An ISO date that does not parse is kept as written.
        cells->Set(row, col, ParseIsoDateTime(raw, &date) ? DateCellText(date) : std::string(raw));
      } else {
        double number = 0;
        const auto [end, ec] = std::from_chars(raw.data(), raw.data() + raw.size(), number);
        // A numeric cell whose value is not a number is kept as written.
        if (ec != std::errc()) {
          cells->Set(row, col, std::string(raw));
          continue;
        }
        const std::size_t style = cell.attribute("s").as_uint(0);
        // A style index past the cellXfs entries, as when no styles were read, counts as not a
        // date.
        const bool isDate = style < dateStyles_.size() && dateStyles_[style];
        // Serials outside 0 .. 9999-12-31 have no date form; they read as numbers.
        cells->Set(row, col,
                   isDate && number >= 0 && number < 2958466
                       ? DateCellText(UnpackSerialDate(number, date1904_))
                       : NumberCellText(number));
      }
    }
  }
  // Next returns false both at the end of the part and on errors, and Failed tells the two apart
  // here.
  if (stream.Failed()) {
    *error = "工作表无法读取";
    return false;
  }
  return true;
}

}  // namespace velquo
