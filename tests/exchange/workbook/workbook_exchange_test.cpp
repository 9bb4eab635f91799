/*
 * Tests the phrase-library workbook import and export end to end against a PhraseStore in a temp
 * dir, with FakeShell answering file dialogs and questions and FakeUiThread holding posted UI
 * work. Imports go through ImportWorkbook with ports whose runner executes each task at once, and
 * the test then drains the UI queue. Results are compared as Library snapshots of categories and
 * exported rows. Exports go through ExportWorkbook or WritePhraseWorkbook, and a Python tool dumps
 * the written file to JSON to check cells, styles, widths and ignored errors. Malformed, damaged
 * or oversized workbooks must leave the store unchanged and report a reason.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <nlohmann/json.hpp>
#include <set>

#include "exchange/workbook/desktop_dir.h"
#include "exchange/workbook/remove_duplicates.h"
#include "exchange/workbook/workbook_export.h"
#include "exchange/workbook/workbook_import.h"
#include "exchange_test_support.h"
#include "platform/fake/fake_shell.h"
#include "platform/fake/fake_ui_thread.h"

namespace velquo {
namespace {

using testing::RunPythonTool;
using testing::TempDir;
using testing::WriteFile;

// Category title, keywords, content, files.
using Row = std::array<std::string, 4>;

// Flattens each WorkbookRow into the fixed four-field order so that rows compare as plain arrays.
std::vector<Row> AsRows(const std::vector<WorkbookRow>& rows) {
  std::vector<Row> out;
  for (const auto& r : rows) out.push_back({r.category, r.title, r.content, r.file});
  return out;
}

// Categories plus phrase rows in export order; the defaulted equality lets one EXPECT_EQ compare a
// whole library before and after.
struct Library {
  std::vector<Category> categories;
  std::vector<Row> phrases;
  bool operator==(const Library&) const = default;
};

class WorkbookExchangeTest : public ::testing::Test {
 protected:
  // The store must start up before any import or snapshot. The ports pass the shell and UI thread,
  // a runner that calls each task inline so the import finishes synchronously, and two callbacks
  // that only count their calls in refreshed_ and begun_.
  WorkbookExchangeTest() {
    EXPECT_TRUE(store_.StartUp(dir_.path()));
    ports_ = std::make_unique<ImportPorts>(ImportPorts{
        shell_, ui_, [](std::function<void()> task) { task(); }, [this] { ++refreshed_; },
        [this] { ++begun_; }});
  }

  // Reloads categories from the store before reading them, then builds the export rows fresh, so
  // the snapshot shows what the store now holds.
  Library Snapshot() {
    store_.LoadCategories();
    return {store_.Categories(), AsRows(ExportSnapshot::Build(store_))};
  }

  // Answers are queued before ImportWorkbook asks for them: the path for the file dialog and the
  // button index for the mode question (0 overwrite, 1 append, -1 dismissed). RunPending then runs
  // the UI work the import posted.
  void Import(const std::string& path, int modeButton) {
    shell_.AnswerFile(path);
    shell_.AnswerMessage(modeButton);
    ImportWorkbook(*ports_, store_, snapshot_);
    ui_.RunPending();
  }

  std::string LastToast() const {
    const auto toasts = shell_.Toasts();
    // The newest toast as kind:text, or empty when none was shown.
    return toasts.empty() ? "" : toasts.back().kind + ":" + toasts.back().text;
  }

  TempDir dir_;
  PhraseStore store_;
  ExportSnapshot snapshot_;
  FakeShell shell_;
  FakeUiThread ui_;
  int refreshed_ = 0;
  int begun_ = 0;
  std::unique_ptr<ImportPorts> ports_;
};

// What the openpyxl sample imports as: cells by type, "&&&" kept inside a cell, a fifth
// column ignored, short rows padded, a file-only phrase kept, a category-only row left out.
const std::vector<Row> kSampleRows = {
    {"问候", "你好", "您好，请问有什么可以帮您？", ""},
    {"问候", "12", "3.5", ""},
    {"日期", "2022年7月17日", "2022年7月17日15时30分45秒", "2022年7月17日15时30分"},
    {"布尔", "TRUE", "FALSE", "[file=/tmp/a.txt]\r\n"},
    {"", "无分类", "内容&&&带分隔符", ""},
    {"短行", "只有两列", "", ""},
    {"", "", "", "只有文件"},
    {"时间", "2022年1月2日8时", "x", ""},
    {"问候", "你好", "第二次", ""},
};

// Overwrite replaces the whole library: categories are renumbered 1 to 6 in order of first
// appearance, the empty title included.
TEST_F(WorkbookExchangeTest, ImportOverwriteHoldsExactlyTheWorkbook) {
  const std::string path = dir_.File("sample.xlsx");
  RunPythonTool("workbook_tool.py", {"import-sample", path});
  Import(path, /*overwrite=*/0);

  const auto questions = shell_.Messages();
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_EQ(questions[0].title, "数据导入方式");
  EXPECT_EQ(questions[0].text, "是否要覆盖现有数据 ？");
  EXPECT_EQ(questions[0].buttons, "覆盖现有数据&&插入新数据");
  const auto dialogs = shell_.FileDialogs();
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0].title, "导入数据");
  EXPECT_EQ(dialogs[0].filter, "Excel表格(*.xlsx)|*.xlsx");
  EXPECT_EQ(dialogs[0].folder, DesktopDir().string() + "/");

  const Library library = Snapshot();
  EXPECT_EQ(library.categories,
            (std::vector<Category>{
                {1, "问候"}, {2, "日期"}, {3, "布尔"}, {4, ""}, {5, "短行"}, {6, "时间"}}));
  std::vector<Row> expected = kSampleRows;
  // Exported rows are grouped by category id. A stable sort on that id keeps workbook order within
  // a category, so, for example, both rows with the empty category (id 4) stay in sheet order.
  std::stable_sort(expected.begin(), expected.end(), [&](const Row& a, const Row& b) {
    auto id = [&](const std::string& title) {
      for (const auto& c : library.categories) {
        if (c.title == title) return c.id;
      }
      return 0;
    };
    return id(a[0]) < id(b[0]);
  });
  EXPECT_EQ(library.phrases, expected);
  // One row is skipped: the category-only row with no keyword, phrase or file.
  EXPECT_EQ(LastToast(), "普通:数据导入成功，跳过1行（关键词、短语和文件都为空）");
  EXPECT_EQ(refreshed_, 1);
  // The import also rebuilds the shared snapshot, which must hold the nine imported rows.
  EXPECT_EQ(snapshot_.Rows()->size(), kSampleRows.size());
}

