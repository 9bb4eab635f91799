#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/workbook/export_snapshot.h"
#include "exchange/workbook/worker_start.h"

namespace velquo {

class Shell;
class UiThread;

inline constexpr std::string_view kImportHint = "导入Excel表格文档";
inline constexpr std::string_view kImportDialogTitle = "导入数据";
inline constexpr std::string_view kImportModeTitle = "数据导入方式";
inline constexpr std::string_view kImportModeQuestion = "是否要覆盖现有数据 ？";
inline constexpr std::string_view kImportModeButtons = "覆盖现有数据&&插入新数据";
inline constexpr std::string_view kImportDone = "数据导入成功";

// The data rows of a phrase workbook, first sheet, below its header row.
struct WorkbookRows {
  std::vector<WorkbookRow> rows;
  // Rows with cells filled but no keywords, content or files: not phrases, left out.
  int skipped = 0;
};

// Reads the phrase columns of the first sheet (category, keywords, content, files; further
// columns are ignored, missing ones read as empty). False with a reason when the file cannot be
// read or holds no data row.
bool ReadPhraseWorkbook(const std::string& path, WorkbookRows* result, std::string* error);

struct ImportOutcome {
  bool imported = false;
  int phrases = 0;
  int skipped = 0;
  std::string error;
};

// Imports the rows in one transaction (overwrite clears the library inside it), so a failure
// leaves the library as it was. The caller reloads what it shows.
ImportOutcome RunImport(PhraseStore& store, const WorkbookRows& rows, ImportMode mode);

// What the import button needs from the program around it.
struct ImportPorts {
  Shell& shell;
  UiThread& ui;
  StartWorker startWorker;
  // Reloads the main window's category bar and phrase list; posted to the UI thread.
  std::function<void()> refreshMainWindow;
};

// The import button (the store, the snapshot and the ports outlive the worker it starts):
// asks for a workbook (starting on the desktop), reads it, asks whether to
// overwrite or add, and imports on a worker, which then rebuilds the snapshot, tells the agent
// how it went and refreshes the main window. A workbook that cannot be read, or has no data row,
// changes nothing and says why.
void ImportWorkbook(const ImportPorts& ports, PhraseStore& store, ExportSnapshot& snapshot);

}  // namespace velquo
