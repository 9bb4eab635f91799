// The WeChat clipboard payload read back into markup, and markup written as a chat document
// read back unchanged.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "common/text.h"
#include "content/chat_format.h"
#include "content/emoji.h"
#include "content/markup.h"
#include "platform/fake/fake_clipboard.h"

namespace {

// Well-formed text that no replacement step of the read-back can touch (every step holds one
// of these characters); a path has no line break either, as a bracketed span ends at one.
std::string PlainText(FuzzedDataProvider& data, bool path) {
  std::string text = velquo::DropInvalidUtf8(data.ConsumeRandomLengthString(64));
  std::erase_if(text, [path](char c) {
    return c == '[' || c == ']' || c == '<' || c == '"' || c == '\0' ||
           (path && (c == '\r' || c == '\n'));
  });
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const std::string raw(reinterpret_cast<const char*>(bytes), size);
  velquo::ReadWeChatXml(raw);

  velquo::FakeClipboard clipboard;
  clipboard.Set({.text = "text",
                 .html = {},
                 .files = {},
                 .formats = {{std::string(velquo::kWeChatFormat), raw}}});
  if (velquo::FromWeChatClipboard(clipboard).empty()) std::abort();  // falls back to the text

  // Text runs and file tokens survive the trip through a WeChat document.
  FuzzedDataProvider data(bytes, size);
  std::string markup;
  while (data.remaining_bytes() > 0) {
    if (data.ConsumeBool()) {
      markup += PlainText(data, false);
    } else {
      std::string path = PlainText(data, true);
      // A token short enough to be a face is deliberately written as a face too.
      const std::string token = velquo::FileToken(path);
      if (!path.empty() && !velquo::IsEmoji(token)) markup += token;
    }
  }
  const std::string readBack = velquo::ReadWeChatXml(velquo::BuildChatXml("wx", markup));
  if (readBack != markup) {
    std::fprintf(stderr, "markup [%s] reads back as [%s]\n", markup.c_str(), readBack.c_str());
    std::abort();
  }
  velquo::BuildChatXml("qq", raw);
  velquo::BuildChatXml("wx", raw);
  return 0;
}
