#pragma once

#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include "exchange/workbook/export_snapshot.h"

namespace velquo {

class Shell;

inline constexpr std::string_view kExportHint = "导出为Excel表格文档，编辑后可导入";
inline constexpr std::string_view kExportDialogTitle = "导出数据";
inline constexpr std::string_view kWorkbookFilter = "Excel表格(*.xlsx)|*.xlsx";
inline constexpr std::string_view kPhraseSheetName = "话术列表";
inline constexpr const char* kPhraseSheetHeader[] = {"分类", "关键词", "短语", "文件"};

struct ExportOutcome {
  bool saved = false;
  std::string path;  // the file written (".xlsx" appended when the name had no extension)
  std::string error;
  int replaced = 0;  // bytes of stored text that were not valid UTF-8, written as U+FFFD
};

// "话术列表_" + local date and time as yyyyMMddHHmmss.
std::string ProposedExportName(std::time_t now);

// Writes the phrase workbook: one sheet "话术列表", the header row frozen, one text row per
// phrase. Nothing is left at `path` when writing fails.
ExportOutcome WritePhraseWorkbook(const std::vector<WorkbookRow>& rows, const std::string& path);

// The export button: asks where to save (starting on the desktop), writes the snapshot, tells
// the agent how it went and shows the written file in its folder. Cancelling does nothing; a
// snapshot that could not read the library is reported without asking.
ExportOutcome ExportWorkbook(Shell& shell, const ExportSnapshot& snapshot);

}  // namespace velquo