// Append keeps every earlier category in place and adds the six new titles after them; the rows
// are added on top of whatever StartUp seeded.
TEST_F(WorkbookExchangeTest, ImportAppendKeepsTheLibraryAndAddsTheRows) {
  const Library before = Snapshot();
  const std::string path = dir_.File("sample.xlsx");
  RunPythonTool("workbook_tool.py", {"import-sample", path});
  Import(path, /*append=*/1);
  const Library after = Snapshot();
  ASSERT_EQ(after.categories.size(), before.categories.size() + 6);
  EXPECT_TRUE(
      std::equal(before.categories.begin(), before.categories.end(), after.categories.begin()));
  EXPECT_EQ(after.phrases.size(), before.phrases.size() + kSampleRows.size());
  EXPECT_EQ(begun_, 1);
}

TEST_F(WorkbookExchangeTest, ADismissedImportQuestionCancelsTheImport) {
  const std::string path = dir_.File("sample.xlsx");
  RunPythonTool("workbook_tool.py", {"import-sample", path});
  const Library before = Snapshot();
  // Escape or the close button: neither overwrite nor add.
  Import(path, -1);
  EXPECT_EQ(shell_.Messages().size(), 1u);
  EXPECT_EQ(Snapshot(), before);
  // When the question is dismissed, neither callback fires and no toast is shown.
  EXPECT_EQ(begun_, 0);
  EXPECT_EQ(refreshed_, 0);
  EXPECT_EQ(LastToast(), "");
}

