/*
 * Turns the parse events of one worksheet part into cell texts. StartElement keeps a stack of the
 * SpreadsheetML levels being read and a depth counter for any element off that path, so the text
 * and ends of skipped elements are ignored; inside an inline string the events go to a
 * StringItemText instead. Rows and cells take their position from their r attribute or follow the
 * previous one. EndCell turns the collected value into text by the cell's type and stores it, or
 * records a shared-string index in refs for a later pass; a failure stores its message in error_
 * and returns false.
 */
#include "exchange/workbook/xlsx_sheet.h"

#include <charconv>
#include <cmath>
#include <optional>

#include "exchange/workbook/cell_escape.h"
#include "exchange/workbook/cell_text.h"

namespace velquo {

namespace {

// Strips the XML whitespace characters from both ends; a text of only whitespace gives an empty
// view.
std::string_view TrimXmlSpace(std::string_view text) {
  constexpr std::string_view kSpace = " \t\r\n";
  const std::size_t first = text.find_first_not_of(kSpace);
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(kSpace) - first + 1);
}

// A number written whole: "0x10" or "12abc" is no number.
template <typename T>
bool ParseWhole(std::string_view text, T* value) {
  // Surrounding whitespace is allowed, but from_chars takes no '+' sign or base prefix and must
  // consume every remaining character; for a double it also accepts "inf" and "nan", which EndCell
  // refuses separately.
  text = TrimXmlSpace(text);
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *value);
  return ec == std::errc() && end == text.data() + text.size() && !text.empty();
}

// A one-based row number "1" .. "1048576" as a zero-based row.
bool ParseRowNumber(std::string_view text, int* row) {
  long long value = 0;
  // Parsed as long long so that a negative number is refused by the range test, and "0" as well.
  if (!ParseWhole(text, &value) || value < 1 || value > SheetCells::kMaxRows) return false;
  *row = static_cast<int>(value - 1);
  return true;
}

// "BC12" gives column 54 and row 11 (zero-based); false unless the reference is one to
// three capital letters and a row number, inside a worksheet's limits.
bool ParseCellRef(std::string_view ref, int* row, int* col) {
  std::size_t i = 0;
  int c = 0;
  // At most three letters are read, so "ABCD1" leaves "D1" for the row and fails; letters count
  // from 1 (A=1, Z=26), so "BC" gives 2*26+3 = 55.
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
  // Keeps the first 24 bytes and appends the ellipsis only when more follow.
  return "“" + std::string(text.substr(0, kShown)) + (text.size() > kShown ? "…" : "") + "”";
}

// The attribute named `local` that carries no namespace, as the r, t and s attributes of rows and
// cells do.
const char* Unprefixed(const char** attributes, std::string_view local) {
  return Attribute(attributes, {}, local);
}

}  // namespace

bool XlsxSheetHandler::Fail(std::string error) {
  error_ = std::move(error);
  return false;
}

bool XlsxSheetHandler::StartElement(std::string_view uri, std::string_view local,
                                    const char** attributes) {
  // Inside a skipped element every child only deepens the count, so the matching end is known.
  if (skipped_ > 0) {
    ++skipped_;
    return true;
  }
  const std::optional<Level> parent =
      levels_.empty() ? std::nullopt : std::optional(levels_.back());
  // Children of an inline string go to the item without a level of their own; Item stays on top of
  // levels_ until the <is> itself ends.
  if (parent == Level::Item) {
    item_.Start(uri, local);
    return true;
  }
  const bool main = IsSpreadsheetMl(uri);
  std::optional<Level> level;
  if (!main) {
    // elements of other namespaces are skipped whole
  } else if (!parent && local == "worksheet") {
    level = Level::Worksheet;
    sawWorksheet_ = true;
  } else if (parent == Level::Worksheet && local == "sheetData") {
    level = Level::SheetData;
  } else if (parent == Level::SheetData && local == "row") {
    if (!StartRow(attributes)) return false;
    level = Level::Row;
  } else if (parent == Level::Row && local == "c") {
    if (!StartCell(attributes)) return false;
    level = Level::Cell;
  } else if (parent == Level::Cell && local == "v") {
    hasValue_ = true;
    value_.clear();
    level = Level::Value;
  } else if (parent == Level::Cell && local == "is") {
    hasItem_ = true;
    item_.Begin();
    level = Level::Item;
  }
  if (level) {
    levels_.push_back(*level);
  } else {
    // Anything unexpected, from another namespace or out of place, starts a skip that ignores its
    // whole subtree.
    skipped_ = 1;
  }
  return true;
}

