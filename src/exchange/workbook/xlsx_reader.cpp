/*
 * Reads .xlsx workbooks from their zip package through streamed XML handlers. Open reads the
 * workbook once. The package relationships locate the workbook part, whose sheet list is paired
 * with the workbook's own relationships to find each sheet's part, and the styles part gives a
 * date flag per cell format. ReadSheet parses one sheet part into SheetCells with
 * XlsxSheetHandler, which records shared-string references. A second streamed pass over the shared
 * strings part then fills those cells. Each handler tracks element depth itself, so only elements
 * at the expected depth under the expected SpreadsheetML parents are read.
 */
#include "exchange/workbook/xlsx_reader.h"

#include <zip.h>

#include <algorithm>
#include <charconv>
#include <map>
#include <string_view>

#include "exchange/workbook/cell_escape.h"
#include "exchange/workbook/cell_text.h"
#include "exchange/workbook/xlsx_string_item.h"
#include "exchange/workbook/xml_part_reader.h"

namespace velquo {

namespace {

// Only Relationship elements in this namespace are taken.
constexpr std::string_view kPackageRelationships =
    "http://schemas.openxmlformats.org/package/2006/relationships";

bool IsTrue(std::string_view value) {
  // Any value other than these two, including "0" and "false", reads as false.
  return value == "1" || value == "true";
}

int IntOr(const char* text, int fallback) {
  if (text == nullptr) return fallback;
  const std::string_view value(text);
  int result = 0;
  const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), result);
  // The whole text must parse. "12" gives 12, while "12a", "", an out-of-range number or a missing
  // attribute gives the fallback.
  return ec == std::errc() && end == value.data() + value.size() ? result : fallback;
}

std::string DirectoryOf(const std::string& part) {
  // The trailing slash is kept so a name can be appended. "xl/workbook.xml" gives "xl/", while
  // "workbook.xml" and "" give "".
  const std::size_t slash = part.rfind('/');
  return slash == std::string::npos ? std::string() : part.substr(0, slash + 1);
}

// A relationship target relative to the part's folder ("worksheets/sheet1.xml") or absolute
// within the package ("/xl/worksheets/sheet1.xml").
std::string ResolveTarget(const std::string& baseDir, std::string_view target) {
  if (target.starts_with('/')) return std::string(target.substr(1));
  std::string dir = baseDir;
  // Each "../" drops the last folder of dir. With dir "xl/worksheets/" and target "../styles.xml",
  // the result is "xl/styles.xml". At the package root, extra "../" are simply dropped.
  while (target.starts_with("../")) {
    target.remove_prefix(3);
    if (!dir.empty()) dir.erase(DirectoryOf(dir.substr(0, dir.size() - 1)).size());
  }
  return dir + std::string(target);
}

// Why a part could not be read, for a message that starts with what the part is.
std::string PartFailure(XmlPartStatus status, const std::string& detail) {
  // Every status but TooLarge is worded as damage; callers deal with Read and Missing before
  // calling this.
  return status == XmlPartStatus::TooLarge ? "过大（" + detail + "）" : "已损坏：" + detail;
}

// A handler that follows the element depth and reads nothing else.
class DepthHandler : public XmlPartHandler {
 public:
  bool EndElement(std::string_view, std::string_view) override {
    // Balanced only if subclasses call Enter in each StartElement, so depth_ stays the count of
    // open elements.
    --depth_;
    return true;
  }
  bool Text(std::string_view) override { return true; }

 protected:
  // The depth of the element starting, 1 for the root; call once per StartElement.
  int Enter() { return ++depth_; }
  int depth_ = 0;
};

struct Relationship {
  std::string type;
  std::string target;
};

class RelationshipsHandler : public DepthHandler {
 public:
  RelationshipsHandler(std::string dir, std::map<std::string, Relationship>* rels)
      : dir_(std::move(dir)), rels_(rels) {}
  bool StartElement(std::string_view uri, std::string_view local,
                    const char** attributes) override {
    // Depth 2 means a child of the root. An element missing Id, Type or Target is skipped, and a
    // repeated Id keeps the last one.
    if (Enter() == 2 && uri == kPackageRelationships && local == "Relationship") {
      const char* id = Attribute(attributes, {}, "Id");
      const char* type = Attribute(attributes, {}, "Type");
      const char* target = Attribute(attributes, {}, "Target");
      if (id != nullptr && type != nullptr && target != nullptr) {
        (*rels_)[id] = {type, ResolveTarget(dir_, target)};
      }
    }
    return true;
  }

