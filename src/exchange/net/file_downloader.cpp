/*
 * Downloads one file into a locked "<name>.tmp" beside its final path and resumes from that file's
 * size with a Range header. Attempt holds the per-transfer state that libcurl's body and progress
 * callbacks share. On the first body byte, or at the end, it decides whether the reply continues
 * the file, replaces it, or is an error page. Complete then checks the status and lengths before
 * TempFile renames the file under its lock. A failed attempt keeps a non-empty .tmp file for the
 * next try.
 */
#include "exchange/net/file_downloader.h"

#include <curl/curl.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "common/data_dir.h"
#include "common/steady_clock.h"
#include "common/text.h"
#include "exchange/net/curl_transfer.h"
#include "exchange/net/download_progress.h"
#include "exchange/net/reply_headers.h"
#include "platform/shell.h"

namespace velquo {

namespace {

constexpr const char* kUserAgentLine =
    "User-Agent:Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1; 125LA; .NET CLR 2.0.50727; "
    ".NET CLR 3.0.04506.648; .NET CLR 3.5.21022)";
// Passed as CURLOPT_BUFFERSIZE, so each body callback gets at most this many bytes.
constexpr long kReadSize = 20480;
constexpr std::int64_t kReportIntervalMs = 1000;
constexpr long kConnectTimeoutMs = 15000;
// Together with the 1-byte-per-second low-speed limit, a transfer that stays below that rate for
// this many seconds is aborted.
constexpr long kStallSeconds = 60;

CurlPtr NewTransfer(const std::string& url) {
  CurlPtr curl = NewWebTransfer(url);
  if (!curl) return curl;
  curl_easy_setopt(curl.get(), CURLOPT_CONNECTTIMEOUT_MS, kConnectTimeoutMs);
  curl_easy_setopt(curl.get(), CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl.get(), CURLOPT_LOW_SPEED_TIME, kStallSeconds);
  return curl;
}

// Asks the server which name it gives the file; stops at the first body byte.
std::string ServerFileName(const std::string& url) {
  // This is a separate request made before the real download, and it is used only when the target
  // path names no file.
  CurlPtr curl = NewTransfer(url);
  if (!curl) return "";
  std::string headers;
  CurlList list;
  AppendHeaderLine(list, kUserAgentLine);
  curl_easy_setopt(curl.get(), CURLOPT_HTTPHEADER, list.get());
  curl_easy_setopt(curl.get(), CURLOPT_HEADERFUNCTION, CollectLastHeaders);
  curl_easy_setopt(curl.get(), CURLOPT_HEADERDATA, &headers);
  // Returning 0 from the write callback makes libcurl abort at the first body chunk; the headers
  // are already collected by then, so the failing result of perform is ignored.
  curl_easy_setopt(
      curl.get(), CURLOPT_WRITEFUNCTION,
      +[](char*, std::size_t, std::size_t, void*) -> std::size_t { return 0; });
  curl_easy_perform(curl.get());
  return PlainFileName(DispositionName(headers));
}

// The state of one attempt, shared with the transfer callbacks.
class Attempt {
 public:
  Attempt(CURL* curl, int fd, std::int64_t offset, std::string name, DownloadProgress& progress)
      : curl_(curl),
        fd_(fd),
        initialOffset_(offset),
        offset_(offset),
        name_(std::move(name)),
        progress_(progress) {}

  static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* self) {
    return static_cast<Attempt*>(self)->Body(data, size * count);
  }
  // Returning 0 keeps the transfer running; the report itself is throttled to once per
  // kReportIntervalMs.
  static int OnTick(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    static_cast<Attempt*>(self)->Report(false);
    return 0;
  }

  std::string headers;

  // Whether the reply, as it ended, delivered the whole file into the .tmp file.
  bool Complete(CURLcode result, std::string* error) {
    // Decide is needed here for replies with no body, such as a 416 or an empty 200, because only
    // Body calls it otherwise.
    Decide();
    if (result != CURLE_OK || writeFailed_) {
      *error = writeFailed_ ? "写入临时文件失败" : curl_easy_strerror(result);
      return false;
    }
    std::int64_t first = 0, whole = -1;
    const bool hasRange = ParseContentRange(HeaderValue(headers, "Content-Range"), &first, &whole);
    // A 416 whose Content-Range has a first position of -1 and a whole size equal to the resumed
    // size means the .tmp file already holds every byte. With offset 0 this case is a failure,
    // since nothing was stored.
    if (status_ == 416 && hasRange && first == -1 && whole == initialOffset_) {
      return initialOffset_ > 0;  // the .tmp file already holds the whole file
    }
    if (!storing_) {
      *error = "服务器返回状态" + std::to_string(status_);
      return false;
    }
    // A 200 declaring 5000 bytes that delivers 4800 fails here; a reply with no Content-Length
    // (-1) skips this check.
    if (length_ >= 0 && received_ != length_) {
      *error = "收到的长度与回复不符";
      return false;
    }
    // Example: resuming at 1000 against "bytes 1000-2999/3000" needs 2000 received bytes, because
    // 1000 + 2000 = 3000.
    if (status_ == 206 && whole >= 0 && offset_ + received_ != whole) {
      *error = "收到的长度与回复不符";
      return false;
    }
    return true;
  }