bool XlsxSheetHandler::EndElement(std::string_view, std::string_view) {
  if (skipped_ > 0) {
    --skipped_;
    return true;
  }
  // While the item reports a depth above 0, this end closes an element inside <is>, not <is>
  // itself.
  if (levels_.back() == Level::Item && item_.Depth() > 0) {
    item_.End();
    return true;
  }
  const Level level = levels_.back();
  levels_.pop_back();
  // Only the end of a cell produces output; other levels just pop.
  return level != Level::Cell || EndCell();
}

bool XlsxSheetHandler::Text(std::string_view text) {
  if (skipped_ > 0 || levels_.empty()) return true;
  if (levels_.back() == Level::Item) {
    return item_.Text(text) || Fail(RowName(Row()) + "的单元格过大");
  }
  if (levels_.back() != Level::Value) return true;
  // The parser may deliver one text in several pieces, so the value is appended, with a cap on its
  // total length.
  if (value_.size() + text.size() > kMaxXmlMarkup) return Fail(RowName(Row()) + "的单元格过大");
  value_ += text;
  return true;
}

bool XlsxSheetHandler::StartRow(const char** attributes) {
  const char* given = Unprefixed(attributes, "r");
  // Without r the row follows the previous one: row_ starts at -1, so the first such row is 0;
  // after the last row (1048575) the next would be 1048576, which is refused and reported
  // one-based as 1048577.
  if (given != nullptr ? !ParseRowNumber(given, &row_) : row_ + 1 >= SheetCells::kMaxRows) {
    return Fail("行号" + Quoted(given != nullptr ? given : std::to_string(row_ + 2)) +
                "超出工作表的范围（1至" + std::to_string(SheetCells::kMaxRows) + "）");
  }
  if (given == nullptr) ++row_;
  // -1 so that a first cell without r lands in column 0.
  col_ = -1;
  return true;
}

bool XlsxSheetHandler::StartCell(const char** attributes) {
  if (const char* ref = Unprefixed(attributes, "r")) {
    int refRow = 0;
    if (!ParseCellRef(ref, &refRow, &col_)) {
      return Fail(RowName(row_) + "的单元格引用" + Quoted(ref) + "无效");
    }
    // A reference may skip columns but must stay in the row it sits in.
    if (refRow != row_) return Fail(RowName(row_) + "中的单元格" + Quoted(ref) + "不属于这一行");
  } else if (++col_ >= SheetCells::kMaxCols) {
    return Fail(RowName(row_) + "的单元格超出工作表的" + std::to_string(SheetCells::kMaxCols) +
                "列");
  }
  const char* type = Unprefixed(attributes, "t");
  // A cell without t is read as the numeric type n.
  type_ = type != nullptr ? type : "n";
  const char* style = Unprefixed(attributes, "s");
  style_ = 0;
  if (style != nullptr && !ParseWhole(std::string_view(style), &style_)) {
    return Fail(RowName(row_) + "的单元格样式编号" + Quoted(style) + "无效");
  }
  hasValue_ = hasItem_ = false;
  value_.clear();
  return true;
}

bool XlsxSheetHandler::EndCell() {
  // Shared strings are only indexed here and collected in refs, to be resolved in one later pass
  // over the shared strings.
  if (type_ == "s") {
    std::size_t index = 0;
    if (!ParseWhole(std::string_view(value_), &index)) {
      return Fail(RowName(row_) + "的共享字符串编号" + Quoted(value_) + "无效");
    }
    refs.Add(cells_, row_, col_, index);
    return true;
  }
  std::string text;
  if (type_ == "inlineStr") {
    // A cell with no <is>, or for the types below no <v>, stores nothing and leaves the cell
    // unset.
    if (!hasItem_) return true;
    text = item_.Take();
  } else if (!hasValue_) {
    return true;
  } else if (type_ == "str") {
    text = DecodeCellEscapes(value_);
  } else if (type_ == "b") {
    // Only "1" after trimming counts as true.
    text = BoolCellText(TrimXmlSpace(value_) == "1");
  } else if (type_ == "e") {
    text.clear();
  } else if (type_ == "d") {
    DateTimeParts date;
    // A date that does not parse is kept as its raw text.
    text = ParseIsoDateTime(TrimXmlSpace(value_), &date) ? DateCellText(date) : value_;
  } else if (TrimXmlSpace(value_).empty()) {
    text.clear();
  } else {
    double number = 0;
    if (!ParseWhole(std::string_view(value_), &number) || !std::isfinite(number)) {
      return Fail(RowName(row_) + "的数值" + Quoted(value_) + "无效");
    }
    // A style index outside dateStyles_ counts as no date.
    text =
        NumberOrDateCellText(number, style_ < dateStyles_.size() && dateStyles_[style_], date1904_);
  }
  // Set may refuse the cell and writes its reason into error_.
  return cells_->Set(row_, col_, std::move(text), &error_);
}

}  // namespace velquo