 private:
  std::string dir_;
  std::map<std::string, Relationship>* rels_;
};

// The relationships of `part`; none when it has no relationships part. False with a reason
// when that part is damaged.
bool ReadRelationships(zip_t* archive, const std::string& part,
                       std::map<std::string, Relationship>* rels, std::string* error) {
  const std::string dir = DirectoryOf(part);
  // Part "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels". The package itself, part "", gives
  // "_rels/.rels".
  const std::string relsPart = dir + "_rels/" + part.substr(dir.size()) + ".rels";
  RelationshipsHandler handler(dir, rels);
  std::string detail;
  const XmlPartStatus status = ReadXmlPart(archive, relsPart, handler, &detail, kMaxXmlMarkup);
  // A missing relationships part is no error; the map stays as it was and callers fall back to
  // default part names.
  if (status == XmlPartStatus::Read || status == XmlPartStatus::Missing) return true;
  *error = "工作簿的关系部件" + PartFailure(status, detail);
  return false;
}

std::string PartOfType(const std::map<std::string, Relationship>& rels, std::string_view suffix,
                       const std::string& fallback) {
  // Only the end of the type is compared. The map is ordered by Id, so with several matches the
  // smallest Id wins.
  for (const auto& [id, rel] : rels) {
    if (rel.type.ends_with(suffix)) return rel.target;
  }
  return fallback;
}

class WorkbookHandler : public DepthHandler {
 public:
  bool StartElement(std::string_view uri, std::string_view local,
                    const char** attributes) override {
    const int depth = Enter();
    const bool main = IsSpreadsheetMl(uri);
    if (depth == 1) {
      // Each flag is reset whenever its depth is entered again, so sheet elements count only while
      // inside a sheets element of a workbook root.
      inWorkbook_ = main && local == "workbook";
    } else if (depth == 2) {
      inSheets_ = inWorkbook_ && main && local == "sheets";
      if (inWorkbook_ && main && local == "workbookPr") {
        const char* date1904 = Attribute(attributes, {}, "date1904");
        // A workbookPr without the attribute sets the flag back to false.
        date1904_ = date1904 != nullptr && IsTrue(date1904);
      }
    } else if (depth == 3 && inSheets_ && main && local == "sheet") {
      const char* name = Attribute(attributes, {}, "name");
      const char* id = RelationshipId(attributes);
      // A sheet without a name or relationship id is still kept, with empty strings. This keeps
      // names and relIds aligned, and ReadSheet can report the missing part.
      names.push_back(name != nullptr ? name : "");
      relIds.push_back(id != nullptr ? id : "");
    }
    return true;
  }

  bool Date1904() const { return date1904_; }
  std::vector<std::string> names;
  std::vector<std::string> relIds;

 private:
  bool inWorkbook_ = false;
  bool inSheets_ = false;
  bool date1904_ = false;
};

// Only the number formats and the cell formats' date flags are kept, and no more of them than
// a workbook can define.
class StylesHandler : public DepthHandler {
 public:
  explicit StylesHandler(std::vector<bool>* dateStyles) : dateStyles_(dateStyles) {}

  bool StartElement(std::string_view uri, std::string_view local,
                    const char** attributes) override {
    constexpr std::size_t kMaxStyles = 65536;
    const int depth = Enter();
    const bool main = IsSpreadsheetMl(uri);
    if (depth == 1) {
      inStyles_ = main && local == "styleSheet";
    } else if (depth == 2) {
      // The depth-2 element name tells which container the depth-3 elements belong to; outside a
      // styleSheet root it is empty, so nothing is read.
      container_ = inStyles_ && main ? std::string(local) : std::string();
    } else if (depth == 3 && main && container_ == "numFmts" && local == "numFmt" &&
               customIsDate_.size() < kMaxStyles) {
      const char* code = Attribute(attributes, {}, "formatCode");
      // A numFmt without a parseable id is filed under -1, and a repeated id replaces the earlier
      // entry.
      customIsDate_[IntOr(Attribute(attributes, {}, "numFmtId"), -1)] =
          code != nullptr && IsDateFormatCode(code);
    } else if (depth == 3 && main && container_ == "cellXfs" && local == "xf" &&
               dateStyles_->size() < kMaxStyles) {
      // An xf without numFmtId counts as format 0. Lookup happens as each xf is seen, so only
      // numFmts earlier in the part apply. Each xf pushes one flag, keeping dateStyles_ indexed by
      // cell format position.
      const int id = IntOr(Attribute(attributes, {}, "numFmtId"), 0);
      const auto custom = customIsDate_.find(id);
      dateStyles_->push_back(custom != customIsDate_.end() ? custom->second : IsDateFormatId(id));
    }
    return true;
  }