  void Report(bool force) {
    if (!storing_) return;
    const std::int64_t now = SteadyMillis();
    if (!force && reported_ && now - lastReport_ < kReportIntervalMs) return;
    reported_ = true;
    lastReport_ = now;
    // Counts the resumed bytes too, so a download resumed at 1,200,000 starts its bar at 120 units
    // rather than 0.
    const std::int64_t received = offset_ + received_;
    progress_.SetProgress(static_cast<int>(received / kProgressUnit),
                          DownloadingCaption(name_, received, total_));
  }

  std::int64_t Received() const { return offset_ + received_; }

 private:
  // On the reply's first byte (or its end): keep the body only when it continues the .tmp
  // file (206 from the offset) or replaces it (200).
  void Decide() {
    // Decide runs at most once per attempt; the first caller, Body or Complete, fixes the status,
    // the length and the storing choice.
    if (decided_) return;
    decided_ = true;
    curl_easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &status_);
    curl_off_t length = -1;
    curl_easy_getinfo(curl_, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &length);
    length_ = length;
    std::int64_t first = 0, whole = -1;
    // A 206 is kept only when it starts exactly at the offset that was asked for; a 206 without a
    // resume (offset 0) is not stored.
    if (status_ == 206 && offset_ > 0) {
      storing_ = ParseContentRange(HeaderValue(headers, "Content-Range"), &first, &whole) &&
                 first == offset_;
    } else if (status_ == 200) {
      // A whole file, also when a range was asked for: start the .tmp file again.
      if (offset_ > 0 && (ftruncate(fd_, 0) != 0 || lseek(fd_, 0, SEEK_SET) != 0)) {
        writeFailed_ = true;
        return;
      }
      offset_ = 0;
      storing_ = true;
    }
    if (!storing_) return;
    // Example: offset 1000 and a 2000-byte reply give a total of 3000 and a bar maximum of 0
    // units, because 3000 / 10000 is 0.
    total_ = (length_ > 0 ? length_ : 0) + offset_;
    progress_.SetMaximum(static_cast<int>(total_ / kProgressUnit));
    Report(true);
  }

  std::size_t Body(const char* data, std::size_t size) {
    Decide();
    if (writeFailed_) return 0;
    // Returning the full size lets libcurl finish reading the error page normally, so Complete
    // sees the real result and status.
    if (!storing_) return size;  // an error page: read and dropped
    // write may store only part of the data or be interrupted; the loop retries until every byte
    // is written.
    for (std::size_t done = 0; done < size;) {
      const ssize_t n = write(fd_, data + done, size - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) {
        // Returning 0 makes libcurl stop with a write error; Complete reports writeFailed_ instead
        // of libcurl's text.
        writeFailed_ = true;
        return 0;
      }
      done += static_cast<std::size_t>(n);
    }
    received_ += static_cast<std::int64_t>(size);
    Report(false);
    return size;
  }

  CURL* curl_;
  int fd_;
  const std::int64_t initialOffset_;
  // Holds the resumed size; received_ counts only this reply's body bytes, so their sum is the
  // size of the .tmp file.
  std::int64_t offset_;  // 0 again once a whole-file reply restarts the .tmp file
  std::string name_;
  DownloadProgress& progress_;
  bool decided_ = false;
  bool storing_ = false;
  bool writeFailed_ = false;
  long status_ = 0;
  std::int64_t length_ = -1;
  std::int64_t received_ = 0;
  std::int64_t total_ = 0;
  bool reported_ = false;
  std::int64_t lastReport_ = 0;
};

// The .tmp file, opened for appending and locked so that no second download of the same
// target runs meanwhile.
class TempFile {
 public:
  explicit TempFile(const std::string& path) : path_(path) {
    // Opened without O_TRUNC so that bytes from an earlier attempt survive for the resume.
    fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) return;
    // flock is advisory and non-blocking: a second downloader of the same .tmp file gets
    // EWOULDBLOCK and reports it as busy, not as a creation failure.
    if (flock(fd_, LOCK_EX | LOCK_NB) != 0) {
      busy_ = errno == EWOULDBLOCK;
      close(fd_);
      fd_ = -1;
      return;
    }
    // The returned end offset is the resume point, and it also places the first write after the
    // existing bytes.
    size_ = lseek(fd_, 0, SEEK_END);
  }
  ~TempFile() {
    if (fd_ < 0) return;
    struct stat info {};
    // Nothing worth resuming: do not leave an empty file behind.
    if (!moved_ && fstat(fd_, &info) == 0 && info.st_size == 0) unlink(path_.c_str());
    close(fd_);
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  int fd() const { return fd_; }
  bool busy() const { return busy_; }
  std::int64_t size() const { return size_; }
  // Renames the file while still holding the lock.
  bool MoveTo(const std::string& target, std::string* error) {
    // fsync runs before rename so that the data is on disk before the final name appears.
    if (fsync(fd_) != 0 || rename(path_.c_str(), target.c_str()) != 0) {
      *error = std::strerror(errno);
      return false;
    }
    moved_ = true;
    return true;
  }

 private:
  std::string path_;
  int fd_ = -1;
  bool busy_ = false;
  bool moved_ = false;
  std::int64_t size_ = 0;
};

}  // namespace

