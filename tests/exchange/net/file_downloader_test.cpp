/*
 * Tests FileDownloader against the Python LocalServer, which serves a 3,000,000-byte payload.
 * FakeShell collects toasts and RecordingProgress records every progress call. Each test downloads
 * into a TempDir target, with partial data kept beside it as target plus .tmp, and query modes
 * such as ignore-range, truncate, error and no-length change how the server answers. The checks
 * cover the final bytes, the Range header of the last request, captions, visibility and toasts,
 * along with the caption helpers, PlainFileName and EnsureSpreadsheetLibrary.
 */
#include "exchange/net/file_downloader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>

#include "exchange/net/download_progress.h"
#include "exchange/workbook/spreadsheet_engine.h"
#include "exchange_test_support.h"
#include "platform/fake/fake_shell.h"

namespace velquo {
namespace {

using testing::LocalServer;
using testing::ReadFile;
using testing::TempDir;
using testing::WriteFile;

// Each setter takes mutex_ before changing its fields; the tests read the getters only after
// Download or EnsureSpreadsheetLibrary has returned.
class RecordingProgress : public DownloadProgress {
 public:
  void ShowProgress() override {
    std::lock_guard lock(mutex_);
    visible_ = true;
    // Records a fixed caption, so the first caption of a run comes from ShowProgress.
    captions_.push_back("下载中...");
  }
  void SetMaximum(int units) override {
    std::lock_guard lock(mutex_);
    maximum_ = units;
  }
  void SetProgress(int units, const std::string& caption) override {
    std::lock_guard lock(mutex_);
    position_ = units;
    captions_.push_back(caption);
  }
  void HideProgress() override {
    std::lock_guard lock(mutex_);
    visible_ = false;
    ++hidden_;
  }
  bool visible() const { return visible_; }
  int maximum() const { return maximum_; }
  int position() const { return position_; }
  int hidden() const { return hidden_; }
  const std::vector<std::string>& captions() const { return captions_; }

 private:
  std::mutex mutex_;
  bool visible_ = false;
  // -1 means SetMaximum or SetProgress was never called.
  int maximum_ = -1;
  int position_ = -1;
  int hidden_ = 0;
  std::vector<std::string> captions_;
};

// Bytes that differ at every position, so a misplaced part shows.
std::string Payload(std::size_t size) {
  std::string bytes(size, '\0');
  // A deterministic byte pattern: i = 0 gives 0, i = 1 gives 7919 % 256 = 239, and i = 2 gives
  // 222.
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 7919 + i / 251) % 256);
  return bytes;
}

class FileDownloaderTest : public ::testing::Test {
 protected:
  // The payload is written to lib.bin under the served root; the URL used below is /files/lib.bin.
  FileDownloaderTest() : payload_(Payload(3'000'000)) {
    std::filesystem::create_directory(served_.path() / "files");
    WriteFile((served_.path() / "lib.bin").string(), payload_);
    target_ = dir_.File("lib.bin");
  }

  // A fresh downloader per call, so only the files on disk carry state from one fetch to the next.
  DownloadResult Fetch(const std::string& query = "") {
    FileDownloader downloader(shell_, progress_);
    return downloader.Download(target_, server_.Url("/files/lib.bin" + query));
  }

  // Parses the last JSON line; at least one request must have been logged.
  nlohmann::json LastRequest() const { return nlohmann::json::parse(server_.Requests().back()); }

  // headers is a list of [name, value] pairs matched by exact name; a missing header gives an
  // empty string.
  std::string Header(const nlohmann::json& request, const std::string& name) const {
    for (const auto& header : request["headers"]) {
      if (header[0] == name) return header[1];
    }
    return "";
  }

  TempDir dir_;
  TempDir served_;
  // Declared after served_, so the server starts on an existing directory and stops before that
  // directory goes.
  LocalServer server_{served_.path()};
  std::string payload_;
  std::string target_;
  FakeShell shell_;
  RecordingProgress progress_;
};