 private:
  std::vector<bool>* dateStyles_;
  std::map<int, bool> customIsDate_;
  bool inStyles_ = false;
  std::string container_;
};

// Hands the strings of the shared string part to the cells that name them, in one pass.
class SharedStringsHandler : public XmlPartHandler {
 public:
  SharedStringsHandler(const std::vector<SharedStringRefs::Ref>& refs, SheetCells* cells)
      : refs_(refs), cells_(cells) {}

  bool StartElement(std::string_view uri, std::string_view local, const char**) override {
    ++depth_;
    // Inside an si, every nested element goes to the item whatever its depth. depth_ still counts,
    // so the table and its items are recognised only at depths 1 and 2.
    if (inItem_) {
      item_.Start(uri, local);
    } else if (depth_ == 1) {
      inTable_ = IsSpreadsheetMl(uri) && local == "sst";
    } else if (depth_ == 2 && inTable_ && IsSpreadsheetMl(uri) && local == "si") {
      inItem_ = true;
      item_.Begin();
    }
    return true;
  }

  bool EndElement(std::string_view, std::string_view) override {
    --depth_;
    if (!inItem_) return true;
    // A positive item depth means a nested element is closing; at 0 the si itself closes.
    if (item_.Depth() > 0) {
      item_.End();
      return true;
    }
    inItem_ = false;
    return EndItem();
  }

  bool Text(std::string_view text) override {
    // Text outside an item is ignored. A false from item_.Text stops the parse with a size error.
    if (!inItem_ || item_.Text(text)) return true;
    error_ = Where() + "共享字符串第" + std::to_string(count_ + 1) + "项过大";
    return false;
  }

  std::size_t Count() const { return count_; }
  std::size_t Next() const { return next_; }
  const std::string& Error() const { return error_; }
  // The row that names the string being read, for messages.
  std::string Where() const {
    return next_ < refs_.size() && refs_[next_].index == count_ ? RowName(refs_[next_].row) + "的"
                                                                : std::string();
  }

 private:
  bool EndItem() {
    const std::string text = item_.Take();
    // Every item is checked, whether or not a cell names it.
    if (!FitsInCell(text)) {
      error_ = Where() + "共享字符串第" + std::to_string(count_ + 1) + "项超过" +
               std::to_string(kMaxCellChars) + "个字符";
      return false;
    }
    // refs_ is sorted by index, so the cells naming this item are the next run of refs_.
    for (; next_ < refs_.size() && refs_[next_].index == count_; ++next_) {
      if (!cells_->Set(refs_[next_].row, refs_[next_].col, text, &error_)) return false;
    }
    // count_ numbers items from 0 in document order, matching the indexes in refs_.
    ++count_;
    return true;
  }

  const std::vector<SharedStringRefs::Ref>& refs_;
  SheetCells* cells_;
  StringItemText item_;
  int depth_ = 0;
  bool inTable_ = false;
  bool inItem_ = false;
  std::size_t count_ = 0;
  std::size_t next_ = 0;
  std::string error_;
};

}  // namespace

XlsxReader::~XlsxReader() {
  // The archive is only read, so it is discarded without writing.
  if (archive_ != nullptr) zip_discard(archive_);
}

bool XlsxReader::Open(const std::string& path, std::string* error) {
  int code = 0;
  // The libzip error code is not used; any open failure gives the same message.
  archive_ = zip_open(path.c_str(), ZIP_RDONLY, &code);
  if (archive_ == nullptr) {
    *error = "不是有效的xlsx工作簿";
    return false;
  }
  return ReadWorkbook(error);
}