std::string DownloadingCaption(const std::string& name, std::int64_t received, std::int64_t total) {
  // When the total is unknown (0), the caption shows 0% instead of dividing by zero.
  const std::int64_t percent = total > 0 ? received * 100 / total : 0;
  return name + " 文件缺失，正在下载......" + std::to_string(percent) + "%";
}

std::string DownloadedCaption(const std::string& name) {
  return name + " 下载完成......";
}

std::string DownloadFailedCaption(const std::string& name) {
  return name + " 下载失败......";
}

std::string PlainFileName(std::string_view proposed) {
  // "..\\docs/a.txt" reduces to "a.txt".
  const std::size_t slash = proposed.find_last_of("/\\");
  if (slash != std::string_view::npos) proposed.remove_prefix(slash + 1);
  std::string name;
  for (char c : proposed) {
    // The cast keeps bytes 0x80 and above, so UTF-8 names survive; only C0 control bytes and DEL
    // are dropped.
    if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) name += c;
  }
  name = TrimSpaces(name);
  return name == "." || name == ".." ? "" : name;
}

DownloadResult FileDownloader::Download(const std::string& target, const std::string& url) {
  DownloadResult result;
  std::filesystem::path path(target);
  std::filesystem::path dir = path.parent_path();
  if (dir.empty()) dir = ProgramDir();
  std::string name = path.has_filename() ? PlainFileName(path.filename().string()) : "";
  // The fallback order is the target's own file name, then the server's Content-Disposition name,
  // then the last address segment.
  if (name.empty()) name = ServerFileName(url);
  if (name.empty()) {
    std::string_view address(url);
    address = address.substr(0, address.find_first_of("?#"));
    name = PlainFileName(address.substr(address.rfind('/') + 1));
  }
  if (name.empty()) {
    result.error = "无法确定文件名";
    return result;
  }
  // The path is set before anything can fail, so every result names the file it was about.
  result.path = (dir / name).string();

  TempFile temp(result.path + ".tmp");
  if (temp.fd() < 0) {
    result.error = temp.busy() ? "该文件正在下载" : "无法创建临时文件";
    return result;
  }
  progress_.ShowProgress();

  CurlPtr curl = NewTransfer(url);
  if (!curl) {
    result.error = "无法开始下载";
    progress_.SetProgress(0, DownloadFailedCaption(name));
    return result;
  }
  CurlList list;
  AppendHeaderLine(list, kUserAgentLine);
  // With 1000 bytes already present, this sends "Range:bytes=1000-".
  if (temp.size() > 0) AppendHeaderLine(list, "Range:bytes=" + std::to_string(temp.size()) + "-");
  // attempt, list and curl stay alive until perform returns, because the callbacks and the header
  // option point into them.
  Attempt attempt(curl.get(), temp.fd(), temp.size(), name, progress_);
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, list.get());
  curl_easy_setopt(c, CURLOPT_BUFFERSIZE, kReadSize);
  curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, CollectLastHeaders);
  curl_easy_setopt(c, CURLOPT_HEADERDATA, &attempt.headers);
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, Attempt::OnBody);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &attempt);
  curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, Attempt::OnTick);
  curl_easy_setopt(c, CURLOPT_XFERINFODATA, &attempt);
  // Without this, libcurl never calls the xferinfo callback, and the time-based progress reports
  // stop.
  curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);

  const CURLcode code = curl_easy_perform(c);
  // MoveTo runs only after Complete accepts the reply; on either failure the .tmp file keeps its
  // bytes for the next Download.
  if (!attempt.Complete(code, &result.error) || !temp.MoveTo(result.path, &result.error)) {
    progress_.SetProgress(static_cast<int>(attempt.Received() / kProgressUnit),
                          DownloadFailedCaption(name));
    return result;
  }
  result.complete = true;
  progress_.SetProgress(static_cast<int>(attempt.Received() / kProgressUnit),
                        DownloadedCaption(name));
  progress_.HideProgress();
  shell_.ShowToast(notice::kSuccess, DownloadedCaption(name));
  return result;
}

}  // namespace velquo
