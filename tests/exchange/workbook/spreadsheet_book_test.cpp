/*
 * Tests SpreadsheetBook and the cell-text helpers. Workbooks come from external Python tools or
 * from hand-built parts, and workbooks written here are dumped back by those tools as JSON. Each
 * test builds files in a TempDir, loads or creates a book, fetches sheets by index or name, and
 * checks ReadText, the filled ranges and Error. The Last* accessors return one past the final
 * filled index, so a sheet with rows 0 to 4 reports 5. Memory checks run inside a forked child
 * with a capped address space, so a runaway allocation fails only that child.
 */
#include "exchange/workbook/spreadsheet_book.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

#include "exchange/workbook/cell_escape.h"
#include "exchange/workbook/cell_text.h"
#include "exchange/workbook/sheet_cells.h"
#include "exchange/workbook/workbook_import.h"
#include "exchange_test_support.h"

namespace velquo {
namespace {

using testing::ReadFile;
using testing::RunPythonTool;
using testing::TempDir;
using testing::WriteFile;

// Zero-based row and column, with the text ReadText must return there; an empty text also covers
// cells that are absent or out of range, as with (40, 40).
struct CellCase {
  int row, col;
  const char* text;
};

// The mixed sheet written by openpyxl: shared, inline and rich strings, numbers, dates, booleans.
constexpr CellCase kImportSample[] = {
    {0, 0, "分类"},
    {1, 1, "你好"},
    {1, 3, ""},
    {2, 1, "12"},
    {2, 2, "3.5"},
    {3, 1, "2022年7月17日"},
    {3, 2, "2022年7月17日15时30分45秒"},
    {3, 3, "2022年7月17日15时30分"},
    {4, 1, "TRUE"},
    {4, 2, "FALSE"},
    {4, 3, "[file=/tmp/a.txt]\r\n"},
    {5, 0, ""},
    {5, 2, "内容&&&带分隔符"},
    {5, 4, "第五列"},
    {6, 1, "只有两列"},
    {6, 2, ""},
    {7, 3, "只有文件"},
    {8, 1, "2022年1月2日8时"},
    {9, 1, "你好"},
    {9, 2, "第二次"},  // rich-text runs, phonetic guide left out
    {40, 40, ""},
};

// The workbook has exactly one sheet, so index 1 and an unknown name both give an invalid sheet
// without the load failing.
TEST(SpreadsheetBookTest, ReadsXlsxWrittenByAnotherTool) {
  TempDir dir;
  const std::string path = dir.File("sample.xlsx");
  RunPythonTool("workbook_tool.py", {"import-sample", path});
  SpreadsheetBook book;
  ASSERT_TRUE(book.Load(path)) << book.Error();
  ASSERT_EQ(book.SheetCount(), 1);
  SpreadsheetSheet sheet = book.GetSheet(0);
  ASSERT_TRUE(sheet.IsValid());
  EXPECT_EQ(sheet.Name(), "话术列表");
  EXPECT_TRUE(book.GetSheet("话术列表").IsValid());
  EXPECT_FALSE(book.GetSheet("Sheet9").IsValid());
  EXPECT_FALSE(book.GetSheet(1).IsValid());
  EXPECT_EQ(sheet.FirstFilledRow(), 0);
  // Both ends are exclusive: 11 and 5 are one past the last filled row and column index.
  EXPECT_EQ(sheet.LastFilledRow(), 11);
  EXPECT_EQ(sheet.FirstFilledCol(), 0);
  EXPECT_EQ(sheet.LastFilledCol(), 5);
  for (const auto& c : kImportSample) {
    EXPECT_EQ(sheet.ReadText(c.row, c.col), c.text) << "cell " << c.row << "," << c.col;
  }
}

TEST(SpreadsheetBookTest, ReadsXlsWorkbooks) {
  TempDir dir;
  const std::string path = dir.File("old.xls");
  // In the JSON rows, null leaves a cell empty, the date and datetime objects hold serial day
  // counts, and the error objects hold error codes.
  RunPythonTool("xls_tool.py", {path, R"([["分类","关键词","短语","文件"],
                          ["问候",12,3.5,"行一\r\n行二"],
                          [null,{"date":44759},{"datetime":44759.6463541667},""],
                          [true,false,{"error":7},{"error":42}],
                          [1,0,2,-1]])"});
  SpreadsheetBook book;
  ASSERT_TRUE(book.Load(path)) << book.Error();
  SpreadsheetSheet sheet = book.GetSheet(0);
  ASSERT_TRUE(sheet.IsValid());
  EXPECT_EQ(sheet.Name(), "Sheet1");
  // Five rows of four columns give the exclusive ends 5 and 4.
  EXPECT_EQ(sheet.LastFilledRow(), 5);
  EXPECT_EQ(sheet.LastFilledCol(), 4);
  EXPECT_EQ(sheet.ReadText(0, 2), "短语");
  EXPECT_EQ(sheet.ReadText(1, 1), "12");
  EXPECT_EQ(sheet.ReadText(1, 2), "3.5");
  EXPECT_EQ(sheet.ReadText(1, 3), "行一\r\n行二");
  EXPECT_EQ(sheet.ReadText(2, 0), "");
  EXPECT_EQ(sheet.ReadText(2, 1), "2022年7月17日");
  // Serial 44759 is 17 July 2022; the fraction .6463541667 of a day is 15.5125 hours, which is
  // 15:30:45.
  EXPECT_EQ(sheet.ReadText(2, 2), "2022年7月17日15时30分45秒");
  // Booleans read as in .xlsx, error cells (#DIV/0!, #N/A) as empty; numbers stay numbers.
  const char* flags[] = {"TRUE", "FALSE", "", ""};
  const char* numbers[] = {"1", "0", "2", "-1"};
  for (int c = 0; c < 4; ++c) {
    EXPECT_EQ(sheet.ReadText(3, c), flags[c]) << c;
    EXPECT_EQ(sheet.ReadText(4, c), numbers[c]) << c;
  }
}

// Three inputs fail in different ways: a path that does not exist, plain text under an xlsx name,
// and a real workbook truncated to half its bytes.
TEST(SpreadsheetBookTest, LoadRefusesWhatIsNotAWorkbook) {
  TempDir dir;
  const std::string text = dir.File("notes.xlsx");
  WriteFile(text, "just some text\n");
  RunPythonTool("workbook_tool.py", {"import-sample", dir.File("good.xlsx")});
  const std::string whole = ReadFile(dir.File("good.xlsx"));
  const std::string cut = dir.File("cut.xlsx");
  WriteFile(cut, whole.substr(0, whole.size() / 2));
  for (const std::string& path : {dir.File("missing.xlsx"), text, cut}) {
    SpreadsheetBook book;
    EXPECT_FALSE(book.Load(path)) << path;
    EXPECT_FALSE(book.Error().empty()) << path;
    // After a failed load the book holds no sheet, and the invalid sheet it hands out reports 0 as
    // its row end.
    EXPECT_FALSE(book.GetSheet(0).IsValid());
    EXPECT_EQ(book.GetSheet(0).LastFilledRow(), 0);
  }
}

// Markup the streamed reading must step over: prefixes, comments and processing instructions
// between cells, '>' inside attribute values, end tags that start like the cell's own, CDATA.
TEST(SpreadsheetBookTest, ReadsAnyWellFormedSheetMarkup) {
  TempDir dir;
  const std::string path = dir.File("markup.xlsx");
  // The XML comment and the processing instruction both contain cell markup that must not be read,
  // so row 9 stays empty and B1 gets no cell. The third row has no r attributes, so it follows row
  // 2 and its cells fill columns A and B in order. Only the text runs of the rich string are
  // joined, not the run properties.
  RunPythonTool(
      "workbook_tool.py",
      {"sheet", path,
       R"(<!-- <row r="9"><c r="A9"/></row> --><?pi <c r="B1"?>)"
       R"(<x:row r="1" xmlns:x="http://schemas.openxmlformats.org/spreadsheetml/2006/main">)"
       R"(<x:c r="A1" t="inlineStr"><x:is><x:t>前缀</x:t></x:is></x:c>)"
       R"(</x:row><row r="2" spans="1:3" note="a>b"><c r="A2" t="inlineStr"><is><r><rPr>)"
       R"(<color rgb="FF0000"></color><charset val="1"></charset></rPr><t>富</t></r><r><t>文本</t>)"
       R"(</r></is></c><!-- </c> --><c r="C2" t="inlineStr"><is><t><![CDATA[a<b]]></t></is></c>)"
       R"(</row><row><c t="inlineStr"><is><t>无引用</t></is></c><c t="b"><v>1</v></c></row>)"});
  SpreadsheetBook book;
  ASSERT_TRUE(book.Load(path)) << book.Error();
  SpreadsheetSheet sheet = book.GetSheet(0);
  ASSERT_TRUE(sheet.IsValid()) << book.Error();
  // The unnumbered third row makes the row end 3, and C2 makes the column end 3.
  EXPECT_EQ(sheet.LastFilledRow(), 3);
  EXPECT_EQ(sheet.LastFilledCol(), 3);
  const CellCase cells[] = {{0, 0, "前缀"},   {0, 1, ""},     {1, 0, "富文本"}, {1, 2, "a<b"},
                            {2, 0, "无引用"}, {2, 1, "TRUE"}, {8, 0, ""}};
  for (const auto& c : cells) {
    // The boolean cell t="b" holding 1 reads as TRUE, as in the sample workbook.
    EXPECT_EQ(sheet.ReadText(c.row, c.col), c.text) << c.row << "," << c.col;
  }
}

// Runs `work` in a child process whose address space may grow by at most `extraMb`; true when
// it returned true there.
bool WithinMemory(std::size_t extraMb, const std::function<bool()>& work) {
  // VmSize is the current virtual size in kB; the last matching line wins, and the value stays 0
  // if the file cannot be read.
  std::size_t vmKb = 0;
  std::ifstream proc("/proc/self/status");
  for (std::string line; std::getline(proc, line);) {
    if (line.starts_with("VmSize:")) vmKb = std::stoul(line.substr(7));
  }
  const pid_t child = fork();
  if (child == 0) {
    // The cap is the current size plus the allowance, in bytes: with VmSize 200000 kB and 96 MB it
    // is (200000 + 98304) * 1024.
    const rlim_t limit = (vmKb + extraMb * 1024) * 1024;
    const rlimit rl{limit, limit};
    setrlimit(RLIMIT_AS, &rl);
    bool ok = false;
    try {
      // An exception such as std::bad_alloc under the cap counts as failure instead of escaping
      // the child.
      ok = work();
    } catch (...) {
    }
    // _exit ends the child without running static destructors or atexit handlers, which belong to
    // the parent's copy of the process.
    _exit(ok ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  // A child killed by a signal is not WIFEXITED, so a crash also reads as false.
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Memory follows the texts kept, not the column indexes cells name or the size of the parts.
TEST(SpreadsheetBookTest, ReadingTakesMemoryForTheKeptTextsOnly) {
  // Three workbooks stress different costs: rows that reach far columns, a large styles part, and
  // a single inline cell of 20 million characters.
  TempDir dir;
  const std::string far = dir.File("far.xlsx");
  RunPythonTool("workbook_tool.py", {"far-rows", far, "4000"});
  const std::string styles = dir.File("styles.xlsx");
  RunPythonTool("workbook_tool.py", {"big-styles", styles, "1000000"});
  const std::string bigCell = dir.File("big.xlsx");
  RunPythonTool("workbook_tool.py", {"big-cell", bigCell, "20000000", "inline"});
  constexpr std::size_t kExtraMb = 96;

  EXPECT_TRUE(WithinMemory(kExtraMb, [&] {
    SpreadsheetBook book;
    if (!book.Load(far, 4)) return false;
    SpreadsheetSheet sheet = book.GetSheet(0);
    // 16384 is the column end, one past the final column XFD, so a cell exists in the last column;
    // ReadText at column 16383 must still return empty.
    return sheet.LastFilledRow() == 4001 && sheet.LastFilledCol() == 16384 &&
           sheet.ReadText(4000, 1) == "k4001" && sheet.ReadText(4000, 16383).empty() &&
           sheet.HasTextAfterKept(4000) && !sheet.HasTextAfterKept(0);
  }));
  EXPECT_TRUE(WithinMemory(kExtraMb, [&] {
    SpreadsheetBook book;
    return book.Load(styles) && book.GetSheet(0).ReadText(1, 1) == "k";
  }));
  EXPECT_TRUE(WithinMemory(kExtraMb, [&] {
    SpreadsheetBook book;
    // The oversized cell leaves the sheet invalid with a "cell too large" error naming row 2,
    // while Load itself returns true.
    return book.Load(bigCell) && !book.GetSheet(0).IsValid() && book.Error() == "第2行的单元格过大";
  }));
}

// However often cells repeat one long shared string, a read keeps at most the text limit and
// refuses the rest, naming the limit, in the memory that limit takes.
TEST(SpreadsheetBookTest, ReadingStopsAtTheTextLimit) {
  TempDir dir;
  // Each copy is exactly the per-cell limit, so it is accepted on its own and only the total
  // crosses the text budget.
  const std::string longText(kMaxCellChars, 'x');
  constexpr int kRows = 9000;  // 9000 copies are more than the limit holds
  static_assert(std::size_t{kRows} * kMaxCellChars > SheetCells::kMaxTextBytes);
  const std::string xlsx = dir.File("repeat.xlsx");
  std::string rows;
  // Rows 2 to 9001 each put one cell in column B that points at shared string 0, so the file stays
  // small while the texts it names add up.
  for (int r = 2; r < kRows + 2; ++r) {
    rows += "<row r=\"" + std::to_string(r) + "\"><c r=\"B" + std::to_string(r) +
            "\" t=\"s\"><v>0</v></c></row>";
  }
  testing::WriteXlsx(xlsx, {{"xl/worksheets/sheet1.xml", testing::SheetXml(rows)},
                            {"xl/sharedStrings.xml", testing::SharedStringsXml({longText})}});
  const std::string xls = dir.File("repeat.xls");
  // The .xls gets the same shape by repeating its last row kRows times.
  RunPythonTool("xls_tool.py", {xls, R"([["分类","关键词"],["c",")" + longText + R"("]])",
                                "--repeat-last", std::to_string(kRows)});
  const std::string limit = "表格文字已超过一次导入的上限256 MB";
  for (const std::string& path : {xlsx, xls}) {
    // The allowance is the text budget in MB (bytes shifted right by 20) plus the usual 96 MB, so
    // keeping texts up to the budget fits under the cap but keeping every copy does not.
    EXPECT_TRUE(WithinMemory((SheetCells::kMaxTextBytes >> 20) + 96, [&] {
      SpreadsheetBook book;
      return book.Load(path, 4) && !book.GetSheet(0).IsValid() &&
             book.Error().find(limit) != std::string::npos;
    })) << path;
#if !defined(__SANITIZE_ADDRESS__)
    // Where memory runs out below the limit, the import says so instead of ending the program.
    // (AddressSanitizer's allocator reports instead of throwing, so only the plain build tries.)
    EXPECT_TRUE(WithinMemory(64, [&] {
      WorkbookRows rows;
      std::string error;
      // With only 64 MB to spare, memory runs out before the budget is reached, and
      // ReadPhraseWorkbook must turn that into its out-of-memory message.
      return !ReadPhraseWorkbook(path, &rows, &error) && error == "内存不足，无法读取这个表格";
    })) << path;
#endif
  }
}

TEST(SpreadsheetBookTest, SavePathAppendsTheExtensionOnlyWhenMissing) {
  // Only the final path component is checked for an extension: the dot in /a.d does not count, and
  // the digit stamp is not taken for one.
  EXPECT_EQ(SpreadsheetBook::SavePath("/a/b"), "/a/b.xlsx");
  EXPECT_EQ(SpreadsheetBook::SavePath("/a/b.xlsx"), "/a/b.xlsx");
  EXPECT_EQ(SpreadsheetBook::SavePath("/a.d/b"), "/a.d/b.xlsx");
  EXPECT_EQ(SpreadsheetBook::SavePath("/a/话术列表_20220717153045"),
            "/a/话术列表_20220717153045.xlsx");
}

TEST(SpreadsheetBookTest, WritesWhatAnotherToolReadsBack) {
  TempDir dir;
  SpreadsheetBook book;
  // Only xlsx can be created; asking for xls returns false.
  ASSERT_TRUE(book.Create(BookKind::Xlsx));
  EXPECT_FALSE(SpreadsheetBook().Create(BookKind::Xls));
  book.AddSheet("列表");
  // A duplicate name is replaced by the next default name, here Sheet2 because the book already
  // holds one sheet.
  SpreadsheetSheet second = book.AddSheet("列表");
  EXPECT_EQ(second.Name(), "Sheet2");
  book.SetDefaultFont("微软雅黑", 11);
  SpreadsheetSheet sheet = book.GetSheet("列表");
  ASSERT_TRUE(sheet.IsValid());
  // Split(1, 0) freezes one row and no columns, which the dump reports as the pane origin A2.
  sheet.Split(1, 0);
  CellFormat header;
  header.font.bold = true;
  header.font.size = 14;
  header.borderStyle = cell_style::kBorderThin;
  header.wrap = true;
  header.fillColor = static_cast<ColorValue>(0xFF3ECB7F);
  CellFormat data;
  data.borderStyle = cell_style::kBorderThin;
  data.wrap = true;
  data.alignV = cell_style::kVAlignCenter;
  EXPECT_TRUE(sheet.WriteText(0, 0, "标题", header));
  EXPECT_TRUE(sheet.WriteText(0, 1, "B", header));
  EXPECT_TRUE(sheet.WriteText(1, 0, "第一行\r\n第二行", data));
  EXPECT_TRUE(sheet.WriteText(1, 1, "0012", data));
  EXPECT_TRUE(sheet.WriteText(2, 1, "一段很长很长很长很长很长很长很长的文字", data));
  EXPECT_EQ(sheet.FirstFilledRow(), 0);
  // Three rows and two columns were written, so the exclusive ends are 3 and 2.
  EXPECT_EQ(sheet.LastFilledRow(), 3);
  EXPECT_EQ(sheet.LastFilledCol(), 2);
  sheet.SetAutoFitArea(0, 3, 0, 2);
  EXPECT_TRUE(sheet.AddIgnoredError(0, 3, 0, 2));
  ASSERT_TRUE(book.Save(dir.File("out"))) << book.Error();
  EXPECT_FALSE(sheet.IsValid());  // saving ends the workbook

  const auto dump =
      nlohmann::json::parse(RunPythonTool("workbook_tool.py", {"dump", dir.File("out.xlsx")}));
  const auto& first = dump["sheets"][0];
  EXPECT_EQ(first["name"], "列表");
  EXPECT_EQ(dump["sheets"][1]["name"], "Sheet2");
  EXPECT_EQ(first["freeze"], "A2");
  EXPECT_EQ(first["cells"][1][0], "第一行\r\n第二行");
  EXPECT_EQ(first["cells"][1][1], "0012");
  // A1 keeps its own bold and size 14 but takes the default font name; A2 takes both name and size
  // 11 from SetDefaultFont.
  const auto& a1 = first["styles"]["A1"];
  EXPECT_EQ(a1["type"], "s");
  EXPECT_TRUE(a1["bold"]);
  EXPECT_EQ(a1["size"], 14.0);
  EXPECT_EQ(a1["font"], "微软雅黑");
  EXPECT_EQ(a1["fill"], "solid");
  EXPECT_EQ(a1["fillColor"], "FF7FCC3F");
  EXPECT_EQ(a1["border"], "thin");
  const auto& a2 = first["styles"]["A2"];
  EXPECT_FALSE(a2["bold"]);
  EXPECT_EQ(a2["size"], 11.0);
  EXPECT_EQ(a2["font"], "微软雅黑");
  EXPECT_TRUE(a2["wrap"]);
  EXPECT_EQ(a2["vertical"], "center");
  EXPECT_EQ(a2["fill"], nullptr);
  // Column B is fitted to its longest text (19 CJK characters, two units each).
  EXPECT_GT(first["widths"]["B"].get<double>(), first["widths"]["A"].get<double>());
  EXPECT_GE(first["widths"]["B"].get<double>(), 38.0);
}

TEST(SpreadsheetBookTest, ReadsBackItsOwnWorkbookUnchanged) {
  // Spaces at both ends, lone CR and LF, an escape-like _x0041_ that must come back literally, XML
  // specials, characters outside the BMP and a lone tab must all survive save and load.
  const std::string texts[] = {"  leading and trailing  ",
                               "a\r\nb\nc\r",
                               "_x0041_ stays",
                               "&&&",
                               "<tag> & \"quotes\" 'apos'",
                               "😀 emoji 𠀀",
                               "\t"};
  TempDir dir;
  SpreadsheetBook book;
  ASSERT_TRUE(book.Create(BookKind::Xlsx));
  SpreadsheetSheet sheet = book.AddSheet("S");
  for (int i = 0; i < static_cast<int>(std::size(texts)); ++i) {
    ASSERT_TRUE(sheet.WriteText(i, 0, texts[i], CellFormat{}));
  }
  ASSERT_TRUE(book.Save(dir.File("own.xlsx"))) << book.Error();
  // The same book object loads the file it has just saved.
  ASSERT_TRUE(book.Load(dir.File("own.xlsx"))) << book.Error();
  SpreadsheetSheet read = book.GetSheet(0);
  for (int i = 0; i < static_cast<int>(std::size(texts)); ++i) {
    EXPECT_EQ(read.ReadText(i, 0), texts[i]) << i;
  }
}

TEST(SpreadsheetBookTest, WritesAnyTextSoThatOtherReadersOpenIt) {
  using namespace std::string_literals;
  struct TextCase {
    std::string stored, read;
  };
  // stored is what WriteText gets, and read is what both the Python dump and ReadText must return.
  // NUL, control characters and noncharacters survive through escaping, while each invalid UTF-8
  // byte becomes one U+FFFD.
  const TextCase cases[] = {
      {"nul\0inside"s, "nul\0inside"s},
      {"\x01\x02\x0b\x1f\x7f controls", "\x01\x02\x0b\x1f\x7f controls"},
      {"\uFFFE and \uFFFF", "\uFFFE and \uFFFF"},
      {"bad \xFF\xFE end", "bad \uFFFD\uFFFD end"},
      {"cut \xE4\xBD", "cut \uFFFD\uFFFD"},
      {"surrogate \xED\xA0\x80", "surrogate \uFFFD\uFFFD\uFFFD"},
      {"_x0000_ _xD800_ _x005F_ kept", "_x0000_ _xD800_ _x005F_ kept"},
      {"\r\n\t", "\r\n\t"},
  };
  TempDir dir;
  SpreadsheetBook book;
  ASSERT_TRUE(book.Create(BookKind::Xlsx));
  SpreadsheetSheet sheet = book.AddSheet("S");
  for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
    ASSERT_TRUE(sheet.WriteText(i, 0, cases[i].stored, CellFormat{})) << i;
  }
  // Seven replacements: two for \xFF\xFE, two for the cut sequence and three for the encoded
  // surrogate.
  EXPECT_EQ(book.ReplacedBytes(), 7);
  // A cell's limit counts the written form: an escaped character takes seven.
  EXPECT_TRUE(sheet.WriteText(20, 0, std::string(kMaxCellChars, 'a'), CellFormat{}));
  // kMaxCellChars - 1 letters plus a NUL, written as the seven characters _x0000_, come to six
  // over the limit, so the write is refused.
  EXPECT_FALSE(sheet.WriteText(21, 0, std::string(kMaxCellChars - 1, 'a') + '\0', CellFormat{}));
  ASSERT_TRUE(book.Save(dir.File("any.xlsx"))) << book.Error();

  const auto dump =
      nlohmann::json::parse(RunPythonTool("workbook_tool.py", {"dump", dir.File("any.xlsx")}));
  ASSERT_TRUE(book.Load(dir.File("any.xlsx"))) << book.Error();
  SpreadsheetSheet read = book.GetSheet(0);
  for (int i = 0; i < static_cast<int>(std::size(cases)); ++i) {
    EXPECT_EQ(dump["sheets"][0]["cells"][i][0], cases[i].read) << i;
    EXPECT_EQ(read.ReadText(i, 0), cases[i].read) << i;
  }
}

TEST(SpreadsheetBookTest, SaveReportsAnUnwritablePath) {
  TempDir dir;
  SpreadsheetBook book;
  ASSERT_TRUE(book.Create(BookKind::Xlsx));
  book.AddSheet("S").WriteText(0, 0, "x", CellFormat{});
  // The parent folder is missing, so the save fails, and the check on "no" shows that it creates
  // no directories.
  EXPECT_FALSE(book.Save(dir.File("no/such/dir/out.xlsx")));
  EXPECT_FALSE(book.Error().empty());
  EXPECT_FALSE(std::filesystem::exists(dir.File("no")));
  // A book that was never created has nothing to save.
  EXPECT_FALSE(SpreadsheetBook().Save(dir.File("nothing.xlsx")));
}

// A serial day count, whether it uses the 1904 epoch, and the expected text.
struct DateCase {
  double serial;
  bool date1904;
  const char* text;
};

TEST(CellTextTest, DatesNumbersAndFormats) {
  // In the 1900 system, serial 60 is 29 February 1900, a day that system counts though it never
  // existed, so 61 is 1 March; in the 1904 system serial 0 is 1 January 1904.
  const DateCase dates[] = {
      {1, false, "1900年1月1日"},
      {59, false, "1900年2月28日"},
      {60, false, "1900年2月29日"},
      {61, false, "1900年3月1日"},
      {44759, false, "2022年7月17日"},
      {44759.5, false, "2022年7月17日12时"},
      {44759.000694444, false, "2022年7月17日0时1分"},
      {44759.0000115741, false, "2022年7月17日0时0分1秒"},
      {0, true, "1904年1月1日"},
  };
  // Time parts are shown only down to the last nonzero one: 0.5 of a day gives 12时, 0.000694444
  // gives one minute and 0.0000115741 gives one second.
  for (const auto& d : dates) {
    EXPECT_EQ(DateCellText(UnpackSerialDate(d.serial, d.date1904)), d.text) << d.serial;
  }
  EXPECT_EQ(NumberCellText(12), "12");
  // 0.1 + 0.2 is not exactly 0.3 in binary, so the text must come back rounded; 1e20 uses exponent
  // form.
  EXPECT_EQ(NumberCellText(0.1 + 0.2), "0.3");
  EXPECT_EQ(NumberCellText(1e20), "1e+20");
  EXPECT_EQ(NumberCellText(-2.5), "-2.5");

  for (int id : {14, 22, 31, 57}) EXPECT_TRUE(IsDateFormatId(id)) << id;
  for (int id : {0, 1, 10, 49, 164}) EXPECT_FALSE(IsDateFormatId(id)) << id;
  // Date letters must still count after elapsed-hour [h] and locale [$-804] prefixes, but not
  // inside quotes ("days"), after a backslash (\d) or as part of a color tag ([Red]).
  for (const char* code :
       {"yyyy-mm-dd", "h:mm AM/PM", "[h]:mm", "[$-804]yyyy\"年\"m\"月\"", "[DBNum1]yyyy年m月d日"}) {
    EXPECT_TRUE(IsDateFormatCode(code)) << code;
  }
  for (const char* code : {"General", "0.00", "#,##0 \"days\"", "[Red]0.0", "0.00_);(0.00)", "@",
                           "\\d0", "0.00E+00"}) {
    EXPECT_FALSE(IsDateFormatCode(code)) << code;
  }
}

}  // namespace
}  // namespace velquo