TEST_F(WorkbookExchangeTest, AnUnusableWorkbookChangesNothing) {
  const Library before = Snapshot();
  const std::string notBook = dir_.File("notes.xlsx");
  WriteFile(notBook, "plain text");
  const std::string headerOnly = dir_.File("header.xlsx");
  // The header-only workbook has one further row holding only a category, so nothing in it can be
  // imported.
  RunPythonTool("workbook_tool.py",
                {"rows", headerOnly, R"([["分类","关键词","短语","文件"],["孤行"]])"});
  for (const std::string& path : {notBook, headerOnly, dir_.File("missing.xlsx")}) {
    Import(path, /*overwrite=*/0);
    // Each failure is detected before the mode question, so no message is shown.
    EXPECT_TRUE(shell_.Messages().empty()) << path;
    EXPECT_TRUE(LastToast().starts_with("错误:导入失败，现有数据未改动：")) << LastToast();
    EXPECT_EQ(Snapshot(), before) << path;
  }
  EXPECT_EQ(refreshed_, 0);

  shell_.AnswerFile("");  // cancelled
  ImportWorkbook(*ports_, store_, snapshot_);
  // The three failed imports and the cancelled one each opened the file dialog, four in total.
  EXPECT_EQ(shell_.FileDialogs().size(), 4u);
  EXPECT_EQ(Snapshot(), before);
}

TEST_F(WorkbookExchangeTest, ExportWritesTheLibraryAsAWorkbook) {
  // A phrase with a multi-line keyword, a file-only phrase, and a phrase whose category id 99 does
  // not exist.
  store_.AddPhrase("多行", "第一行\r\n第二行", "[file=/tmp/a b.txt]\r\n[file=/tmp/c.txt]\r\n", 1);
  store_.AddPhrase("", "", "[file=/tmp/only.txt]\r\n", 2);
  store_.AddPhrase("无主", "分类已删除", "", 99);
  snapshot_.Rebuild(store_);
  const std::size_t n = snapshot_.Rows()->size();

  shell_.AnswerFile(dir_.File("导出"));
  const ExportOutcome outcome = ExportWorkbook(shell_, snapshot_);
  ASSERT_TRUE(outcome.saved) << outcome.error;
  const std::string written = dir_.File("导出.xlsx");
  EXPECT_EQ(outcome.path, written);
  // The dialog answer lacks the extension, so the path that is written, toasted and shown in its
  // folder has .xlsx appended.
  EXPECT_EQ(LastToast(), "普通:数据已导出 " + written);
  EXPECT_EQ(shell_.ShownInFolder(), std::vector<std::string>{written});
  const auto dialog = shell_.FileDialogs().at(0);
  EXPECT_EQ(dialog.title, "导出数据");
  EXPECT_EQ(dialog.filter, "Excel表格(*.xlsx)|*.xlsx");
  EXPECT_EQ(dialog.folder, DesktopDir().string() + "/");
  // "话术列表_" and a 14-digit time stamp.
  const std::string prefix = "话术列表_";
  // std::min keeps substr from throwing when the proposed name is shorter than the prefix, so the
  // EXPECT below reports the name instead.
  const std::string stamp =
      dialog.proposedName.substr(std::min(prefix.size(), dialog.proposedName.size()));
  EXPECT_TRUE(dialog.proposedName.starts_with(prefix) && stamp.size() == 14 &&
              std::ranges::all_of(stamp, [](char c) { return c >= '0' && c <= '9'; }))
      << dialog.proposedName;

  const auto dump = nlohmann::json::parse(RunPythonTool("workbook_tool.py", {"dump", written}));
  ASSERT_EQ(dump["sheets"].size(), 1u);
  const auto& sheet = dump["sheets"][0];
  EXPECT_EQ(sheet["name"], "话术列表");
  EXPECT_EQ(sheet["freeze"], "A2");
  // One header row plus one row per snapshot row.
  ASSERT_EQ(sheet["cells"].size(), n + 1);
  EXPECT_EQ(sheet["cells"][0], nlohmann::json({"分类", "关键词", "短语", "文件"}));
  const auto rows = snapshot_.Rows();
  for (std::size_t i = 0; i < n; ++i) {
    const auto& cells = sheet["cells"][i + 1];
    const WorkbookRow& row = (*rows)[i];
    const std::string texts[] = {row.category, row.title, row.content, row.file};
    for (int c = 0; c < 4; ++c) {
      // Empty texts are written as blank (but formatted) cells.
      EXPECT_EQ(cells[c].is_null() ? "" : cells[c].get<std::string>(), texts[c]) << i << "," << c;
    }
  }
  // The orphan phrase comes last in snapshot order, with no category text.
  EXPECT_EQ(sheet["cells"][n][0], nullptr);  // the phrase whose category is gone
  EXPECT_EQ(sheet["cells"][n][2], "分类已删除");
  const auto& header = sheet["styles"]["A1"];
  EXPECT_TRUE(header["bold"]);
  EXPECT_EQ(header["size"], 14.0);
  EXPECT_EQ(header["fill"], "solid");
  EXPECT_EQ(header["fillColor"], "FF7FCC3F");
  EXPECT_TRUE(header["wrap"]);
  const auto& data = sheet["styles"]["C2"];
  EXPECT_TRUE(data["wrap"]);
  EXPECT_EQ(data["vertical"], "center");
  EXPECT_EQ(data["font"], "微软雅黑");
  EXPECT_EQ(data["type"], "s");
  // Every column fitted to its text; every error kind ignored over the used range.
  for (const char* column : {"A", "B", "C", "D"}) EXPECT_GT(sheet["widths"][column], 2.0);
  // Every ignoredErrors entry must cover A1 through column D of the last written row, for example
  // A1:D5 for four phrases.
  const std::string used = "A1:D" + std::to_string(n + 1);
  std::set<std::string> kinds;
  for (const auto& ignored : sheet["ignoredErrors"]) {
    EXPECT_EQ(ignored["sqref"], used);
    for (const auto& [kind, flag] : ignored.items()) {
      // Only kinds flagged "1" are collected, and together they must be exactly these eight.
      if (kind != "sqref" && flag == "1") kinds.insert(kind);
    }
  }
  EXPECT_EQ(kinds, (std::set<std::string>{"numberStoredAsText", "evalError", "formula",
                                          "formulaRange", "unlockedFormula", "emptyCellReference",
                                          "listDataValidation", "twoDigitTextYear"}));
}