TEST_F(FileDownloaderTest, FetchesAWholeFileAndReportsItsProgress) {
  const DownloadResult result = Fetch();
  ASSERT_TRUE(result.complete) << result.error;
  EXPECT_EQ(result.path, target_);
  EXPECT_EQ(ReadFile(target_), payload_);
  EXPECT_FALSE(std::filesystem::exists(target_ + ".tmp"));
  EXPECT_EQ(Header(LastRequest(), "Range"), "");
  EXPECT_NE(Header(LastRequest(), "User-Agent").find("125LA"), std::string::npos);
  // 3,000,000 bytes come to 300 progress units, and a complete download reaches the maximum.
  EXPECT_EQ(progress_.maximum(), 300);
  EXPECT_EQ(progress_.position(), 300);
  ASSERT_GE(progress_.captions().size(), 3u);
  EXPECT_EQ(progress_.captions().front(), "下载中...");
  EXPECT_EQ(progress_.captions()[1], "lib.bin 文件缺失，正在下载......0%");
  EXPECT_EQ(progress_.captions().back(), "lib.bin 下载完成......");
  EXPECT_FALSE(progress_.visible());
  const auto toasts = shell_.Toasts();
  ASSERT_EQ(toasts.size(), 1u);
  EXPECT_EQ(toasts[0].kind, "成功");
  EXPECT_EQ(toasts[0].text, "lib.bin 下载完成......");
}

TEST_F(FileDownloaderTest, ResumesFromThePartialFile) {
  // 1,000,000 of 3,000,000 bytes are already there, so the request asks for bytes=1000000- and the
  // first caption shows 33% (33.3 truncated).
  WriteFile(target_ + ".tmp", payload_.substr(0, 1'000'000));
  const DownloadResult result = Fetch();
  ASSERT_TRUE(result.complete) << result.error;
  EXPECT_EQ(Header(LastRequest(), "Range"), "bytes=1000000-");
  EXPECT_EQ(ReadFile(target_), payload_);
  EXPECT_EQ(progress_.captions()[1], "lib.bin 文件缺失，正在下载......33%");
}

TEST_F(FileDownloaderTest, AWholeFileAnswerToARangeRestartsTheFile) {
  // The part is filler, and the server answers the range with the whole file, so a matching result
  // shows that the part was thrown away, not appended to.
  WriteFile(target_ + ".tmp", std::string(1'000'000, 'x'));
  const DownloadResult result = Fetch("?mode=ignore-range");
  ASSERT_TRUE(result.complete) << result.error;
  EXPECT_EQ(Header(LastRequest(), "Range"), "bytes=1000000-");
  EXPECT_EQ(ReadFile(target_), payload_);
}

TEST_F(FileDownloaderTest, ABrokenTransferKeepsThePartForTheNextAttempt) {
  // Truncate mode stops the transfer at 1,500,000 bytes: the part is kept, no target file is made,
  // progress stays visible and no toast appears; the next fetch resumes from there.
  DownloadResult result = Fetch("?mode=truncate");
  EXPECT_FALSE(result.complete);
  EXPECT_FALSE(std::filesystem::exists(target_));
  const std::string part = ReadFile(target_ + ".tmp");
  EXPECT_EQ(part.size(), 1'500'000u);
  EXPECT_EQ(part, payload_.substr(0, part.size()));
  EXPECT_EQ(progress_.captions().back(), "lib.bin 下载失败......");
  EXPECT_TRUE(progress_.visible());
  EXPECT_TRUE(shell_.Toasts().empty());

  result = Fetch();
  ASSERT_TRUE(result.complete) << result.error;
  EXPECT_EQ(Header(LastRequest(), "Range"), "bytes=1500000-");
  EXPECT_EQ(ReadFile(target_), payload_);
}

TEST_F(FileDownloaderTest, AnErrorReplyIsNotTakenForTheFile) {
  // An error reply leaves an existing part untouched, and without a part it creates no .tmp.
  WriteFile(target_ + ".tmp", payload_.substr(0, 1000));
  DownloadResult result = Fetch("?mode=error");
  EXPECT_FALSE(result.complete);
  EXPECT_FALSE(std::filesystem::exists(target_));
  EXPECT_EQ(ReadFile(target_ + ".tmp"), payload_.substr(0, 1000));

  std::filesystem::remove(target_ + ".tmp");
  result = Fetch("?mode=error");
  EXPECT_FALSE(result.complete);
  EXPECT_FALSE(std::filesystem::exists(target_ + ".tmp"));  // nothing worth keeping
}

TEST_F(FileDownloaderTest, UnannouncedLengthAndAnAlreadyCompletePart) {
  DownloadResult result = Fetch("?mode=no-length");
  ASSERT_TRUE(result.complete) << result.error;
  EXPECT_EQ(ReadFile(target_), payload_);

  std::filesystem::remove(target_);
  WriteFile(target_ + ".tmp", payload_);
  // A .tmp holding all 3,000,000 bytes must still produce the file when the range request is
  // refused.
  result = Fetch();  // the server refuses the range: the part is the whole file
  ASSERT_TRUE(result.complete) << result.error;
  EXPECT_EQ(ReadFile(target_), payload_);
}

