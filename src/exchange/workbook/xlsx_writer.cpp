/*
 * Builds an .xlsx workbook through libxlsxwriter in constant-memory mode and writes it out on
 * Save. Each CellFormat becomes one engine format, created on first use and cached in formats_;
 * the default font is laid onto every format that leaves font name or size unset, including those
 * made before SetDefaultFont. WriteText keeps, per sheet, the filled range and the text width of
 * each cell, which Save uses to set column widths over the auto-fit area before handing over the
 * ignored-error ranges and closing the workbook into a replacing file. After Save, whether it
 * succeeds or not, the writer holds no workbook.
 */
#include "exchange/workbook/xlsx_writer.h"

#include <xlsxwriter.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cstring>

#include "exchange/workbook/cell_escape.h"
#include "exchange/workbook/replacing_file.h"

namespace velquo {

namespace {

// The cell_style constants are passed to the engine unchanged, so each must equal the engine's
// value; a mismatch stops the build.
static_assert(cell_style::kBorderThin == LXW_BORDER_THIN);
static_assert(cell_style::kBorderMedium == LXW_BORDER_MEDIUM);
static_assert(cell_style::kAlignLeft == LXW_ALIGN_LEFT);
static_assert(cell_style::kAlignCenter == LXW_ALIGN_CENTER);
static_assert(cell_style::kAlignRight == LXW_ALIGN_RIGHT);
static_assert(cell_style::kVAlignTop == LXW_ALIGN_VERTICAL_TOP);
static_assert(cell_style::kVAlignBottom == LXW_ALIGN_VERTICAL_BOTTOM);
static_assert(cell_style::kVAlignCenter == LXW_ALIGN_VERTICAL_CENTER);
static_assert(cell_style::kPatternSolid == LXW_PATTERN_SOLID);
static_assert(cell_style::kScriptSuper == LXW_FONT_SUPERSCRIPT);
static_assert(cell_style::kScriptSub == LXW_FONT_SUBSCRIPT);
static_assert(cell_style::kUnderlineSingle == LXW_UNDERLINE_SINGLE);
static_assert(cell_style::kUnderlineDouble == LXW_UNDERLINE_DOUBLE);

// Widths are in the engine's character units; wider texts wrap instead of stretching further.
constexpr double kMaxColumnWidth = 100;
// Added to the widest fitted text so the column ends a little wider than its content.
constexpr double kColumnPadding = 2;

// Fields left at kNotSet make no engine call, keeping the engine's default.
bool IsSet(int value) {
  return value != cell_style::kNotSet;
}

// The engine reads 0 as "no colour"; black has its own value.
lxw_color_t EngineColor(ColorValue value) {
  const std::uint32_t rgb = PackColor(value);
  return rgb == 0 ? static_cast<lxw_color_t>(LXW_COLOR_BLACK) : rgb;
}

// The ignored-error bits of the binding and the engine's kind for each.
constexpr std::pair<int, int> kIgnoredErrorKinds[] = {
    {0x01, LXW_IGNORE_EVAL_ERROR},
    {0x02, LXW_IGNORE_EMPTY_CELL_REFERENCE},
    {0x04, LXW_IGNORE_NUMBER_STORED_AS_TEXT},
    {0x08, LXW_IGNORE_FORMULA_RANGE},
    {0x10, LXW_IGNORE_FORMULA_DIFFERS},
    {0x20, LXW_IGNORE_TWO_DIGIT_TEXT_YEAR},
    {0x40, LXW_IGNORE_FORMULA_UNLOCKED},
    {0x80, LXW_IGNORE_LIST_DATA_VALIDATION},
};

// Width of the longest line in character units: an ASCII character takes one, any other
// (CJK above all) two, as in the sheet. Counting stops where no column grows further.
double TextWidth(std::string_view text, int fontSize) {
  // Widths scale with the font size against 11 points, the size assumed when none is given (0 or
  // less). Example: size 22 gives scale 2 and cap 51, so counting stops once a line reaches 51
  // units, already past the 100 the caller clamps to.
  const double scale = (fontSize > 0 ? fontSize : 11) / 11.0;
  const auto cap = static_cast<std::size_t>(kMaxColumnWidth / scale) + 1;
  std::size_t widest = 0;
  std::size_t line = 0;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte == '\n') {
      line = 0;
    } else if (byte != '\r' && (byte & 0xC0) != 0x80) {
      line += byte < 0x80 ? 1 : 2;
      widest = std::max(widest, line);
      if (widest >= cap) break;
    }
  }
  return static_cast<double>(widest) * scale;
}

}  // namespace

