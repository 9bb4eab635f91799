// The .xlsx parts are XML and are read as XML readers read them: hostile markup is refused,
// valid markup of any legal form is read, and nothing but the SpreadsheetML namespace counts.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "exchange/workbook/spreadsheet_book.h"
#include "exchange_test_support.h"

namespace velquo {
namespace {

using testing::SharedStringsXml;
using testing::SheetXml;
using testing::TempDir;
using testing::WriteXlsx;

constexpr char kMainNs[] = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";

std::string InlineB2(const std::string& text) {
  return R"(<row r="2"><c r="B2" t="inlineStr"><is><t>)" + text + "</t></is></c></row>";
}

std::string ValueB2(const std::string& attributes, const std::string& value) {
  return R"(<row r="2"><c r="B2" )" + attributes + "><v>" + value + "</v></c></row>";
}

std::string SharedB2(std::size_t index) {
  return ValueB2(R"(t="s")", std::to_string(index));
}

// The sheet part in UTF-16LE with its byte order mark; `ascii` plus one CJK character "中"
// where "@" stands.
std::string Utf16Sheet(const std::string& ascii) {
  std::string bytes = "\xFF\xFE";
  for (char c : ascii) {
    if (c == '@') {
      bytes += "\x2D\x4E";
    } else {
      bytes += c;
      bytes += '\0';
    }
  }
  return bytes;
}

struct XmlCase {
  std::string what;
  std::map<std::string, std::string> parts;
  std::string b2;     // the text B2 reads when the workbook is read
  std::string error;  // or a piece of the reason it is refused
};

std::vector<XmlCase> Cases() {
  const std::string sheet = "xl/worksheets/sheet1.xml";
  const std::string shared = "xl/sharedStrings.xml";
  const std::string main = kMainNs;
  const std::string whole = SheetXml(InlineB2("x"));
  const std::string cut = whole.substr(0, whole.find("</sheetData>"));
  return {
      // A document type declaration is refused, whatever it declares.
      {"DTD whose internal subset holds '>'",
       {{sheet, SheetXml(SharedB2(0))},
        {shared, R"(<?xml version="1.0"?><!DOCTYPE sst [<!ENTITY a "x>y">]><sst xmlns=")" + main +
                     R"("><si><t>INJECTED</t></si><si><t>kw-0</t></si></sst>)"}},
       "",
       "DTD"},
      {"row inside an entity value",
       {{sheet, R"(<!DOCTYPE worksheet [<!ENTITY r "<row r='3'><c r='B3' t='inlineStr'><is>)"
                R"(<t>INJECTED</t></is></c></row>">]><worksheet xmlns=")" +
                    main + R"("><sheetData>&r;</sheetData></worksheet>)"}},
       "",
       "DTD"},
      // Namespaces: a prefix bound to SpreadsheetML counts, another namespace does not.
      {"prefixed SpreadsheetML",
       {{sheet, R"(<s:worksheet xmlns:s=")" + main +
                    R"("><s:sheetData><s:row r="2"><s:c r="B2" t="inlineStr"><s:is><s:t>前缀)"
                    R"(</s:t></s:is></s:c></s:row></s:sheetData></s:worksheet>)"}},
       "前缀",
       ""},
      {"cell of another namespace",
       {{sheet, SheetXml(R"(<row r="2"><x:c xmlns:x="urn:other" r="B2" t="inlineStr"><x:is>)"
                         R"(<x:t>other</x:t></x:is></x:c></row>)")}},
       "",
       ""},
      {"text of another namespace inside a cell",
       {{sheet, SheetXml(R"(<row r="2"><c r="B2" t="inlineStr"><is><t>a</t><x:t )"
                         R"(xmlns:x="urn:other">b</x:t></is></c></row>)")}},
       "a",
       ""},
      {"worksheet of another namespace",
       {{sheet, R"(<worksheet xmlns="urn:other"><sheetData>)" + InlineB2("x") +
                    "</sheetData></worksheet>"}},
       "",
       "不是工作表"},
      {"undeclared prefix", {{sheet, SheetXml(R"(<row r="2"><y:c r="B2"/></row>)")}}, "", "已损坏"},
      // Markup inside a cell's text as XML defines it.
      {"CDATA, comment and processing instruction in a cell",
       {{sheet, SheetXml(InlineB2("a<![CDATA[<b>&amp;]]><!-- c --><?pi x?>c"))}},
       "a<b>&amp;c",
       ""},
      {"character and entity references",
       {{sheet, SheetXml(InlineB2("&#x4E2D;&lt;&#38;"))}},
       "中<&",
       ""},
      // Character references and bytes that are no XML characters.
      {"NUL reference", {{sheet, SheetXml(InlineB2("before&#0;after"))}}, "", "已损坏"},
      {"reference past Unicode", {{sheet, SheetXml(InlineB2("&#x110000;"))}}, "", "已损坏"},
      {"surrogate reference", {{sheet, SheetXml(InlineB2("&#xD800;"))}}, "", "已损坏"},
      {"invalid UTF-8 byte",
       {{sheet, SheetXml(InlineB2("a\xFF"
                                  "b"))}},
       "",
       "已损坏"},
      {"invalid UTF-8 in a shared string",
       {{sheet, SheetXml(SharedB2(0))}, {shared, SharedStringsXml({"\xC3\x28"})}},
       "",
       "已损坏"},
      // The encodings a package may use.
      {"ISO-8859-1 part",
       {{sheet, R"(<?xml version="1.0" encoding="ISO-8859-1"?><worksheet xmlns=")" + main +
                    R"("><sheetData>)" + InlineB2("caf\xE9") + "</sheetData></worksheet>"}},
       "café",
       ""},
      {"UTF-16 part",
       {{sheet, Utf16Sheet(R"(<?xml version="1.0" encoding="UTF-16"?><worksheet xmlns=")" + main +
                           R"("><sheetData>)" + InlineB2("@") + "</sheetData></worksheet>")}},
       "中",
       ""},
      // A part that ends before its closing tags is damaged.
      {"sheet cut after a row", {{sheet, cut}}, "", "读到第2行"},
      {"shared strings cut inside an item",
       {{sheet, SheetXml(SharedB2(0))},
        {shared, SharedStringsXml({"kw-0", "text-1"}).substr(0, 90)}},
       "",
       "已损坏"},
      // Numbers are read whole or refused; dates that do not exist stay as written.
      {"hexadecimal number", {{sheet, SheetXml(ValueB2("", "0x10"))}}, "", "第2行的数值“0x10”无效"},
      {"number with a tail",
       {{sheet, SheetXml(ValueB2(R"(t="n")", "12abc"))}},
       "",
       "第2行的数值“12abc”无效"},
      {"number between spaces", {{sheet, SheetXml(ValueB2("", " 12 "))}}, "12", ""},
      {"style index with a tail",
       {{sheet, SheetXml(ValueB2(R"(s="1x")", "1"))}},
       "",
       "第2行的单元格样式编号“1x”无效"},
      {"impossible ISO date",
       {{sheet, SheetXml(ValueB2(R"(t="d")", "2023-02-30"))}},
       "2023-02-30",
       ""},
      {"impossible ISO time",
       {{sheet, SheetXml(ValueB2(R"(t="d")", "2023-02-03T25:00:00"))}},
       "2023-02-03T25:00:00",
       ""},
      {"leap day", {{sheet, SheetXml(ValueB2(R"(t="d")", "2024-02-29"))}}, "2024年2月29日", ""},
      // A sheet the workbook lists without its relationship is an error, not skipped.
      {"sheet without its relationship",
       {{sheet, SheetXml(InlineB2("x"))},
        {"xl/_rels/workbook.xml.rels",
         R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships"/>)"}},
       "",
       "关系“rId1”缺失"},
  };
}

TEST(XlsxXmlTest, HostileMarkupIsRefusedAndValidMarkupRead) {
  TempDir dir;
  for (const XmlCase& c : Cases()) {
    const std::string path = dir.File("case.xlsx");
    WriteXlsx(path, c.parts);
    SpreadsheetBook book;
    const bool loaded = book.Load(path);
    SpreadsheetSheet sheet = loaded ? book.GetSheet(0) : SpreadsheetSheet();
    if (c.error.empty()) {
      ASSERT_TRUE(sheet.IsValid()) << c.what << ": " << book.Error();
      EXPECT_EQ(sheet.ReadText(1, 1), c.b2) << c.what;
    } else {
      EXPECT_FALSE(sheet.IsValid()) << c.what;
      EXPECT_NE(book.Error().find(c.error), std::string::npos) << c.what << ": " << book.Error();
    }
  }
}

}  // namespace
}  // namespace velquo
