#include "exchange/workbook/xlsx_reader.h"

#include <zip.h>

#include <algorithm>
#include <charconv>
#include <map>
#include <optional>
#include <pugixml.hpp>
#include <string_view>

#include "exchange/workbook/cell_escape.h"
#include "exchange/workbook/cell_text.h"
#include "exchange/workbook/zip_xml_stream.h"

namespace velquo {

namespace {

// Line breaks stay as written (CR LF kept); whitespace-only texts are kept.
constexpr unsigned kParseFlags = (pugi::parse_default & ~pugi::parse_eol) | pugi::parse_ws_pcdata;

std::string_view LocalName(const char* name) {
  std::string_view qname(name);
  const std::size_t colon = qname.find(':');
  return colon == std::string_view::npos ? qname : qname.substr(colon + 1);
}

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
  return DecodeCellEscapes(text);
}

// A one-based row number "1" .. "1048576" as a zero-based row.
bool ParseRowNumber(std::string_view text, int* row) {
  long long value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < 1 ||
      value > SheetCells::kMaxRows) {
    return false;
  }
  *row = static_cast<int>(value - 1);
  return true;
}

// "BC12" gives column 54 and row 11 (zero-based); false unless the reference is one to
// three capital letters and a row number, inside a worksheet's limits.
bool ParseCellRef(std::string_view ref, int* row, int* col) {
  std::size_t i = 0;
  int c = 0;
  while (i < ref.size() && i < 3 && ref[i] >= 'A' && ref[i] <= 'Z') {
    c = c * 26 + (ref[i] - 'A' + 1);
    ++i;
  }
  int r = 0;
  if (i == 0 || !ParseRowNumber(ref.substr(i), &r) || c > SheetCells::kMaxCols) {
    return false;
  }
  *row = r;
  *col = c - 1;
  return true;
}

// A piece of the input for a message, cut short.
std::string Quoted(std::string_view text) {
  constexpr std::size_t kShown = 24;
  return "“" + std::string(text.substr(0, kShown)) + (text.size() > kShown ? "…" : "") + "”";
}

std::string DirectoryOf(const std::string& part) {
  const std::size_t slash = part.rfind('/');
  return slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
}

// A relationship target relative to the part's folder ("worksheets/sheet1.xml") or absolute
// within the package ("/xl/worksheets/sheet1.xml").
std::string ResolveTarget(const std::string& baseDir, std::string_view target) {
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
  const std::string relsPart = dir + "_rels/" + part.substr(dir.size()) + ".rels";
  pugi::xml_document doc;
  if (!ReadZipPart(archive, relsPart, &text) ||
      !doc.load_buffer(text.data(), text.size(), kParseFlags, pugi::encoding_utf8)) {
    return result;
  }
  for (pugi::xml_node rel : doc.document_element().children()) {
    if (LocalName(rel.name()) != "Relationship") continue;
    result[rel.attribute("Id").value()] = {rel.attribute("Type").value(),
                                           ResolveTarget(dir, rel.attribute("Target").value())};
  }
  return result;
}

std::string PartOfType(const std::map<std::string, Relationship>& rels, std::string_view suffix,
                       const std::string& fallback) {
  for (const auto& [id, rel] : rels) {
    if (rel.type.ends_with(suffix)) return rel.target;
  }
  return fallback;
}

}  // namespace