XlsxWriter::XlsxWriter() {
  // Constant-memory mode streams each sheet's rows to a temporary file instead of holding them. If
  // workbook_new_opt fails, workbook_ stays null and AddSheet, WriteText, AddIgnoredError and Save
  // refuse.
  lxw_workbook_options options = {};
  options.constant_memory = LXW_TRUE;
  // The file name is known only when saving; the engine opens it only then.
  workbook_ = workbook_new_opt("", &options);
}

XlsxWriter::~XlsxWriter() {
  Discard();
}

void XlsxWriter::Discard() {
  if (workbook_ != nullptr) {
    // Unsaved: nothing to write. The engine's free leaves the row files of constant-memory
    // sheets open.
    for (Sheet& sheet : sheets_) {
      if (sheet.worksheet->optimize_tmpfile != nullptr) fclose(sheet.worksheet->optimize_tmpfile);
      sheet.worksheet->optimize_tmpfile = nullptr;
    }
    // Frees the workbook along with its sheets and formats, whose pointers sheets_ and formats_
    // still hold, so both lists are emptied below.
    lxw_workbook_free(workbook_);
    workbook_ = nullptr;
  }
  // Also runs after Save has closed and nulled the workbook; then only the lists are dropped.
  sheets_.clear();
  formats_.clear();
}

int XlsxWriter::AddSheet(const std::string& name) {
  // A refused sheet (for instance a duplicate name) is not added to sheets_, so indexes stay in
  // step with the engine's sheets.
  if (workbook_ == nullptr) return -1;
  lxw_worksheet* worksheet = workbook_add_worksheet(workbook_, name.c_str());
  if (worksheet == nullptr) return -1;
  Sheet sheet;
  sheet.name = name;
  sheet.worksheet = worksheet;
  sheets_.push_back(std::move(sheet));
  return static_cast<int>(sheets_.size()) - 1;
}

void XlsxWriter::SetDefaultFont(const std::string& name, int size) {
  defaultFontName_ = name;
  defaultFontSize_ = size;
  // Formats are cached once made, so those already created get the new default too; formats with
  // their own name or size keep it.
  for (const auto& [record, format] : formats_) ApplyDefaultFont(record, format);
}

void XlsxWriter::ApplyDefaultFont(const CellFormat& record, lxw_format* format) const {
  if (record.font.name.empty() && !defaultFontName_.empty()) {
    format_set_font_name(format, defaultFontName_.c_str());
  }
  if (record.font.size <= 0 && defaultFontSize_ > 0) format_set_font_size(format, defaultFontSize_);
}

