/*
 * Checks three helpers over a raw reply header block. HeaderValue finds one field by name,
 * ParseContentRange splits a Content-Range value into its first byte and total size, and
 * DispositionName takes the proposed file name from Content-Disposition.
 */
#include "exchange/net/reply_headers.h"

#include <gtest/gtest.h>

namespace velquo {
namespace {

TEST(ReplyHeadersTest, FindsValuesWhicheverLineEndTheServerUses) {
  struct Case {
    const char* block;
    const char* name;
    const char* value;
  };
  // Names match regardless of case and of spaces before the colon, and values are trimmed. The
  // whole field name must match, so X-Content-Range is not found.
  const Case cases[] = {
      {"HTTP/1.1 206 Partial\r\nContent-Range: bytes 5-9/10\r\nX: y\r\n", "Content-Range",
       "bytes 5-9/10"},
      // Bare LF line ends: the value must not run on into the next line.
      {"HTTP/1.1 206 Partial\nContent-Range: bytes 5-9/10\nX: y\n", "Content-Range",
       "bytes 5-9/10"},
      {"HTTP/1.1 200 OK\r\ncontent-range :  bytes */10  \r\n", "Content-Range", "bytes */10"},
      {"HTTP/1.1 200 OK\r\nContent-Length: 3\r\n", "Content-Range", ""},
      {"HTTP/1.1 200 OK\r\nX-Content-Range: bytes 1-2/3\r\n", "Content-Range", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HeaderValue(c.block, c.name), c.value) << c.block;
  }
}

TEST(ReplyHeadersTest, ReadsContentRanges) {
  struct Case {
    const char* value;
    bool parsed;
    std::int64_t first, whole;
  };
  // An asterisk on either side reads as -1. A missing total, a non-numeric start, a total beyond
  // 64 bits and a unit other than bytes all fail.
  const Case cases[] = {
      {"bytes 1000-1999/2000", true, 1000, 2000},
      {"bytes 0-0/*", true, 0, -1},
      {"bytes */2000", true, -1, 2000},
      {"bytes 10-19", false, 0, 0},
      {"bytes x-19/20", false, 0, 0},
      {"bytes 10-19/99999999999999999999", false, 0, 0},
      {"items 10-19/20", false, 0, 0},
  };
  for (const Case& c : cases) {
    std::int64_t first = 0, whole = 0;
    ASSERT_EQ(ParseContentRange(c.value, &first, &whole), c.parsed) << c.value;
    if (!c.parsed) continue;
    EXPECT_EQ(first, c.first) << c.value;
    EXPECT_EQ(whole, c.whole) << c.value;
  }
}

// A quoted name keeps its space, a bare name ends at the semicolon, and no filename gives empty
// text.
TEST(ReplyHeadersTest, TakesTheProposedNameQuotedOrNot) {
  EXPECT_EQ(DispositionName("Content-Disposition: attachment; filename=\"a b.dll\"\r\n"),
            "a b.dll");
  EXPECT_EQ(DispositionName("content-disposition: inline; filename=x.dll; size=3\n"), "x.dll");
  EXPECT_EQ(DispositionName("Content-Disposition: attachment\r\n"), "");
}

}  // namespace
}  // namespace velquo
