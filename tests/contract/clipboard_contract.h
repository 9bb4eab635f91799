/*
 * A typed gtest suite of what every Clipboard backend must do, run once per desk type through
 * INSTANTIATE_TYPED_TEST_SUITE_P. Content is set from a worker through Set, and most reads also go
 * through OnWorker, while OtherAppReads plays another program reading the clipboard. The cases
 * cover byte-exact text and named formats, replacement of the whole content on each Set, and
 * counting of fetches and changes. They also cover watchers called while the UI thread is pumped,
 * and restoring a snapshot.
 */
#pragma once

// Promises every Clipboard backend keeps, written once and instantiated per backend with a
// desk type that provides:
//   Clipboard& clipboard();
//   template <typename F> auto OnWorker(F work);  // runs `work` off the UI thread, serving it
//   void PumpUntil(std::function<bool()> done, ms timeout);  // runs the UI thread meanwhile
//   std::optional<std::string> OtherAppReads(const std::string& format);  // "" reads the text

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>

#include "platform/clipboard.h"

namespace velquo::contract {

using namespace std::chrono_literals;

template <typename Desk>
class ClipboardContract : public ::testing::Test {
 protected:
  bool Set(const ClipboardContent& content) {
    // Runs the backend's Set on a worker and returns whether it succeeded.
    return desk_.OnWorker([&] { return desk_.clipboard().Set(content); });
  }
  // Members of this dependent base class are reached through this-> in the typed tests.
  Desk desk_;
};

TYPED_TEST_SUITE_P(ClipboardContract);

// Two format names whose payloads the cases treat as opaque bytes.
constexpr char kWeChat[] = "WeChat_RichEdit_Format";
constexpr char kQq[] = "QQ_Unicode_RichEdit_Format";

TYPED_TEST_P(ClipboardContract, TextAndNamedFormatsComeBackByteForByte) {
  struct Case {
    const char* what;
    std::string text;
    std::string payload;
  };
  // The third payload holds 0x01, 0xFF, 0xFE and a NUL, built with length 12 so the NUL and "!"
  // are kept. A backend must not treat named formats as text.
  const Case cases[] = {
      {"ascii", "hello", "<WeChatRichEdit/>"},
      {"chinese, emoji, CRLF", "你好 [微笑] 😀\r\nline two",
       "<EditElement type=\"0\"><![CDATA[你好 😀]]></EditElement>"},
      {"bytes that are no text", "x", std::string("\x01\xff\xfe zero:\0!", 12)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case replaces everything, so nothing from the previous case can satisfy these checks.
    ASSERT_TRUE(this->Set({.text = c.text, .html = {}, .files = {}, .formats = {{kWeChat, c.payload}}}));
    Clipboard& board = this->desk_.clipboard();
    EXPECT_EQ(this->desk_.OnWorker([&] { return board.Text(); }), c.text);
    EXPECT_EQ(this->desk_.OnWorker([&] { return board.Format(kWeChat); }), c.payload);
    // Read back once through our own calls and once as another program; only the latter counts as
    // a fetch.
    EXPECT_EQ(this->desk_.OtherAppReads(kWeChat), c.payload);
    EXPECT_EQ(this->desk_.OtherAppReads(""), c.text);
  }
}

TYPED_TEST_P(ClipboardContract, ASetReplacesTheWholeContent) {
  Clipboard& board = this->desk_.clipboard();
  ASSERT_TRUE(this->Set({.text = "first", .html = {}, .files = {}, .formats = {{kQq, "<QQ/>"}}}));
  EXPECT_TRUE(this->desk_.OnWorker([&] { return board.HasFormat(kQq); }));
  // Only the offered format is present. A later Set without formats must remove it, both for
  // HasFormat and for Format.
  EXPECT_FALSE(this->desk_.OnWorker([&] { return board.HasFormat(kWeChat); }));
  ASSERT_TRUE(this->Set({.text = "second", .html = {}, .files = {}, .formats = {}}));
  EXPECT_FALSE(this->desk_.OnWorker([&] { return board.HasFormat(kQq); }));
  EXPECT_FALSE(this->desk_.OnWorker([&] { return board.Format(kQq); }).has_value());
  EXPECT_EQ(this->desk_.OnWorker([&] { return board.Text(); }), "second");
}

TYPED_TEST_P(ClipboardContract, AFetchByAnotherApplicationIsAnEvent) {
  Clipboard& board = this->desk_.clipboard();
  ASSERT_TRUE(this->Set({.text = "t", .html = {}, .files = {}, .formats = {{kWeChat, "<w/>"}}}));
  // Our own reads are no fetch.
  EXPECT_EQ(this->desk_.OnWorker([&] { return board.Format(kWeChat); }), "<w/>");
  // Baseline for WaitForFetch, which reports whether the count moves past it within the timeout.
  // With no foreign read, 50 ms must give false.
  const std::uint64_t before = board.FetchCount();
  EXPECT_FALSE(this->desk_.OnWorker([&] { return board.WaitForFetch(before, 50ms); }));
  // A format we did not offer is refused and is no fetch either.
  EXPECT_FALSE(this->desk_.OtherAppReads(kQq).has_value());
  EXPECT_EQ(board.FetchCount(), before);

  EXPECT_EQ(this->desk_.OtherAppReads(kWeChat), "<w/>");
  // The foreign read has already moved the count, so the wait reports true; the 5 s only bounds a
  // failing backend.
  EXPECT_TRUE(this->desk_.OnWorker([&] { return board.WaitForFetch(before, 5s); }));
  EXPECT_GT(board.FetchCount(), before);
}

TYPED_TEST_P(ClipboardContract, ChangesAreCountedAndReachWatchersOnTheUiThread) {
  Clipboard& board = this->desk_.clipboard();
  // Atomic because the test thread reads the count while the watcher runs wherever the backend
  // calls it.
  std::atomic<int> calls{0};
  const int id = board.WatchChanges([&] { ++calls; });
  const std::uint64_t before = board.ChangeCount();
  ASSERT_TRUE(this->Set({.text = "changed", .html = {}, .files = {}, .formats = {}}));
  // ChangeCount must move, seen from a worker, before watchers are expected.
  EXPECT_TRUE(this->desk_.OnWorker([&] { return board.WaitForChange(before, 5s); }));
  // Watchers are expected only while the UI thread runs, which PumpUntil provides until the first
  // call arrives.
  this->desk_.PumpUntil([&] { return calls > 0; }, 5s);
  EXPECT_GT(calls, 0);

  board.UnwatchChanges(id);
  const int seen = calls;
  const std::uint64_t later = board.ChangeCount();
  ASSERT_TRUE(this->Set({.text = "again", .html = {}, .files = {}, .formats = {}}));
  EXPECT_TRUE(this->desk_.OnWorker([&] { return board.WaitForChange(later, 5s); }));
  this->desk_.PumpUntil([] { return false; }, 200ms);  // time for a wrong call to come
  // After UnwatchChanges the callback gets no more calls, even for a real change.
  EXPECT_EQ(calls, seen);
}

TYPED_TEST_P(ClipboardContract, ASnapshotPutsTheContentBack) {
  Clipboard& board = this->desk_.clipboard();
  const std::string payload = "<WeChatRichEdit>😀</WeChatRichEdit>";
  ASSERT_TRUE(this->Set({.text = "kept 你好", .html = {}, .files = {}, .formats = {{kWeChat, payload}}}));
  // Snapshot is taken on a worker and yields a ClipboardContent that Set accepts as it is.
  const ClipboardContent saved = this->desk_.OnWorker([&] { return board.Snapshot(); });
  ASSERT_TRUE(this->Set({.text = "in between", .html = {}, .files = {}, .formats = {}}));
  ASSERT_TRUE(this->Set(saved));
  EXPECT_EQ(this->desk_.OnWorker([&] { return board.Text(); }), "kept 你好");
  EXPECT_EQ(this->desk_.OnWorker([&] { return board.Format(kWeChat); }), payload);
}

// Every TYPED_TEST_P of the suite has to be listed here, or gtest reports the suite as wrongly
// registered.
REGISTER_TYPED_TEST_SUITE_P(ClipboardContract, TextAndNamedFormatsComeBackByteForByte,
                            ASetReplacesTheWholeContent, AFetchByAnotherApplicationIsAnEvent,
                            ChangesAreCountedAndReachWatchersOnTheUiThread,
                            ASnapshotPutsTheContentBack);

}  // namespace velquo::contract