lxw_format* XlsxWriter::FormatFor(const CellFormat& record) {
  // Linear search by equality: each distinct CellFormat makes one engine format, and the cost
  // grows with the number of distinct formats.
  for (const auto& [known, format] : formats_) {
    if (known == record) return format;
  }
  lxw_format* format = workbook_add_format(workbook_);
  const FontSpec& font = record.font;
  if (font.size > 0) format_set_font_size(format, font.size);
  if (font.italic) format_set_italic(format);
  if (font.strikeOut) format_set_font_strikeout(format);
  if (IsSet(font.color)) format_set_font_color(format, EngineColor(font.color));
  if (font.bold) format_set_bold(format);
  if (IsSet(font.script) && font.script > 0) format_set_font_script(format, font.script);
  if (IsSet(font.underline) && font.underline > 0) format_set_underline(format, font.underline);
  if (!font.name.empty()) format_set_font_name(format, font.name.c_str());
  ApplyDefaultFont(record, format);

  if (record.numberFormat != cell_style::kNoNumberFormat) {
    int id = 0;
    const auto& text = record.numberFormat;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), id);
    // A whole number 1..255 is taken as a built-in format index, for example "14"; anything else,
    // such as "0.00" or "0", is passed as a format string.
    if (ec == std::errc() && end == text.data() + text.size() && id > 0 && id < 256) {
      format_set_num_format_index(format, static_cast<uint8_t>(id));
    } else {
      format_set_num_format(format, text.c_str());
    }
  }
  // format_set_align takes both horizontal and vertical constants, so both settings go through it.
  if (IsSet(record.alignH)) format_set_align(format, record.alignH);
  if (IsSet(record.alignV)) format_set_align(format, record.alignV);
  if (record.wrap) format_set_text_wrap(format);
  if (IsSet(record.rotation)) format_set_rotation(format, record.rotation);
  if (IsSet(record.indent)) format_set_indent(format, record.indent);
  if (record.shrinkToFit) format_set_shrink(format);
  if (IsSet(record.borderStyle)) format_set_border(format, record.borderStyle);
  if (IsSet(record.borderColor)) format_set_border_color(format, EngineColor(record.borderColor));
  if (IsSet(record.leftBorderStyle)) format_set_left(format, record.leftBorderStyle);
  if (IsSet(record.rightBorderStyle)) format_set_right(format, record.rightBorderStyle);
  if (IsSet(record.topBorderStyle)) format_set_top(format, record.topBorderStyle);
  if (IsSet(record.bottomBorderStyle)) format_set_bottom(format, record.bottomBorderStyle);
  if (IsSet(record.leftBorderColor)) {
    format_set_left_color(format, EngineColor(record.leftBorderColor));
  }
  if (IsSet(record.rightBorderColor)) {
    format_set_right_color(format, EngineColor(record.rightBorderColor));
  }
  if (IsSet(record.topBorderColor))
    format_set_top_color(format, EngineColor(record.topBorderColor));
  if (IsSet(record.bottomBorderColor)) {
    format_set_bottom_color(format, EngineColor(record.bottomBorderColor));
  }
  if (IsSet(record.diagonalBorder)) format_set_diag_type(format, record.diagonalBorder);
  if (IsSet(record.diagonalStyle)) format_set_diag_border(format, record.diagonalStyle);
  if (IsSet(record.diagonalColor)) format_set_diag_color(format, EngineColor(record.diagonalColor));
  // A fill colour is a solid pattern whose foreground is that colour; fillPattern and
  // patternForeground, applied after, override those two settings.
  if (IsSet(record.fillColor)) {
    format_set_pattern(format, LXW_PATTERN_SOLID);
    format_set_fg_color(format, EngineColor(record.fillColor));
  }
  if (IsSet(record.fillPattern)) format_set_pattern(format, record.fillPattern);
  if (IsSet(record.patternForeground)) {
    format_set_fg_color(format, EngineColor(record.patternForeground));
  }
  if (IsSet(record.patternBackground)) {
    format_set_bg_color(format, EngineColor(record.patternBackground));
  }
  // Cells are locked unless a format says otherwise, so "locked" needs no call.
  if (record.hidden) format_set_hidden(format);
  formats_.emplace_back(record, format);
  return format;
}

void XlsxWriter::Split(int sheet, int row, int col) {
  // Positions outside the sheet are ignored; otherwise the rows above `row` and the columns left
  // of `col` stay fixed, so (1, 0) freezes the top row.
  if (row < 0 || col < 0 || row >= LXW_ROW_MAX || col >= LXW_COL_MAX) return;
  worksheet_freeze_panes(sheets_[sheet].worksheet, row, static_cast<lxw_col_t>(col));
}

bool XlsxWriter::WriteText(int sheet, int row, int col, std::string_view text,
                           const CellFormat& format) {
  if (workbook_ == nullptr || row < 0 || col < 0) return false;
  Sheet& s = sheets_[sheet];
  // Checked before any change, so a refused text leaves the sheet, its range and replaced_
  // untouched.
  if (!FitsInCell(text)) return false;
  const std::string value = CellWriteText(text, &replaced_);
  if (worksheet_write_string(s.worksheet, row, static_cast<lxw_col_t>(col), value.c_str(),
                             FormatFor(format)) != LXW_NO_ERROR) {
    return false;
  }
  // The range grows only after the engine accepted the cell, with end values one past the last.
  // Example: cells (2, 3) then (5, 1) give rows 2..6 and columns 1..4.
  if (!s.filled) {
    s.filled = true;
    s.firstRow = row, s.endRow = row + 1, s.firstCol = col, s.endCol = col + 1;
  } else {
    s.firstRow = std::min(s.firstRow, row);
    s.endRow = std::max(s.endRow, row + 1);
    s.firstCol = std::min(s.firstCol, col);
    s.endCol = std::max(s.endCol, col + 1);
  }
  // Widths are kept per cell in tenths of a unit, at most 1000 after the clamp; writing the same
  // cell again replaces its earlier width.
  if (static_cast<std::size_t>(col) >= s.widths.size()) s.widths.resize(col + 1);
  auto& column = s.widths[col];
  if (static_cast<std::size_t>(row) >= column.size()) column.resize(row + 1);
  // A format without its own font size is measured at the default size.
  const int size = format.font.size > 0 ? format.font.size : defaultFontSize_;
  column[row] = static_cast<unsigned short>(std::min(TextWidth(text, size), kMaxColumnWidth) *
                                            10);  // tenths of a unit
  return true;
}

