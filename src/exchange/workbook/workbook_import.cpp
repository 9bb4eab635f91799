/*
 * Imports the phrase workbook. The file is read into rows before anything changes, and the agent
 * then chooses replace or append. The store is updated on a worker, which then rebuilds the export
 * snapshot and posts a main-window refresh to the UI thread. Only the first sheet and its first
 * four columns are read, with row 0 as the header.
 */
#include "exchange/workbook/workbook_import.h"

#include <memory>
#include <new>

#include "exchange/workbook/desktop_dir.h"
#include "exchange/workbook/spreadsheet_book.h"
#include "exchange/workbook/workbook_export.h"
#include "platform/shell.h"
#include "platform/ui_thread.h"

namespace velquo {

namespace {

constexpr int kPhraseColumns = 4;

std::string DoneText(int skipped) {
  if (skipped == 0) return std::string(kImportDone);
  return std::string(kImportDone) + "，跳过" + std::to_string(skipped) +
         "行（关键词、短语和文件都为空）";
}

bool ReadRows(const std::string& path, WorkbookRows* result, std::string* error) {
  SpreadsheetBook book;
  // Keeping four columns limits memory to the phrase fields, while HasTextAfterKept still sees
  // text beyond them.
  if (!book.Load(path, kPhraseColumns)) {
    *error = book.Error();
    return false;
  }
  SpreadsheetSheet sheet = book.GetSheet(0);
  if (!sheet.IsValid()) {
    *error = book.Error();
    return false;
  }
  const int lastRow = sheet.LastFilledRow();
  // A narrower sheet leaves the remaining fields empty: with two filled columns only category and
  // title are read.
  const int columns = std::min(sheet.LastFilledCol(), kPhraseColumns);
  result->rows.clear();
  result->skipped = 0;
  // The first row is the header.
  for (int r = 1; r < lastRow; ++r) {
    WorkbookRow row;
    std::string* fields[] = {&row.category, &row.title, &row.content, &row.file};
    // TakeText moves each text out, so the sheet holds no second copy while the rows are built.
    for (int c = 0; c < columns; ++c) *fields[c] = sheet.TakeText(r, c);
    if (row.title.empty() && row.content.empty() && row.file.empty()) {
      // A row with only a category, or with text only past the kept columns, counts as skipped; a
      // wholly empty row is dropped without counting.
      if (!row.category.empty() || sheet.HasTextAfterKept(r)) ++result->skipped;
      continue;
    }
    result->rows.push_back(std::move(row));
  }
  if (result->rows.empty()) {
    *error = "表格中没有可导入的数据行";
    return false;
  }
  return true;
}

}  // namespace

bool ReadPhraseWorkbook(const std::string& path, WorkbookRows* result, std::string* error) {
  try {
    return ReadRows(path, result, error);
  } catch (const std::bad_alloc&) {
    // What was read so far is given back before the message is built.
    *result = {};
    *error = "内存不足，无法读取这个表格";
    return false;
  }
}

ImportOutcome RunImport(PhraseStore& store, const WorkbookRows& rows, ImportMode mode) {
  ImportOutcome outcome;
  outcome.skipped = rows.skipped;
  outcome.imported = store.ImportLibrary(rows.rows, mode, &outcome.error);
  // phrases stays 0 when the store refused the import.
  if (outcome.imported) outcome.phrases = static_cast<int>(rows.rows.size());
  return outcome;
}

void ImportWorkbook(const ImportPorts& ports, PhraseStore& store, ExportSnapshot& snapshot) {
  FileDialogRequest request;
  request.title = kImportDialogTitle;
  request.filter = kWorkbookFilter;
  request.folder = DesktopDir().string() + "/";
  const std::string path = ports.shell.AskOpenFile(request);
  if (path.empty()) return;

  // Shared so the worker lambda keeps the rows alive after this function returns.
  auto rows = std::make_shared<WorkbookRows>();
  std::string error;
  if (!ReadPhraseWorkbook(path, rows.get(), &error)) {
    ports.shell.ShowToast(notice::kError, "导入失败，现有数据未改动：" + error);
    return;
  }
  MessageRequest question;
  question.title = kImportModeTitle;
  question.icon = DialogIcon::Question;
  question.text = kImportModeQuestion;
  question.buttons = kImportModeButtons;
  ImportMode mode;
  switch (ports.shell.AskMessage(question)) {
    case 0:
      mode = ImportMode::Replace;
      break;
    case 1:
      mode = ImportMode::Append;
      break;
    default:  // Escape or the close button: the agent chose neither
      return;
  }
  if (ports.begun) ports.begun();

  // The store and snapshot are captured by reference and must outlive the worker; ports is copied.
  ports.startWorker([ports, &store, &snapshot, rows, mode] {
    const ImportOutcome outcome = RunImport(store, *rows, mode);
    if (!outcome.imported) {
      ports.shell.ShowToast(notice::kError, "导入失败，现有数据未改动：" + outcome.error);
      return;
    }
    snapshot.Rebuild(store);
    ports.shell.ShowToast(notice::kPlain, DoneText(outcome.skipped));
    if (ports.refreshMainWindow) ports.ui.Post(ports.refreshMainWindow);
  });
}

}  // namespace velquo
