/*
 * Checks JsonDoc, where Parse holds a document and GetText reads the value at a path of dotted
 * names, quoted bracket keys and indices as text. A missing value, a null or a malformed path
 * reads as empty, and a failed Parse drops the earlier document.
 */
#include "exchange/net/json_doc.h"

#include <gtest/gtest.h>

#include <string>

namespace velquo {
namespace {

struct PathCase {
  const char* path;
  const char* text;
};

TEST(JsonDocTest, PathsAndTextValues) {
  JsonDoc doc;
  ASSERT_TRUE(doc.Parse(R"({"status":1, "ver":"1.0.1.0", "force":true, "rate":2.5, "big":3.0,
      "none":null, "list":[1,"a",null,[2,3]], "obj":{"b":[{"c":"deep"}], "x]y":"odd"},
      "msg":"第一行\r\n第二行"})"));
  // A zero fraction is dropped (3.0 reads 3). Arrays flatten into comma-joined elements with nulls
  // left empty, objects read [object Object], and the empty path reads the whole document.
  const PathCase cases[] = {
      {"['status']", "1"},
      {"['ver']", "1.0.1.0"},
      {"['force']", "true"},
      {"['rate']", "2.5"},
      {"['big']", "3"},
      {"['none']", ""},
      {"['missing']", ""},
      {"['list']", "1,a,,2,3"},
      {"['obj']", "[object Object]"},
      {"obj.b[0]['c']", "deep"},
      {"obj.b[0].c", "deep"},
      {"obj.b[1].c", ""},
      {"['obj']['x]y']", "odd"},
      {"list[3][1]", "3"},
      {"status.deeper", ""},
      {"['msg']", "第一行\r\n第二行"},
      {"[", ""},
      {"obj.", ""},
      {"", "[object Object]"},
  };
  for (const auto& c : cases) EXPECT_EQ(doc.GetText(c.path), c.text) << c.path;

  ASSERT_TRUE(doc.Parse(R"(["a", 7])"));
  EXPECT_EQ(doc.GetText("[1]"), "7");
  EXPECT_EQ(doc.GetText(""), "a,7");
  ASSERT_TRUE(doc.Parse(R"({"status":"1"})"));
  EXPECT_EQ(doc.GetText("['status']"), "1");
}

TEST(JsonDocTest, ArraysNestedDeeperThanTheStackReadAsTheirElements) {
  // Nesting this deep has to parse and flatten without a call level per bracket. The empty inner
  // array adds one empty element.
  constexpr std::size_t kDepth = 1'000'000;
  JsonDoc doc;
  ASSERT_TRUE(
      doc.Parse("[1," + std::string(kDepth, '[') + "2,[],3" + std::string(kDepth, ']') + "]"));
  EXPECT_EQ(doc.GetText(""), "1,2,,3");
}

TEST(JsonDocTest, UnparsableTextLeavesNoDocument) {
  JsonDoc doc;
  ASSERT_TRUE(doc.Parse(R"({"status":1})"));
  // Each of these fails, and afterwards even the path that read 1 reads empty.
  for (const char* text : {"", "null", "{", "<html>502</html>", "{\"a\":\"\xff\"}"}) {
    EXPECT_FALSE(doc.Parse(text)) << text;
    EXPECT_EQ(doc.GetText("['status']"), "") << text;
    EXPECT_EQ(doc.GetText(""), "") << text;
  }
}

}  // namespace
}  // namespace velquo