// A named file is shown in its folder. An unwritable folder or an oversized text gives an error
// toast and shows nothing more. A cancelled dialog adds no toast.
TEST_F(WorkbookExchangeTest, ExportShowsTheFileActuallyWrittenOrTheFailure) {
  snapshot_.Rebuild(store_);
  shell_.AnswerFile(dir_.File("named.xlsx"));
  EXPECT_TRUE(ExportWorkbook(shell_, snapshot_).saved);
  EXPECT_EQ(shell_.ShownInFolder(), std::vector<std::string>{dir_.File("named.xlsx")});

  shell_.AnswerFile(dir_.File("no/such/folder/x"));
  const ExportOutcome failed = ExportWorkbook(shell_, snapshot_);
  EXPECT_FALSE(failed.saved);
  EXPECT_TRUE(LastToast().starts_with("错误:数据导出失败：")) << LastToast();
  EXPECT_EQ(shell_.ShownInFolder().size(), 1u);

  // A text longer than a cell can hold is not cut short silently: nothing is written.
  store_.AddPhrase("长", std::string(40000, 'x'), "", 1);
  snapshot_.Rebuild(store_);
  shell_.AnswerFile(dir_.File("long.xlsx"));
  EXPECT_FALSE(ExportWorkbook(shell_, snapshot_).saved);
  EXPECT_TRUE(LastToast().starts_with("错误:数据导出失败：")) << LastToast();
  EXPECT_FALSE(std::filesystem::exists(dir_.File("long.xlsx")));

  shell_.AnswerFile("");  // cancelled
  const std::size_t toasts = shell_.Toasts().size();
  // A cancelled dialog returns unsaved without adding a toast.
  EXPECT_FALSE(ExportWorkbook(shell_, snapshot_).saved);
  EXPECT_EQ(shell_.Toasts().size(), toasts);
}

