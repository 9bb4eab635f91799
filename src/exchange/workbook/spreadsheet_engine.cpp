/*
 * Finds the file the spreadsheet engine was loaded from by asking the dynamic loader which object
 * holds workbook_new. When that file is missing, it tells the agent, shows progress and starts a
 * download on a worker.
 */
#include "exchange/workbook/spreadsheet_engine.h"

#include <dlfcn.h>
#include <xlsxwriter.h>

#include "exchange/net/download_progress.h"
#include "exchange/net/file_downloader.h"
#include "platform/shell.h"

namespace velquo {

std::filesystem::path SpreadsheetEngineFile() {
  Dl_info info{};
  if (dladdr(reinterpret_cast<void*>(&workbook_new), &info) == 0 || info.dli_fname == nullptr) {
    // An empty path means the loader could not tell, and EnsureSpreadsheetLibrary then treats the
    // engine as missing.
    return {};
  }
  return info.dli_fname;
}

bool EnsureSpreadsheetLibrary(const std::filesystem::path& engineFile, const std::string& url,
                              Shell& shell, DownloadProgress& progress, FileDownloader& downloader,
                              const StartWorker& startWorker) {
  std::error_code ec;
  if (!engineFile.empty() && std::filesystem::exists(engineFile, ec)) {
    progress.HideProgress();
    return true;
  }
  shell.ShowToast(notice::kError,
                  std::string(kEngineMissingNotice) + engineFile.filename().string());
  progress.ShowProgress();
  startWorker(
      [&downloader, target = engineFile.string(), url] { downloader.Download(target, url); });
  return false;
}

}  // namespace velquo
