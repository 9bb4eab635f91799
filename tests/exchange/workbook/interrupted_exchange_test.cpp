// The command-line program killed (SIGKILL) at random moments of an overwrite import and of an
// export: every kill leaves the library, and the workbook being written, exactly as they were
// before or exactly as a whole run leaves them, and the next run works.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <zip.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "common/regex_matcher.h"
#include "exchange/workbook/workbook_export.h"
#include "store/phrase_store.h"
#include "support/file_bytes.h"
#include "support/raw_db.h"
#include "support/run_program.h"
#include "support/temp_dir.h"

namespace velquo {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;
using testing::ReadFile;
using testing::WriteFile;

// Enough to land kills all through a run while the loop stays within seconds. Under the
// sanitizers every run is several times slower, and their pass is there for memory errors.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int kKills = 12;
#else
constexpr int kKills = 40;
#endif
constexpr int kPhrases = 4000;

std::vector<ImportRow> Rows(const std::string& tag, int count) {
  std::vector<ImportRow> rows;
  for (int i = 0; i < count; ++i) {
    rows.push_back({tag + std::to_string(i % 40), tag + "关键词" + std::to_string(i),
                    tag + std::string(300, 'x') + "\r\n" + std::to_string(i),
                    i % 7 == 0 ? "[file=/tmp/" + tag + ".txt]\r\n" : ""});
  }
  return rows;
}

void Append(std::string& text, const std::vector<std::vector<std::string>>& rows) {
  for (const auto& row : rows) {
    for (const std::string& cell : row) text += cell + '\x1f';
    text += '\x1e';
  }
  text += '\x1d';
}

// Every row of the three tables, as the next program to open the file sees them: opening it
// rolls back whatever a killed writer left half done.
std::string LibraryContent(const fs::path& dataFile) {
  testing::RawDb db(dataFile);
  EXPECT_EQ(db.Value("pragma integrity_check"), "ok");
  std::string text;
  Append(text, db.Rows("select * from class order by id"));
  Append(text, db.Rows("select * from huashu order by id"));
  Append(text, db.Rows("select * from applist order by id"));
  return text;
}

// Every part of a workbook; nullopt when it is no whole zip archive (each part is read to its
// end, so a damaged part fails its checksum). The creation time, the one thing two runs write
// differently, is masked.
std::optional<std::map<std::string, std::string>> WorkbookParts(const fs::path& file) {
  int error = 0;
  zip_t* archive = zip_open(file.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
  if (!archive) return std::nullopt;
  std::map<std::string, std::string> parts;
  bool sound = true;
  for (zip_int64_t i = 0; sound && i < zip_get_num_entries(archive, 0); ++i) {
    zip_file_t* part = zip_fopen_index(archive, i, 0);
    sound = part != nullptr;
    std::string bytes;
    char buffer[65536];
    zip_int64_t n = 0;
    while (sound && (n = zip_fread(part, buffer, sizeof buffer)) > 0) bytes.append(buffer, n);
    sound = sound && n == 0;
    if (part) zip_fclose(part);
    parts[zip_get_name(archive, i, 0)] = bytes;
  }
  zip_discard(archive);
  if (!sound) return std::nullopt;
  parts["docProps/core.xml"] =
      RegexMatcher(R"(\d{4}-\d\d-\d\dT\d\d:\d\d:\d\dZ)", parts["docProps/core.xml"])
          .Replace("TIME");
  return parts;
}

std::set<std::string> Entries(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.insert(entry.path().filename());
  return names;
}

class InterruptedExchangeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dataDir_);
    fs::create_directories(tmpDir_);
    options_.env = {{"VELQUO_DATA_DIR", dataDir_.string()},
                    {"TMPDIR", tmpDir_.string()},
                    {"DISPLAY", std::nullopt},
                    {"WAYLAND_DISPLAY", std::nullopt}};
    const unsigned seed = std::random_device{}();
    random_.seed(seed);
    std::cout << "kill delays seeded with " << seed << '\n';
  }

  std::vector<std::string> Command(std::vector<std::string> args) const {
    args.insert(args.begin(), VELQUO_BINARY);
    return args;
  }

  // Runs the command to its end; how long it took, or nullopt when it failed.
  std::optional<Clock::duration> TimedRun(const std::vector<std::string>& args) {
    const Clock::time_point start = Clock::now();
    if (testing::RunProgram(Command(args), nullptr, options_) != 0) return std::nullopt;
    return Clock::now() - start;
  }

  // Runs the command to its end; how long it went on after `mark` appeared, or nullopt when it
  // failed or ended before.
  std::optional<Clock::duration> TimeAfter(const std::vector<std::string>& args,
                                           const fs::path& mark) {
    const pid_t child = testing::StartProgram(Command(args), options_);
    int status = 0;
    if (!Appears(child, mark, &status)) return std::nullopt;
    const Clock::time_point start = Clock::now();
    waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return Clock::now() - start;
  }

  // Waits until `mark` exists (true) or the child has ended (false, reaped, `status` set).
  static bool Appears(pid_t child, const fs::path& mark, int* status) {
    while (!fs::exists(mark)) {
      if (waitpid(child, status, WNOHANG) == child) return false;
      std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return true;
  }

  // The i-th of `count` delays: one at random in each of `count` equal slices of 1.2 × `span`,
  // so the kills cover the span evenly and a few come after its end.
  Clock::duration Delay(int i, int count, Clock::duration span) {
    const double at = (i + std::uniform_real_distribution<double>(0, 1)(random_)) / count;
    return std::chrono::duration_cast<Clock::duration>(span * 1.2 * at);
  }

  // Starts the command and kills it `delay` later, counted from the appearance of `mark` when
  // one is given; true when the kill came before its end.
  bool KillAfter(const std::vector<std::string>& args, Clock::duration delay,
                 const fs::path& mark = {}) {
    const pid_t child = testing::StartProgram(Command(args), options_);
    EXPECT_GT(child, 0);
    int status = 0;
    if (!mark.empty() && !Appears(child, mark, &status)) return false;
    std::this_thread::sleep_for(delay);
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  }

  testing::TempDir root_;
  fs::path dataDir_ = root_.path() / "data-dir";
  fs::path dataFile_ = dataDir_ / PhraseStore::kFileName;
  fs::path tmpDir_ = root_.path() / "tmp";
  testing::RunOptions options_;
  std::mt19937 random_;
};

