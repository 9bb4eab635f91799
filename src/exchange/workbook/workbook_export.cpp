/*
 * Writes the phrase library into a new xlsx workbook: a frozen bold header row and one row per
 * phrase across four columns, then auto-fit and ignored-error marks over the filled range before
 * saving. WritePhraseWorkbook does the writing and stops at the first cell that cannot be written.
 * ExportWorkbook wraps it with the save dialog and the messages to the agent.
 */
#include "exchange/workbook/workbook_export.h"

#include <utility>

#include "exchange/workbook/desktop_dir.h"
#include "exchange/workbook/spreadsheet_book.h"
#include "platform/shell.h"

namespace velquo {

namespace {

constexpr ColorValue kHeaderFill = static_cast<ColorValue>(0xFF3ECB7F);
constexpr int kHeaderFontSize = 14;
constexpr int kDefaultFontSize = 11;
constexpr const char* kDefaultFont = "微软雅黑";

CellFormat HeaderFormat() {
  CellFormat format;
  format.font.bold = true;
  format.font.size = kHeaderFontSize;
  format.font.color = 0;  // black
  format.font.script = 0;
  format.font.underline = 0;
  format.borderStyle = cell_style::kBorderThin;
  format.wrap = true;
  format.fillColor = kHeaderFill;
  return format;
}

CellFormat DataFormat() {
  CellFormat format;
  format.borderStyle = cell_style::kBorderThin;
  format.wrap = true;
  format.alignV = cell_style::kVAlignCenter;
  return format;
}

// What the agent is told after an export that replaced invalid bytes; empty when none were.
std::string ReplacedNote(int replaced) {
  if (replaced == 0) return {};
  return "（" + std::to_string(replaced) + "个无效的UTF-8字节已写为U+FFFD）";
}

}  // namespace

std::string ProposedExportName(std::time_t now) {
  std::tm local{};
  // localtime_r fills a tm the caller owns instead of the library's shared static one.
  localtime_r(&now, &local);
  char stamp[32];
  // Fourteen digits and the terminator fit in the 32-byte buffer.
  std::strftime(stamp, sizeof stamp, "%Y%m%d%H%M%S", &local);
  return std::string(kPhraseSheetName) + "_" + stamp;
}

ExportOutcome WritePhraseWorkbook(const std::vector<WorkbookRow>& rows, const std::string& path) {
  ExportOutcome outcome;
  // The path is worked out before writing, so a failed export still reports which file was meant.
  outcome.path = SpreadsheetBook::SavePath(path);
  SpreadsheetBook book;
  if (!book.Create(BookKind::Xlsx)) {
    outcome.error = book.Error();
    return outcome;
  }
  book.AddSheet(std::string(kPhraseSheetName));
  book.SetDefaultFont(kDefaultFont, kDefaultFontSize);
  SpreadsheetSheet sheet = book.GetSheet(std::string(kPhraseSheetName));
  // Row 1, column 0 freezes the header row only.
  sheet.Split(1, 0);

  const CellFormat header = HeaderFormat();
  for (int col = 0; col < 4; ++col) sheet.WriteText(0, col, kPhraseSheetHeader[col], header);
  const CellFormat data = DataFormat();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const WorkbookRow& row = rows[i];
    // Data start on row 1, after the header; the message below counts from one, so the first
    // phrase is reported as row 2.
    const int r = static_cast<int>(i) + 1;
    const std::string* cells[] = {&row.category, &row.title, &row.content, &row.file};
    for (int col = 0; col < 4; ++col) {
      if (!sheet.WriteText(r, col, *cells[col], data)) {
        // A cell holds at most 32767 characters and a sheet 1048576 rows; a workbook that
        // silently lacks a phrase would lose it at the next import.
        outcome.error = "第" + std::to_string(r + 1) + "行无法写入（单元格最多32767个字符，" +
                        "表格最多1048576行）";
        return outcome;
      }
    }
  }
  // The filled values are already first and one-past-last indexes, which is what these ranges
  // take.
  sheet.SetAutoFitArea(sheet.FirstFilledRow(), sheet.LastFilledRow(), sheet.FirstFilledCol(),
                       sheet.LastFilledCol());
  sheet.AddIgnoredError(sheet.FirstFilledRow(), sheet.LastFilledRow(), sheet.FirstFilledCol(),
                        sheet.LastFilledCol(), 0xFF);
  // Read before Save, which releases the workbook and leaves this count at 0.
  outcome.replaced = book.ReplacedBytes();
  outcome.saved = book.Save(path);
  if (!outcome.saved) outcome.error = book.Error();
  return outcome;
}

ExportOutcome ExportWorkbook(Shell& shell, const ExportSnapshot& snapshot) {
  // A snapshot that missed part of the library would write a workbook that lacks it.
  if (std::string failure = snapshot.Error(); !failure.empty()) {
    shell.ShowToast(notice::kError, "数据导出失败：" + failure);
    return {false, "", std::move(failure)};
  }
  FileDialogRequest request;
  request.title = kExportDialogTitle;
  request.filter = kWorkbookFilter;
  request.folder = DesktopDir().string() + "/";
  request.proposedName = ProposedExportName(std::time(nullptr));
  const std::string path = shell.AskSaveFile(request);
  // An empty path means the dialog was cancelled: nothing is shown and the default outcome, not
  // saved and with no error, is returned.
  if (path.empty()) return {};

  const ExportOutcome outcome = WritePhraseWorkbook(*snapshot.Rows(), path);
  if (!outcome.saved) {
    shell.ShowToast(notice::kError, "数据导出失败：" + outcome.error);
    return outcome;
  }
  shell.ShowToast(notice::kPlain, "数据已导出 " + outcome.path + ReplacedNote(outcome.replaced));
  // outcome.path is the SavePath form, so the folder view opens the file actually written,
  // extension included.
  shell.ShowInFolder(outcome.path);
  return outcome;
}

}  // namespace velquo