XlsxReader::~XlsxReader() {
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
  date1904_ = IsTrue(Attribute(Child(workbook, "workbookPr"), "date1904").value());
  for (pugi::xml_node sheet : Child(workbook, "sheets").children()) {
    if (LocalName(sheet.name()) != "sheet") continue;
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
  sharedStringsPart_ = PartOfType(rels, "/sharedStrings", dir + "sharedStrings.xml");
  ReadStyles(PartOfType(rels, "/styles", dir + "styles.xml"));
  return true;
}

void XlsxReader::ReadStyles(const std::string& partName) {
  // Streamed: only the number formats and the cell formats' date flags are kept, and no more
  // of them than a workbook can define.
  constexpr std::size_t kMaxStyles = 65536;
  static constexpr ZipXmlStream::Pick kPicks[] = {
      {"numFmt", false}, {"cellStyleXfs", false}, {"cellXfs", false}, {"xf", false}};
  ZipXmlStream stream(archive_, partName);
  std::map<int, bool> customIsDate;
  bool inCellXfs = false;
  std::string element;
  std::size_t picked = 0;
  pugi::xml_document doc;
  while (stream.Next(kPicks, &element, &picked)) {
    if (!doc.load_buffer_inplace(element.data(), element.size(), kParseFlags,
                                 pugi::encoding_utf8)) {
      continue;
    }
    const pugi::xml_node node = doc.document_element();
    if (picked == 0 && customIsDate.size() < kMaxStyles) {
      customIsDate[node.attribute("numFmtId").as_int()] =
          IsDateFormatCode(node.attribute("formatCode").value());
    } else if (picked == 1 || picked == 2) {
      inCellXfs = picked == 2;
    } else if (picked == 3 && inCellXfs && dateStyles_.size() < kMaxStyles) {
      const int id = node.attribute("numFmtId").as_int();
      const auto custom = customIsDate.find(id);
      dateStyles_.push_back(custom != customIsDate.end() ? custom->second : IsDateFormatId(id));
    }
  }
}

bool XlsxReader::ResolveSharedStrings(std::vector<SharedRef>* refs, const SharedRef& otherMax,
                                      std::string* error) {
  if (refs->empty() && otherMax.row < 0) return true;
  std::stable_sort(refs->begin(), refs->end(),
                   [](const SharedRef& a, const SharedRef& b) { return a.index < b.index; });
  static constexpr ZipXmlStream::Pick kPicks[] = {{"si", true}};
  ZipXmlStream stream(archive_, sharedStringsPart_);
  std::string element;
  std::size_t picked = 0;
  std::size_t count = 0;
  std::size_t next = 0;
  pugi::xml_document doc;
  const auto where = [&](std::size_t i) {
    return next < refs->size() && (*refs)[next].index == i ? RowName((*refs)[next].row) + "的"
                                                           : std::string();
  };
  while (stream.Next(kPicks, &element, &picked)) {
    if (!doc.load_buffer_inplace(element.data(), element.size(), kParseFlags,
                                 pugi::encoding_utf8)) {
      *error = "共享字符串第" + std::to_string(count + 1) + "项无法读取";
      return false;
    }
    std::string text = StringItemText(doc.document_element());
    if (!FitsInCell(text)) {
      *error = where(count) + "共享字符串第" + std::to_string(count + 1) + "项超过" +
               std::to_string(kMaxCellChars) + "个字符";
      return false;
    }
    for (; next < refs->size() && (*refs)[next].index == count; ++next) (*refs)[next].text = text;
    ++count;
  }
  if (stream.Failed()) {
    *error = where(count) + "共享字符串第" + std::to_string(count + 1) + "项" +
             (stream.TooLarge() ? "过大" : "无法读取");
    return false;
  }
  const SharedRef* beyond = next < refs->size() ? &(*refs)[next] : nullptr;
  if (otherMax.row >= 0 && otherMax.index >= count &&
      (beyond == nullptr || otherMax.index > beyond->index)) {
    beyond = &otherMax;
  }
  if (beyond != nullptr) {
    *error = RowName(beyond->row) + "的共享字符串编号" + std::to_string(beyond->index) +
             "超出范围（共有" + std::to_string(count) + "项）";
    return false;
  }
  std::sort(refs->begin(), refs->end(), [](const SharedRef& a, const SharedRef& b) {
    return a.row != b.row ? a.row < b.row : a.col < b.col;
  });
  return true;
}

bool XlsxReader::ReadSheet(int index, SheetCells* cells, std::string* error) {
  if (index < 0 || static_cast<std::size_t>(index) >= sheetParts_.size()) {
    *error = "工作表不存在";
    return false;
  }
  ZipXmlStream stream(archive_, sheetParts_[index]);
  if (!stream.IsOpen()) {
    *error = "工作表无法读取";
    return false;
  }
  static constexpr ZipXmlStream::Pick kPicks[] = {{"row", false}, {"c", true}};
  std::vector<SharedRef> refs;
  SharedRef otherMax{-1, 0, 0, {}};  // the highest shared string of a column not kept
  std::string element;
  std::size_t picked = 0;
  pugi::xml_document doc;
  int row = -1;
  int col = -1;
  while (stream.Next(kPicks, &element, &picked)) {
    if (!doc.load_buffer_inplace(element.data(), element.size(), kParseFlags,
                                 pugi::encoding_utf8)) {
      *error = "工作表内容无法读取（" + RowName(std::max(row, 0)) + "）";
      return false;
    }
    const pugi::xml_node node = doc.document_element();
    if (picked == 0) {
      const pugi::xml_attribute given = node.attribute("r");
      if (given ? !ParseRowNumber(given.value(), &row) : row + 1 >= SheetCells::kMaxRows) {
        *error = "行号" + Quoted(given ? given.value() : std::to_string(row + 2)) +
                 "超出工作表的范围（1至" + std::to_string(SheetCells::kMaxRows) + "）";
        return false;
      }
      if (!given) ++row;
      col = -1;
      continue;
    }
    if (row < 0) {
      *error = "工作表中有不在任何行里的单元格";
      return false;
    }
    if (const pugi::xml_attribute ref = node.attribute("r")) {
      int refRow = 0;
      if (!ParseCellRef(ref.value(), &refRow, &col)) {
        *error = RowName(row) + "的单元格引用" + Quoted(ref.value()) + "无效";
        return false;
      }
      if (refRow != row) {
        *error = RowName(row) + "中的单元格" + Quoted(ref.value()) + "不属于这一行";
        return false;
      }
    } else if (++col >= SheetCells::kMaxCols) {
      *error = RowName(row) + "的单元格超出工作表的" + std::to_string(SheetCells::kMaxCols) + "列";
      return false;
    }
    const std::string_view type = node.attribute("t").value();
    if (type == "s") {
      const std::string_view raw = Child(node, "v").child_value();
      std::size_t i = 0;
      const auto [end, ec] = std::from_chars(raw.data(), raw.data() + raw.size(), i);
      if (ec != std::errc() || end != raw.data() + raw.size()) {
        *error = RowName(row) + "的共享字符串编号" + Quoted(raw) + "无效";
        return false;
      }
      if (col < cells->KeptCols()) {
        refs.push_back({row, col, i, {}});
      } else {
        cells->SetOther(row, col);
        if (otherMax.row < 0 || i > otherMax.index) otherMax = {row, col, i, {}};
      }
      continue;
    }
    std::optional<std::string> text = CellText(node, type);
    if (text && !cells->Set(row, col, std::move(*text))) {
      *error = RowName(row) + "的单元格文字超过" + std::to_string(kMaxCellChars) + "个字符";
      return false;
    }
  }
  if (stream.Failed()) {
    *error = stream.TooLarge() ? RowName(std::max(row, 0)) + "的单元格过大" : "工作表无法读取";
    return false;
  }
  if (!ResolveSharedStrings(&refs, otherMax, error)) return false;
  for (SharedRef& ref : refs) cells->Set(ref.row, ref.col, std::move(ref.text));
  return true;
}

std::optional<std::string> XlsxReader::CellText(pugi::xml_node cell, std::string_view type) const {
  if (type == "inlineStr") {
    const pugi::xml_node item = Child(cell, "is");
    return item ? std::optional(StringItemText(item)) : std::nullopt;
  }
  const pugi::xml_node value = Child(cell, "v");
  if (!value) return std::nullopt;
  const std::string_view raw = value.child_value();
  if (type == "str") return DecodeCellEscapes(raw);
  if (type == "b") return BoolCellText(raw == "1");
  if (type == "e") return std::string();
  if (type == "d") {
    DateTimeParts date;
    return ParseIsoDateTime(raw, &date) ? DateCellText(date) : std::string(raw);
  }
  double number = 0;
  const auto [end, ec] = std::from_chars(raw.data(), raw.data() + raw.size(), number);
  if (ec != std::errc()) return std::string(raw);
  const std::size_t style = cell.attribute("s").as_uint(0);
  return NumberOrDateCellText(number, style < dateStyles_.size() && dateStyles_[style], date1904_);
}

}  // namespace velquo