TEST_F(WorkbookExchangeTest, ExportThenImportRoundTrips) {
  // Texts that need escaping or look numeric: quotes and markup, CRLF, an escape-like _x0041_, and
  // 0012 and 3.50, which must stay text.
  store_.AddPhrase("O'Brien", "引号'\"&<>\r\n_x0041_", "[file=/tmp/x.txt]\r\n", 2);
  store_.AddPhrase("", "", "[file=/tmp/only.txt]\r\n", 1);
  store_.AddPhrase("0012", "3.50", "", 1);
  snapshot_.Rebuild(store_);
  const Library before = Snapshot();
  shell_.AnswerFile(dir_.File("round"));
  ASSERT_TRUE(ExportWorkbook(shell_, snapshot_).saved);

  // Appending the exported file adds a copy of every phrase, while the categories stay the same
  // because every title in the file already exists.
  Import(dir_.File("round.xlsx"), /*append=*/1);
  Library doubled = Snapshot();
  EXPECT_EQ(doubled.categories, before.categories);
  EXPECT_EQ(doubled.phrases.size(), 2 * before.phrases.size());

  Import(dir_.File("round.xlsx"), /*overwrite=*/0);
  // Overwriting with the same file restores the library exactly, ids and order included; with
  // nothing skipped, the toast has no skip note.
  EXPECT_EQ(Snapshot(), before);
  EXPECT_EQ(LastToast(), "普通:数据导入成功");
}

// A header row holding only A1, so the row each case adds is the one that fails.
constexpr const char* kHeaderRow =
    R"(<row r="1"><c r="A1" t="inlineStr"><is><t>分类</t></is></c></row>)";

// Takes the row number and the cell reference separately so that a case can make them disagree.
std::string InlineRow(const std::string& row, const std::string& cell) {
  return "<row r=\"" + row + "\"><c r=\"" + cell + "\" t=\"inlineStr\"><is><t>x</t></is></c></row>";
}

// A workbook that claims cells outside a sheet, names shared strings it lacks or holds a text
// no cell can hold is refused as a whole, saying what and where.
TEST_F(WorkbookExchangeTest, AMalformedWorkbookIsRefusedSayingWhere) {
  const std::string h = kHeaderRow;
  struct Case {
    std::vector<std::string> tool;  // workbook_tool.py command and arguments after the file
    std::string reason;
  };
  // Rows must lie in 1 to 1048576 and be given in digits, and a row element without r takes the
  // next number, so <row/> after 1048576 is 1048577. Cell references must be upper-case, no
  // further right than XFD and on their own row. Shared string indexes must be non-negative and
  // below the count, and a valid first cell does not hide a bad later one.
  const Case cases[] = {
      {{"sheet", h + InlineRow("1048577", "B1048577")},
       "行号“1048577”超出工作表的范围（1至1048576）"},
      {{"sheet", h + InlineRow("2147483647", "B2147483647")},
       "行号“2147483647”超出工作表的范围（1至1048576）"},
      {{"sheet", h + InlineRow("0", "B0")}, "行号“0”超出工作表的范围（1至1048576）"},
      {{"sheet", h + InlineRow("-3", "B3")}, "行号“-3”超出工作表的范围（1至1048576）"},
      {{"sheet", h + InlineRow("1048576", "B1048576") + "<row/>"},
       "行号“1048577”超出工作表的范围（1至1048576）"},
      {{"sheet", h + InlineRow("2", "B0")}, "第2行的单元格引用“B0”无效"},
      {{"sheet", h + InlineRow("2", "XFE2")}, "第2行的单元格引用“XFE2”无效"},
      {{"sheet", h + InlineRow("2", "b2")}, "第2行的单元格引用“b2”无效"},
      {{"sheet", h + InlineRow("2", "B3")}, "第2行中的单元格“B3”不属于这一行"},
      {{"sheet", h + R"(<row r="2"><c r="B2" t="s"><v>5</v></c></row>)", R"(["a","b"])"},
       "第2行的共享字符串编号5超出范围（共有2项）"},
      {{"sheet", h + R"(<row r="3"><c r="B3" t="s"><v>0</v></c></row>)"},
       "第3行的共享字符串编号0超出范围（共有0项）"},
      {{"sheet", h + R"(<row r="2"><c r="B2" t="s"><v>-1</v></c></row>)", R"(["a"])"},
       "第2行的共享字符串编号“-1”无效"},
      {{"sheet",
        h + R"(<row r="2"><c r="B2" t="s"><v>0</v></c><c r="XFD2" t="s"><v>7</v></c></row>)",
        R"(["a"])"},
       "第2行的共享字符串编号7超出范围（共有1项）"},
      // What import accepts export can write: the same limit, counted the same way.
      {{"big-cell", "32768", "inline"}, "第2行的单元格文字超过32767个字符"},
      {{"big-cell", "32768", "shared"}, "第2行的共享字符串第1项超过32767个字符"},
      {{"sheet", h + R"(<row r="2"><c r="B2" t="inlineStr"><is><t>)" + std::string(32761, 'a') +
                     "_x0000_</t></is></c></row>"},
       "第2行的单元格文字超过32767个字符"},
      {{"big-cell", "20000000", "inline"}, "第2行的单元格过大"},
      {{"big-cell", "20000000", "shared"}, "第2行的共享字符串第1项过大"},
  };
  const Library before = Snapshot();
  // Each case rewrites the same file. In the escape case, 32761 letters plus _x0000_, counted as
  // seven characters, make 32768, one over the limit.
  for (const Case& c : cases) {
    const std::string path = dir_.File("bad.xlsx");
    // The tool takes its command first, then the file, then the case's remaining arguments.
    std::vector<std::string> args = {c.tool[0], path};
    args.insert(args.end(), c.tool.begin() + 1, c.tool.end());
    RunPythonTool("workbook_tool.py", args);
    Import(path, /*overwrite=*/0);
    EXPECT_EQ(LastToast(), "错误:导入失败，现有数据未改动：" + c.reason) << c.tool[0];
    EXPECT_TRUE(shell_.Messages().empty());
  }
  EXPECT_EQ(Snapshot(), before);
}

