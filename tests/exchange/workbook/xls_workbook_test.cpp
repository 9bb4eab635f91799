// Binary .xls workbooks as spreadsheet programs write them, and damaged ones.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exchange/workbook/spreadsheet_book.h"
#include "exchange_test_support.h"

namespace velquo {
namespace {

using testing::RunPythonTool;
using testing::TempDir;

struct CellCase {
  int row, col;
  const char* text;
};

// Shared strings cut inside their characters, switching between one and two bytes a
// character at each cut; rich text; MULRK; every kind of cached formula result; a date format
// of the workbook's own in the 1904 date system.
TEST(XlsWorkbookTest, ReadsRecordsAsSpreadsheetProgramsWriteThem) {
  TempDir dir;
  const std::string path = dir.File("kinds.xls");
  RunPythonTool("xls_tool.py",
                {path,
                 R"([["abcdefgh中文字符ijklmnopqrstuvwxyz0123456789",{"rich":"富文本ab"},"短😀",""],
                     [1,2,-3,4.5],
                     [{"formula":2.5},{"formula":"公式的结果"},{"formula":true},
                      {"formula":{"error":7}},{"formula":""}],
                     [{"custom-date":0},{"date":1.75}]])",
                 "--sst-part", "20", "--mulrk", "--date1904"});
  SpreadsheetBook book;
  ASSERT_TRUE(book.Load(path)) << book.Error();
  SpreadsheetSheet sheet = book.GetSheet(0);
  ASSERT_TRUE(sheet.IsValid()) << book.Error();
  EXPECT_EQ(sheet.LastFilledRow(), 4);
  EXPECT_EQ(sheet.LastFilledCol(), 5);
  const CellCase cases[] = {
      {0, 0, "abcdefgh中文字符ijklmnopqrstuvwxyz0123456789"},
      {0, 1, "富文本ab"},
      {0, 2, "短😀"},
      {1, 0, "1"},
      {1, 1, "2"},
      {1, 2, "-3"},
      {1, 3, "4.5"},
      {2, 0, "2.5"},
      {2, 1, "公式的结果"},
      {2, 2, "TRUE"},
      {2, 3, ""},
      {2, 4, ""},
      {3, 0, "1904年1月1日"},
      {3, 1, "1904年1月2日18时"},
  };
  for (const CellCase& c : cases) {
    EXPECT_EQ(sheet.ReadText(c.row, c.col), c.text) << "cell " << c.row << "," << c.col;
  }
}

// Excel 95: texts in the workbook's code page (936, GBK, or 65001, UTF-8), no shared strings.
TEST(XlsWorkbookTest, ReadsExcel95WorkbooksInTheirCodePage) {
  TempDir dir;
  for (const char* codePage : {"936", "65001"}) {
    const std::string path = dir.File(std::string("excel95-") + codePage + ".xls");
    RunPythonTool("xls_tool.py", {path, R"([["分类","关键词","短语","文件"],
                                           ["问候","你好",12,{"formula":"公式文字"}],
                                           [{"date":44759},true]])",
                                  "--biff5", "--code-page", codePage});
    SpreadsheetBook book;
    ASSERT_TRUE(book.Load(path)) << codePage << ": " << book.Error();
    SpreadsheetSheet sheet = book.GetSheet(0);
    ASSERT_TRUE(sheet.IsValid()) << codePage << ": " << book.Error();
    EXPECT_EQ(sheet.Name(), "话术列表") << codePage;
    const CellCase cases[] = {{0, 3, "文件"}, {1, 0, "问候"},     {1, 1, "你好"},
                              {1, 2, "12"},   {1, 3, "公式文字"}, {2, 0, "2022年7月17日"},
                              {2, 1, "TRUE"}};
    for (const CellCase& c : cases) {
      EXPECT_EQ(sheet.ReadText(c.row, c.col), c.text)
          << codePage << " cell " << c.row << "," << c.col;
    }
  }
}

// A damaged sheet is refused, saying where, rather than read with cells missing or wrong; an
// encrypted workbook is refused as such, not as something that is no workbook.
TEST(XlsWorkbookTest, RefusesDamagedSheetsSayingWhere) {
  const std::string longText(4200, 'x');
  const std::string rows =
      R"([["分类","关键词","短语"],["问候",1,2,3,{"formula":"文字"}],[")" + longText + R"("]])";
  struct Case {
    const char* damage;
    const char* error;
    bool loads = true;  // whether the workbook opens and only its sheet is refused
  };
  const Case cases[] = {
      {"cut", "工作表无法读取（文件不完整）"},
      {"sst-index", "第1行的共享字符串编号100超出范围（共有5项）"},
      {"string-length", "第1行的共享字符串第1项无法读取"},
      {"mulrk-last", "第2行的单元格记录已损坏"},
      {"sheet-offset", "工作表无法读取"},
      {"formula-string", "第2行的公式结果缺失"},
      {"encrypted", "xls工作簿已加密，无法读取", false},
      // The sheet must end where the workbook's structure says it ends.
      {"row-length", "第2行有长度不对的记录，工作表已损坏"},
      {"dimensions", "第3行的单元格在工作表声明的范围之外，工作表已损坏"},
      {"after-eof", "工作表“Sheet1”已损坏：它的结束位置与工作簿的结构不符"},
  };
  TempDir dir;
  for (const Case& c : cases) {
    const std::string path = dir.File(std::string(c.damage) + ".xls");
    RunPythonTool("xls_tool.py", {path, rows, "--mulrk", "--damage", c.damage});
    SpreadsheetBook book;
    ASSERT_EQ(book.Load(path), c.loads) << c.damage << ": " << book.Error();
    EXPECT_FALSE(book.GetSheet(0).IsValid()) << c.damage;
    EXPECT_EQ(book.Error(), c.error) << c.damage;
  }
}

// The container's allocation tables are read only as far as the file can hold them, whatever
// its header and its looping list of table sectors claim.
TEST(XlsWorkbookTest, ReadsPastContainerTablesThatClaimMoreThanTheFileHolds) {
  TempDir dir;
  const std::string path = dir.File("claims.xls");
  RunPythonTool("xls_tool.py", {path, R"([["分类","关键词"]])", "--damage", "fat-claims"});
  SpreadsheetBook book;
  ASSERT_TRUE(book.Load(path)) << book.Error();
  EXPECT_EQ(book.GetSheet(0).ReadText(0, 1), "关键词");
}

// A small workbook lives in the container's mini stream, which the first root entry names; a
// later entry that also claims to be the root changes nothing.
TEST(XlsWorkbookTest, TheFirstRootEntryHoldsTheMiniStream) {
  TempDir dir;
  for (const bool secondRoot : {false, true}) {
    const std::string path = dir.File("mini.xls");
    std::vector<std::string> args = {path, R"([["分类","关键词"],["问候","你好"]])",
                                     "--mini-stream"};
    if (secondRoot) args.insert(args.end(), {"--damage", "second-root"});
    RunPythonTool("xls_tool.py", args);
    SpreadsheetBook book;
    ASSERT_TRUE(book.Load(path)) << secondRoot << ": " << book.Error();
    EXPECT_EQ(book.GetSheet(0).ReadText(1, 1), "你好") << secondRoot;
  }
}

}  // namespace
}  // namespace velquo