TEST_F(InterruptedExchangeTest, AKilledOverwriteImportLeavesTheOldOrTheNewLibrary) {
  {
    PhraseStore store;
    ASSERT_TRUE(store.StartUp(dataDir_));
    ASSERT_TRUE(store.ImportLibrary(Rows("旧", kPhrases / 2), ImportMode::Append));
    store.AddTargetApp("WeChat.exe", "/opt/wechat/WeChat.exe", "回车键");
  }
  const std::string workbook = (root_.path() / "新.xlsx").string();
  ASSERT_TRUE(WritePhraseWorkbook(Rows("新", kPhrases), workbook).saved);
  const std::string workbookBytes = ReadFile(workbook);
  const std::string oldFile = ReadFile(dataFile_);
  const std::string before = LibraryContent(dataFile_);

  const std::vector<std::string> import = {"import", workbook, "--mode", "overwrite"};
  const fs::path journal = dataDir_ / "data-journal";
  const std::optional<Clock::duration> run = TimedRun(import);
  ASSERT_TRUE(run);
  const std::string after = LibraryContent(dataFile_);
  ASSERT_NE(after, before);
  // The writing is the short end of a run that mostly reads the workbook: half the kills are
  // spread over the whole run, half over the writing, from the journal's first appearance on.
  WriteFile(dataFile_, oldFile);
  const std::optional<Clock::duration> writing = TimeAfter(import, journal);
  ASSERT_TRUE(writing);
  ASSERT_EQ(LibraryContent(dataFile_), after);

  int killed = 0, midTransaction = 0, old = 0, leftovers = 0;
  for (int i = 0; i < kKills; ++i) {
    fs::remove(journal);
    WriteFile(dataFile_, oldFile);
    const bool inWriting = i % 2 == 1;
    const Clock::duration delay = Delay(i / 2, kKills / 2, inWriting ? *writing : *run);
    killed += KillAfter(import, delay, inWriting ? journal : fs::path());
    // A journal left behind is a write cut off in the middle; the next open undoes it.
    midTransaction += fs::exists(journal);
    const std::string content = LibraryContent(dataFile_);
    old += content == before;
    EXPECT_TRUE(content == before || content == after)
        << "kill " << i << " after " << std::chrono::duration<double>(delay).count() << " s";
    // A journal killed before its first sync, while the file was still untouched, has no
    // valid header: SQLite neither plays it back nor removes it, and the next writer reuses it.
    if (fs::exists(journal) && ++leftovers == 1) {
      ASSERT_TRUE(TimedRun(import));
      EXPECT_EQ(LibraryContent(dataFile_), after) << "the run after kill " << i;
    }
    for (const std::string& name : Entries(dataDir_)) {
      EXPECT_TRUE(name == "data" || name == "data-journal") << name;
    }
  }
  EXPECT_EQ(ReadFile(workbook), workbookBytes);
  EXPECT_TRUE(fs::is_empty(tmpDir_));

  // The run after a kill imports as usual.
  fs::remove(journal);
  WriteFile(dataFile_, oldFile);
  KillAfter(import, *run / 2);
  ASSERT_TRUE(TimedRun(import));
  EXPECT_EQ(LibraryContent(dataFile_), after);
  std::cout << kKills << " kills, half over a " << std::chrono::duration<double>(*run).count()
            << " s import, half over its " << std::chrono::duration<double>(*writing).count()
            << " s of writing: " << killed << " before its end, " << midTransaction
            << " inside a write; " << old << " left the old library, " << kKills - old
            << " the new one; " << midTransaction - leftovers << " journals played back, "
            << leftovers << " unplayed ones left\n";
}

