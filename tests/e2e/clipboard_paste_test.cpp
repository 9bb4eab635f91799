// The Qt clipboard with synthesised keys into the fake chat client: what the other
// application receives, byte for byte, and what we learn about its fetches and changes.
#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <cstdlib>
#include <fstream>
#include <future>
#include <map>

#include "platform/input_synth.h"
#include "platform/qt/qt_clipboard.h"
#include "platform/x11/x11_input_synth.h"
#include "platform/x11/x11_window_system.h"
#include "platform/x11/xcb_round_trip.h"
#include "tests/e2e/e2e_support.h"

namespace velquo {
namespace {

using namespace e2e;

void Pump() {
  QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// Runs `work` on a worker thread while this (the GUI) thread keeps serving the clipboard.
template <typename F>
auto OnWorker(F work) -> decltype(work()) {
  auto result = std::async(std::launch::async, work);
  WaitUntil([&] { return result.wait_for(0ms) == std::future_status::ready; }, 60s, Pump);
  return result.get();
}

class ClipboardPasteTest : public ::testing::Test {
 protected:
  // Starts a chat client, gives it the focus and waits until it has it.
  std::unique_ptr<ChatClient> Focused(const std::string& windowClass) {
    auto chat = std::make_unique<ChatClient>(
        ChatClient::Options{.windowClass = windowClass, .geometry = {100, 100, 700, 500}});
    EXPECT_TRUE(chat->WaitReady());
    EXPECT_TRUE(ws_.Activate(chat->window()));
    EXPECT_TRUE(WaitUntil(
        [&] {
          std::string out;
          Agent({"getactivewindow"}, &out);
          return !out.empty() && std::stoull(out) == chat->window();
        },
        10s, Pump));
    return chat;
  }

  void PressCtrlV() {
    synth_.KeyDown(vk::kControl);
    synth_.KeyDown(vk::kV);
    synth_.KeyUp(vk::kControl);
    synth_.KeyUp(vk::kV);
  }

  std::vector<std::string> WaitForPaste(const ChatClient& chat) {
    EXPECT_TRUE(WaitUntil([&] { return !chat.Lines("paste").empty(); }, 10s, Pump));
    auto lines = chat.Lines("paste");
    return lines.empty() ? std::vector<std::string>{} : lines.back();
  }

  // A client stopped while it still read the old content left its request in our queue:
  // answered here, it is not taken for a fetch of the next test's content.
  void TearDown() override {
    XcbRoundTrip(qApp->nativeInterface<QNativeInterface::QX11Application>()->connection());
    WaitUntil([] { return false; }, 100ms, Pump);
  }

  QtClipboard clipboard_;
  X11InputSynth synth_;
  X11WindowSystem ws_;
};

TEST_F(ClipboardPasteTest, AWeChatPayloadSetFromAWorkerArrivesByteForByte) {
  auto chat = Focused("WeChatMainWndForPC");
  const std::string payload =
      "<WeChatRichEdit><EditElement type=\"0\"><![CDATA[你好 [微笑] 😀\r\nline two]]>"
      "</EditElement></WeChatRichEdit>";
  const std::string text = "你好 [微笑] 😀\r\nline two";

  bool fetched = OnWorker([&] {
    bool set = clipboard_.Set(
        {.text = text, .html = {}, .files = {}, .formats = {{"WeChat_RichEdit_Format", payload}}});
    EXPECT_TRUE(set);
    PressCtrlV();
    return clipboard_.WaitForFetch(0, 10s);
  });
  EXPECT_TRUE(fetched);

  std::map<std::string, std::string> formats = PastedFormats(WaitForPaste(*chat));
  // The registered format is an X selection target of exactly that name.
  ASSERT_TRUE(formats.contains("WeChat_RichEdit_Format"));
  EXPECT_EQ(formats["WeChat_RichEdit_Format"], Hex(payload));
  EXPECT_EQ(formats["text/plain"], Hex(text));
  EXPECT_EQ(formats["text/plain;charset=utf-8"], Hex(text));

  // The keys arrived as Ctrl and V.
  std::vector<std::string> pressed;
  for (const auto& key : chat->Lines("key")) {
    if (key[1] == "press") pressed.push_back(key[2]);
  }
  EXPECT_EQ(pressed, (std::vector<std::string>{std::to_string(synth_.KeycodeFor(vk::kControl)),
                                               std::to_string(synth_.KeycodeFor(vk::kV))}));
}

TEST_F(ClipboardPasteTest, FilesAreOfferedAsAUriList) {
  auto chat = Focused("Editor");
  ASSERT_TRUE(clipboard_.Set(
      {.text = {}, .html = {}, .files = {"/tmp/报价 单.xlsx", "/tmp/b.png"}, .formats = {}}));
  PressCtrlV();
  std::map<std::string, std::string> formats = PastedFormats(WaitForPaste(*chat));
  EXPECT_EQ(formats["text/uri-list"],
            Hex("file:///tmp/%E6%8A%A5%E4%BB%B7%20%E5%8D%95.xlsx\r\nfile:///tmp/b.png\r\n"));
  EXPECT_EQ(formats["x-special/gnome-copied-files"],
            Hex("copy\nfile:///tmp/%E6%8A%A5%E4%BB%B7%20%E5%8D%95.xlsx\nfile:///tmp/b.png"));
  // Qt would answer the addresses as text too, and a browser would insert them in its box.
  for (const char* text : {"text/plain", "UTF8_STRING", "text/plain;charset=utf-8"}) {
    EXPECT_EQ(formats[text], "") << text;
  }
}

TEST_F(ClipboardPasteTest, OurOwnReadsAreNoFetch) {
  ASSERT_TRUE(clipboard_.Set(
      {.text = "mine", .html = {}, .files = {}, .formats = {{"QQ_Unicode_RichEdit_Format", "x"}}}));
  EXPECT_EQ(clipboard_.Text(), "mine");
  EXPECT_EQ(clipboard_.Format("QQ_Unicode_RichEdit_Format"), "x");
  EXPECT_TRUE(clipboard_.HasFormat("QQ_Unicode_RichEdit_Format"));
  EXPECT_FALSE(clipboard_.HasFormat("WeChat_RichEdit_Format"));
  EXPECT_EQ(OnWorker([&] { return clipboard_.Text(); }), "mine");
  EXPECT_FALSE(OnWorker([&] { return clipboard_.WaitForFetch(0, 300ms); }));
}

TEST_F(ClipboardPasteTest, AnotherApplicationsCopyIsSeenAndRead) {
  int notified = 0;
  int watch = clipboard_.WatchChanges([&] { ++notified; });
  ASSERT_TRUE(clipboard_.Set({.text = "before", .html = {}, .files = {}, .formats = {}}));
  // Our own change is announced too; let every notice of it arrive before looking further.
  EXPECT_TRUE(WaitUntil([&] { return notified >= 1; }, 10s, Pump));
  WaitUntil([] { return false; }, 300ms, Pump);
  std::uint64_t since = clipboard_.ChangeCount();
  int notifiedBefore = notified;

  auto changed =
      std::async(std::launch::async, [&] { return clipboard_.WaitForChange(since, 20s); });
  ChatClient chat({.windowClass = "Editor", .extra = {"--own-clipboard", "复制的 text"}});
  ASSERT_TRUE(chat.WaitReady());
  EXPECT_TRUE(
      WaitUntil([&] { return changed.wait_for(0ms) == std::future_status::ready; }, 20s, Pump));
  EXPECT_TRUE(changed.get());
  EXPECT_GT(clipboard_.ChangeCount(), since);
  EXPECT_GT(notified, notifiedBefore);
  EXPECT_EQ(clipboard_.Text(), "复制的 text");
  EXPECT_EQ(OnWorker([&] { return clipboard_.Text(); }), "复制的 text");
  EXPECT_FALSE(clipboard_.HasFormat("WeChat_RichEdit_Format"));

  clipboard_.UnwatchChanges(watch);
  int notifiedAfter = notified;
  ASSERT_TRUE(clipboard_.Set({.text = "after", .html = {}, .files = {}, .formats = {}}));
  Pump();
  EXPECT_EQ(notified, notifiedAfter);
}

// A program that takes the selection and then never answers a request for it.
class SilentSelectionOwner {
 public:
  SilentSelectionOwner() : c_(xcb_connect(nullptr, nullptr)) {
    const xcb_window_t window = xcb_generate_id(c_);
    xcb_create_window(c_, XCB_COPY_FROM_PARENT, window,
                      xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
    xcb_set_selection_owner(c_, window, XCB_ATOM_PRIMARY, XCB_CURRENT_TIME);
    std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr));
  }
  ~SilentSelectionOwner() { xcb_disconnect(c_); }
  SilentSelectionOwner(const SilentSelectionOwner&) = delete;
  SilentSelectionOwner& operator=(const SilentSelectionOwner&) = delete;

 private:
  xcb_connection_t* c_;
};

TEST_F(ClipboardPasteTest, AnotherApplicationsSelectionIsReadWithoutTouchingTheClipboard) {
  ASSERT_TRUE(clipboard_.Set({.text = "the agent's copy", .html = {}, .files = {}, .formats = {}}));
  WaitUntil([] { return false; }, 300ms, Pump);
  const std::uint64_t clipboardChanges = clipboard_.ChangeCount();
  const std::filesystem::path file = TempDir() / "selected.txt";
  struct Case {
    std::string name;
    std::string text;
    bool read;  // false: too long to be a search word
  } cases[] = {
      {"a short text", "选中的 text", true},
      // Larger than one request: handed over in pieces.
      {"a text sent in pieces", std::string(600'000, 'a') + "尾", true},
      {"a text longer than any search word", std::string(3'000'000, 'b'), false},
  };
  std::vector<std::unique_ptr<Process>> owners;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::ofstream(file, std::ios::binary | std::ios::trunc) << c.text;
    const std::uint64_t since = clipboard_.SelectionChangeCount();
    // Each takes the selection from the one before, which then ends on its own: stopping an
    // owner while it holds the selection would be a change of its own.
    owners.push_back(std::make_unique<Process>(
        std::vector<std::string>{"xclip", "-i", "-selection", "primary", "-quiet", file.string()}));
    EXPECT_TRUE(OnWorker([&] { return clipboard_.WaitForSelectionChange(since, 10s); }));
    const std::optional<std::string> got = OnWorker([&] { return clipboard_.SelectionText(5s); });
    // Compared whole, but never printed: most of these texts are long.
    EXPECT_EQ(got.has_value(), c.read);
    if (got && c.read) {
      EXPECT_TRUE(*got == c.text) << got->size() << " bytes";
    }
  }
  {
    const std::uint64_t since = clipboard_.SelectionChangeCount();
    SilentSelectionOwner silent;
    EXPECT_TRUE(OnWorker([&] { return clipboard_.WaitForSelectionChange(since, 10s); }));
    EXPECT_FALSE(OnWorker([&] { return clipboard_.SelectionText(300ms); }));
  }
  EXPECT_EQ(clipboard_.ChangeCount(), clipboardChanges);
  EXPECT_EQ(clipboard_.Text(), "the agent's copy");
}

}  // namespace
}  // namespace velquo

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