bool XlsxReader::ReadWorkbook(std::string* error) {
  std::map<std::string, Relationship> packageRels;
  // The empty part name means the package root, so this reads "_rels/.rels".
  if (!ReadRelationships(archive_, "", &packageRels, error)) return false;
  // Without an officeDocument relationship, the usual path is tried.
  const std::string workbookPart = PartOfType(packageRels, "/officeDocument", "xl/workbook.xml");
  WorkbookHandler workbook;
  std::string detail;
  const XmlPartStatus status =
      ReadXmlPart(archive_, workbookPart, workbook, &detail, kMaxXmlMarkup);
  // Unlike relationships and styles, a missing workbook part is an error.
  if (status != XmlPartStatus::Read) {
    *error = status == XmlPartStatus::Missing ? "工作簿内容无法读取（缺少" + workbookPart + "）"
                                              : "工作簿内容" + PartFailure(status, detail);
    return false;
  }
  std::map<std::string, Relationship> rels;
  if (!ReadRelationships(archive_, workbookPart, &rels, error)) return false;
  date1904_ = workbook.Date1904();
  if (workbook.names.empty()) {
    *error = "工作簿中没有工作表";
    return false;
  }
  for (std::size_t i = 0; i < workbook.names.size(); ++i) {
    // A sheet whose id is missing from the relationships gets an empty part name. Only that sheet
    // then fails in ReadSheet, naming the id, and the other sheets stay readable.
    const auto rel = rels.find(workbook.relIds[i]);
    sheetNames_.push_back(workbook.names[i]);
    sheetParts_.push_back(rel != rels.end() ? rel->second.target : std::string());
    sheetRelIds_.push_back(workbook.relIds[i]);
  }
  const std::string dir = DirectoryOf(workbookPart);
  // Without relationships for them, shared strings and styles are looked for beside the workbook
  // part.
  sharedStringsPart_ = PartOfType(rels, "/sharedStrings", dir + "sharedStrings.xml");
  return ReadStyles(PartOfType(rels, "/styles", dir + "styles.xml"), error);
}

bool XlsxReader::ReadStyles(const std::string& partName, std::string* error) {
  StylesHandler handler(&dateStyles_);
  std::string detail;
  const XmlPartStatus status = ReadXmlPart(archive_, partName, handler, &detail);
  // A workbook without a styles part reads with no date flags.
  if (status == XmlPartStatus::Read || status == XmlPartStatus::Missing) return true;
  *error = "工作簿的样式" + PartFailure(status, detail);
  return false;
}

bool XlsxReader::ResolveSharedStrings(XlsxSheetHandler& sheet, SheetCells* cells,
                                      std::string* error) {
  if (sheet.refs.Empty()) return true;
  SharedStringsHandler handler(sheet.refs.SortedByIndex(), cells);
  std::string detail;
  const XmlPartStatus status = ReadXmlPart(archive_, sharedStringsPart_, handler, &detail);
  // Stopped means a handler callback returned false, so the handler's own message is used.
  if (status == XmlPartStatus::Stopped) {
    *error = handler.Error();
    return false;
  }
  if (status != XmlPartStatus::Read && status != XmlPartStatus::Missing) {
    *error = handler.Where() + "共享字符串" + PartFailure(status, detail);
    return false;
  }
  *error = sheet.refs.PastTheTable(handler.Next(), handler.Count());
  return error->empty();
}

bool XlsxReader::ReadSheet(int index, SheetCells* cells, std::string* error) {
  if (index < 0 || static_cast<std::size_t>(index) >= sheetParts_.size()) {
    *error = "工作表不存在";
    return false;
  }
  const std::string sheet = "工作表“" + sheetNames_[index] + "”";
  if (sheetParts_[index].empty()) {
    *error = sheet + "在工作簿中没有对应的部件（关系“" + sheetRelIds_[index] + "”缺失）";
    return false;
  }
  // The handler receives the date flags and the date system to format numeric cells.
  XlsxSheetHandler handler(cells, dateStyles_, date1904_);
  std::string detail;
  const XmlPartStatus status = ReadXmlPart(archive_, sheetParts_[index], handler, &detail);
  switch (status) {
    case XmlPartStatus::Read:
      break;
    case XmlPartStatus::Stopped:
      *error = handler.Error();
      return false;
    case XmlPartStatus::Missing:
      *error = sheet + "无法读取（缺少" + sheetParts_[index] + "）";
      return false;
    default:
      *error = sheet + PartFailure(status, detail) + "，读到" + RowName(handler.Row());
      return false;
  }
  // A part that parses but has no worksheet root is refused.
  if (!handler.SawWorksheet()) {
    *error = sheet + "的部件" + sheetParts_[index] + "不是工作表";
    return false;
  }
  // Shared strings are resolved only after the whole sheet is read, since the references must all
  // be gathered and sorted first.
  return ResolveSharedStrings(handler, cells, error);
}

}  // namespace velquo