// A workbook whose sheet does not end where its structure says is damaged: none of its rows
// are imported, even to overwrite the library, rather than the rows before the damage.
TEST_F(WorkbookExchangeTest, ADamagedWorkbookImportsNoneOfItsRows) {
  // Rows 2 to 600 each carry a keyword and a text. The xlsx part is cut right before row 501, so
  // 499 readable rows come before the damage.
  std::string rows = kHeaderRow;
  for (int r = 2; r <= 600; ++r) {
    const std::string n = std::to_string(r);
    rows += "<row r=\"" + n + "\"><c r=\"B" + n + "\" t=\"inlineStr\"><is><t>kw-" + n +
            "</t></is></c><c r=\"C" + n + "\" t=\"inlineStr\"><is><t>text-" + n +
            "</t></is></c></row>";
  }
  const std::string sheet = testing::SheetXml(rows);
  const std::string xlsx = dir_.File("cut.xlsx");
  testing::WriteXlsx(xlsx,
                     {{"xl/worksheets/sheet1.xml", sheet.substr(0, sheet.find("<row r=\"501\""))}});

  std::string xlsRows = R"([["分类","关键词","短语"])";
  for (int r = 2; r <= 60; ++r) xlsRows += R"(,["c","kw-)" + std::to_string(r) + R"(","text"])";
  const std::string xls = dir_.File("row.xls");
  // The tool damages the length of a record in the .xls; the expected reason names row 31.
  RunPythonTool("xls_tool.py", {xls, xlsRows + "]", "--damage", "row-length"});

  const Library before = Snapshot();
  for (const auto& [path, reason] :
       {std::pair{xlsx, "工作表“Sheet1”已损坏：xl/worksheets/sheet1.xml"},
        std::pair{xls, "第31行有长度不对的记录，工作表已损坏"}}) {
    Import(path, /*overwrite=*/0);
    // starts_with, because the reason may be followed by further detail.
    EXPECT_TRUE(LastToast().starts_with(std::string("错误:导入失败，现有数据未改动：") + reason))
        << LastToast();
    EXPECT_TRUE(shell_.Messages().empty()) << path;
    EXPECT_EQ(Snapshot(), before) << path;
  }
}

