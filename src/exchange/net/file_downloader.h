#pragma once

#include <cstdint>
#include <string>

namespace velquo {

class DownloadProgress;
class Shell;

struct DownloadResult {
  bool complete = false;  // the whole file is in place under its final name
  std::string path;       // the final name
  std::string error;
};

inline constexpr std::int64_t kProgressUnit = 10000;

// "libxl.dll 文件缺失，正在下载......41%" for 1,234,567 of 3,000,000 bytes.
std::string DownloadingCaption(const std::string& name, std::int64_t received, std::int64_t total);
std::string DownloadedCaption(const std::string& name);
std::string DownloadFailedCaption(const std::string& name);

// A file name a server or an address proposes, reduced to a plain base name: no folders, no
// "." or "..", no control characters; empty when nothing usable is left.
std::string PlainFileName(std::string_view proposed);

// Fetches one file over HTTP(S) into "<target>.tmp", resuming what an earlier attempt left
// there, and moves it to its final name only once the reply's status and length say the file
// is complete; otherwise the .tmp file stays for the next attempt. One download per target
// runs at a time, also across processes.
class FileDownloader {
 public:
  FileDownloader(Shell& shell, DownloadProgress& progress) : shell_(shell), progress_(progress) {}

  // Blocks until the transfer ends: call it on a worker thread. `target` is the final path;
  // with no folder the program's folder is used, with no file name the server's proposal or
  // the last part of the address.
  DownloadResult Download(const std::string& target, const std::string& url);

 private:
  Shell& shell_;
  DownloadProgress& progress_;
};

}  // namespace velquo