TEST_F(FileDownloaderTest, OneDownloadPerTargetAtATime) {
  // Holding an exclusive flock on the .tmp makes the download fail before any request is sent or
  // progress is shown.
  const int fd = open((target_ + ".tmp").c_str(), O_RDWR | O_CREAT, 0644);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
  const DownloadResult result = Fetch();
  EXPECT_FALSE(result.complete);
  EXPECT_FALSE(result.error.empty());
  EXPECT_TRUE(server_.Requests().empty());
  EXPECT_TRUE(progress_.captions().empty());
  close(fd);
}

TEST_F(FileDownloaderTest, AServerGivenNameIsReducedToABaseName) {
  FileDownloader downloader(shell_, progress_);
  const std::filesystem::path into = dir_.path() / "into";
  std::filesystem::create_directory(into);
  // A target ending in / is a directory, and the file name comes from the server's reply.
  const DownloadResult result = downloader.Download(into.string() + "/", server_.Url("/named"));
  ASSERT_TRUE(result.complete) << result.error;
  EXPECT_EQ(result.path, (into / "evil name.bin").string());
  EXPECT_EQ(ReadFile(result.path), "named body");

  // Each name must lose every separator and must never reduce to a bare ..
  for (const char* name : {"../../x", "..", "a/./.", "C:\\dir\\file.dll", "\x01\x02"}) {
    const std::string plain = PlainFileName(name);
    EXPECT_EQ(plain.find('/'), std::string::npos) << name;
    EXPECT_EQ(plain.find('\\'), std::string::npos) << name;
    EXPECT_NE(plain, "..") << name;
  }
  EXPECT_EQ(PlainFileName("../../x"), "x");
  EXPECT_EQ(PlainFileName("C:\\dir\\file.dll"), "file.dll");
  EXPECT_EQ(PlainFileName(".."), "");
}

TEST(DownloadCaptionTest, PercentAndUnits) {
  // 1,234,567 of 3,000,000 is 41.15%, shown as 41%; with a total of 0 the caption shows 0%.
  EXPECT_EQ(DownloadingCaption("libxl.dll", 1'234'567, 3'000'000),
            "libxl.dll 文件缺失，正在下载......41%");
  EXPECT_EQ(1'234'567 / kProgressUnit, 123);
  EXPECT_EQ(DownloadingCaption("a", 5, 0), "a 文件缺失，正在下载......0%");
  EXPECT_EQ(DownloadedCaption("libxl.dll"), "libxl.dll 下载完成......");
}

TEST(SpreadsheetEngineTest, TheLinkedEngineIsPresent) {
  FakeShell shell;
  RecordingProgress progress;
  FileDownloader downloader(shell, progress);
  bool started = false;
  const auto engine = SpreadsheetEngineFile();
  EXPECT_FALSE(engine.empty());
  // With the engine present, true comes back without downloading from the unused URL; the start
  // callback is never called, progress is hidden once and no toast appears.
  EXPECT_TRUE(EnsureSpreadsheetLibrary(engine, "http://127.0.0.1:1/none", shell, progress,
                                       downloader, [&](auto) { started = true; }));
  EXPECT_FALSE(started);
  EXPECT_EQ(progress.hidden(), 1);
  EXPECT_TRUE(shell.Toasts().empty());
}

TEST(SpreadsheetEngineTest, AMissingEngineIsFetched) {
  TempDir dir;
  TempDir served;
  WriteFile(served.File("engine.so"), "engine bytes");
  LocalServer server(served.path());
  FakeShell shell;
  RecordingProgress progress;
  FileDownloader downloader(shell, progress);
  const std::filesystem::path engine = dir.path() / "engine.so";
  // With the engine missing the result is false, and the callback runs the task at once, so the
  // download finishes before the toasts are checked.
  EXPECT_FALSE(EnsureSpreadsheetLibrary(engine, server.Url("/files/engine.so"), shell, progress,
                                        downloader, [](auto task) { task(); }));
  const auto toasts = shell.Toasts();
  ASSERT_EQ(toasts.size(), 2u);
  EXPECT_EQ(toasts[0].kind, "错误");
  EXPECT_EQ(toasts[0].text, "丢失核心文件，正在补全文件...engine.so");
  EXPECT_EQ(toasts[1].text, "engine.so 下载完成......");
  EXPECT_EQ(ReadFile(engine.string()), "engine bytes");
  EXPECT_FALSE(progress.visible());
}

}  // namespace
}  // namespace velquo