TEST_F(InterruptedExchangeTest, AKilledExportLeavesTheOldOrTheNewWorkbook) {
  {
    PhraseStore store;
    ASSERT_TRUE(store.StartUp(dataDir_));
    ASSERT_TRUE(store.ImportLibrary(Rows("导出", kPhrases), ImportMode::Append));
  }
  const fs::path outDir = root_.path() / "out";
  fs::create_directories(outDir);
  const fs::path target = outDir / "话术列表.xlsx";
  ASSERT_TRUE(WritePhraseWorkbook(Rows("上次", 10), target.string()).saved);
  const std::string oldBytes = ReadFile(target);

  const std::vector<std::string> exportTo = {"export", target.string()};
  const std::optional<Clock::duration> run = TimedRun(exportTo);
  ASSERT_TRUE(run);
  const auto fresh = WorkbookParts(target);
  ASSERT_TRUE(fresh);

  int killed = 0, old = 0, leftovers = 0, scratch = 0;
  for (int i = 0; i < kKills; ++i) {
    WriteFile(target, oldBytes);
    const Clock::duration delay = Delay(i, kKills, *run);
    killed += KillAfter(exportTo, delay);
    const std::string bytes = ReadFile(target);
    old += bytes == oldBytes;
    EXPECT_TRUE(bytes == oldBytes || WorkbookParts(target) == fresh)
        << "kill " << i << " after " << std::chrono::duration<double>(delay).count() << " s";
    // The workbook is written as a file without a name until it is whole. Where the file
    // system cannot do that, a killed run may leave a hidden temporary name beside it.
    for (const std::string& name : Entries(outDir)) {
      if (name == target.filename()) continue;
      ++leftovers;
      EXPECT_TRUE(name.starts_with(".velquo-") && name.ends_with(".tmp")) << name;
    }
    // The spreadsheet engine names each of its scratch files for the moment between creating
    // and unlinking it; a kill in that moment leaves one in the temporary folder, nothing else.
    for (const std::string& name : Entries(tmpDir_)) {
      EXPECT_TRUE(name.starts_with("tmp.")) << "kill " << i << ": " << name;
      fs::remove(tmpDir_ / name);
      ++scratch;
    }
  }

  // The run after the kills writes the whole workbook, whatever they left.
  ASSERT_TRUE(TimedRun(exportTo));
  EXPECT_EQ(WorkbookParts(target), fresh);
  std::cout << kKills << " kills over a " << std::chrono::duration<double>(*run).count()
            << " s export: " << killed << " before its end; " << old << " left the old workbook, "
            << kKills - old << " the new one; " << leftovers << " temporary files left beside it, "
            << scratch << " scratch files\n";
}

}  // namespace
}  // namespace velquo
