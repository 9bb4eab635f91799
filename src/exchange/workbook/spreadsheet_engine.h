#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "exchange/workbook/worker_start.h"

namespace velquo {

class DownloadProgress;
class FileDownloader;
class Shell;

inline constexpr std::string_view kEngineMissingNotice = "丢失核心文件，正在补全文件...";

// The file that provides the spreadsheet engine to this build: the shared library it was
// loaded from, or the program itself when the engine is linked in statically.
std::filesystem::path SpreadsheetEngineFile();

// The data page's check: when `engineFile` exists the download display is hidden; otherwise
// the agent is told and the file is fetched from `url` on a worker, with its progress shown.
// True when the file is present.
bool EnsureSpreadsheetLibrary(const std::filesystem::path& engineFile, const std::string& url,
                              Shell& shell, DownloadProgress& progress, FileDownloader& downloader,
                              const StartWorker& startWorker);

}  // namespace velquo