TEST_F(WorkbookExchangeTest, TheLongestTextImportedIsExportedAgain) {
  const std::string path = dir_.File("long.xlsx");
  // 32767 characters, exactly the cell limit, passes import through a shared string and must
  // export again, so both directions share the bound.
  RunPythonTool("workbook_tool.py", {"big-cell", path, "32767", "shared"});
  Import(path, /*overwrite=*/0);
  ASSERT_EQ(LastToast(), "普通:数据导入成功");
  ASSERT_EQ(snapshot_.Rows()->size(), 1u);
  EXPECT_EQ(snapshot_.Rows()->at(0).title, std::string(32767, 'x'));
  const ExportOutcome outcome = WritePhraseWorkbook(*snapshot_.Rows(), dir_.File("again.xlsx"));
  EXPECT_TRUE(outcome.saved) << outcome.error;
}

// Names of the entries directly in the folder, used to show that failed writes leave no stray
// files.
std::set<std::string> Listing(const std::filesystem::path& dir) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

TEST_F(WorkbookExchangeTest, ExportHousekeeping) {
  const std::vector<WorkbookRow> rows = {{"分类", "关键词", "短语", ""}};
  const std::filesystem::path folder = dir_.path() / "out";
  std::filesystem::create_directory(folder);
  std::filesystem::create_directory(folder / "taken.xlsx");
  const std::string base = folder.string() + "/";
  // Names the system refuses, or that name no file, fail with a reason and leave nothing.
  const std::string refused[] = {"", base, base + std::string(300, 'n'), base + "taken.xlsx",
                                 base + "missing/x.xlsx"};
  // The refused names are empty, the folder itself, a 300-character name, a name taken by a
  // directory, and a path under a missing subfolder; each must leave only taken.xlsx behind.
  for (const std::string& path : refused) {
    const ExportOutcome outcome = WritePhraseWorkbook(rows, path);
    EXPECT_FALSE(outcome.saved) << path;
    EXPECT_FALSE(outcome.error.empty()) << path;
    EXPECT_EQ(Listing(folder), std::set<std::string>{"taken.xlsx"}) << path;
  }
  // .xlsx is what the empty name would become with the extension appended, so it must not appear
  // in the working directory.
  EXPECT_FALSE(std::filesystem::exists(".xlsx"));

  // The written file gets the mode the umask gives any new file.
  for (const mode_t mask : {mode_t{022}, mode_t{027}}) {
    // umask is process-wide, so the old mask is restored right after each write.
    const mode_t old = umask(mask);
    const ExportOutcome outcome = WritePhraseWorkbook(rows, base + "m" + std::to_string(mask));
    umask(old);
    ASSERT_TRUE(outcome.saved) << outcome.error;
    struct stat info {};
    ASSERT_EQ(stat(outcome.path.c_str(), &info), 0);
    // 0666 & ~022 is 0644, and 0666 & ~027 is 0640.
    EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask) << outcome.path;
  }
  // std::to_string prints the masks in decimal, so 022 and 027 name the files m18 and m23.
  EXPECT_EQ(Listing(folder), (std::set<std::string>{"taken.xlsx", "m18.xlsx", "m23.xlsx"}));
}

// RemoveDuplicates keeps the first of each value in order and returns the new size; values compare
// exactly, so "a" and "A" differ and the empty string counts as a value.
TEST(RemoveDuplicatesTest, KeepsFirstOccurrencesInOrder) {
  std::vector<std::string> texts = {"b", "a", "b", "", "A", "a", ""};
  EXPECT_EQ(RemoveDuplicates(texts), 4u);
  EXPECT_EQ(texts, (std::vector<std::string>{"b", "a", "", "A"}));
  std::vector<int> ids = {3, 1, 3, 2, 1};
  EXPECT_EQ(RemoveDuplicates(ids), 3u);
  EXPECT_EQ(ids, (std::vector<int>{3, 1, 2}));
}

}  // namespace
}  // namespace velquo