void XlsxWriter::SetAutoFitArea(int sheet, int firstRow, int endRow, int firstCol, int endCol) {
  Sheet& s = sheets_[sheet];
  // An empty or inverted area turns the auto-fit off, though the area is still stored.
  s.hasAutoFit = firstRow < endRow && firstCol < endCol;
  s.autoFit = {firstRow, endRow, firstCol, endCol};
}

bool XlsxWriter::AddIgnoredError(int sheet, int firstRow, int endRow, int firstCol, int endCol,
                                 int flags) {
  if (workbook_ == nullptr || firstRow < 0 || firstCol < 0 || firstRow >= endRow ||
      firstCol >= endCol || endRow > LXW_ROW_MAX || endCol > LXW_COL_MAX) {
    return false;
  }
  char range[LXW_MAX_CELL_RANGE_LENGTH];
  // The engine takes the inclusive last row and column: firstRow 0, endRow 9, firstCol 0, endCol 4
  // give "A1:D9".
  lxw_rowcol_to_range(range, firstRow, static_cast<lxw_col_t>(firstCol), endRow - 1,
                      static_cast<lxw_col_t>(endCol - 1));
  bool any = false;
  // Each set bit appends the range to its kind's space-separated list; bits outside the table are
  // ignored, and false means no known bit was set.
  for (const auto& [bit, kind] : kIgnoredErrorKinds) {
    if ((flags & bit) == 0) continue;
    std::string& ranges = sheets_[sheet].ignoredErrors[kind];
    if (!ranges.empty()) ranges += ' ';
    ranges += range;
    any = true;
  }
  return any;
}

void XlsxWriter::ApplyAutoFit(Sheet& sheet) {
  const Area& area = sheet.autoFit;
  for (int col = area.firstCol; col < area.endCol; ++col) {
    // Columns past the last written one hold no widths, so the scan ends there.
    if (static_cast<std::size_t>(col) >= sheet.widths.size()) break;
    const auto& column = sheet.widths[col];
    unsigned short widest = 0;
    const int end = std::min<int>(area.endRow, static_cast<int>(column.size()));
    for (int row = std::max(area.firstRow, 0); row < end; ++row) {
      widest = std::max(widest, column[row]);
    }
    // Columns with no text in the area keep the engine's default width. Example: widest 125 tenths
    // gives 12.5 + 2 = 14.5.
    if (widest == 0) continue;
    worksheet_set_column(sheet.worksheet, static_cast<lxw_col_t>(col), static_cast<lxw_col_t>(col),
                         widest / 10.0 + kColumnPadding, nullptr);
  }
}

bool XlsxWriter::Save(const std::string& path, std::string* error) {
  if (workbook_ == nullptr) {
    *error = "没有可保存的工作簿";
    return false;
  }
  // Widths and ignored errors are handed to the engine only now, when every cell has been written,
  // because the engine writes them while closing.
  for (Sheet& sheet : sheets_) {
    if (sheet.hasAutoFit) ApplyAutoFit(sheet);
    for (const auto& [kind, ranges] : sheet.ignoredErrors) {
      worksheet_ignore_errors(sheet.worksheet, static_cast<uint8_t>(kind), ranges.c_str());
    }
  }
  ReplacingFile file;
  // A path that cannot be opened ends the writer too: the unsaved workbook is dropped.
  if (!file.Open(path, error)) {
    Discard();
    return false;
  }
  // The engine writes to its own filename field, so the empty placeholder is swapped for the
  // replacing file's write path.
  free(workbook_->filename);
  workbook_->filename = strdup(file.WritePath().c_str());
  // workbook_close frees the workbook whatever its result, so the pointer is cleared before
  // anything else.
  const lxw_error result = workbook_close(workbook_);
  workbook_ = nullptr;
  bool saved = result == LXW_NO_ERROR;
  if (!saved) *error = lxw_strerror(result);
  // The file is committed only when the engine wrote it without error.
  saved = saved && file.Commit(error);
  Discard();
  return saved;
}

}  // namespace velquo
