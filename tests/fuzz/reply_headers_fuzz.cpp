// A server's reply header block as a download reads it: header values looked up, the range a
// resumed transfer continues from, and the file name the server proposes.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <string>

#include "common/text.h"
#include "exchange/net/file_downloader.h"
#include "exchange/net/reply_headers.h"

namespace {

using velquo::FindNoCase;
using velquo::HeaderValue;
using velquo::ParseContentRange;
using velquo::TrimSpaces;

bool HasLineBreak(std::string_view text) {
  return text.find_first_of("\r\n") != text.npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  FuzzedDataProvider data(bytes, size);

  // A block of lines whose first line naming `name` is known: the lookup finds its value.
  const std::string name = data.ConsumeRandomLengthString(16);
  const std::string value = data.ConsumeRandomLengthString(64);
  std::string block = data.ConsumeRandomLengthString(256);
  const bool wellFormed = !name.empty() && !HasLineBreak(name) && !HasLineBreak(value) &&
                          name.find(':') == std::string::npos && TrimSpaces(name) == name &&
                          !HasLineBreak(block);
  if (wellFormed && FindNoCase(block, name) == std::string::npos) {
    block += "\r\n" + name + ":" + value + "\r\n";
    if (HeaderValue(block, name) != TrimSpaces(value)) std::abort();
  }
  // A value never runs on into the next line, whichever line ends the server uses.
  for (const char* header : {"Content-Range", "Content-Disposition", "Content-Length"}) {
    if (HeaderValue(block, header).find('\n') != std::string::npos) std::abort();
  }

  // A range written from numbers reads back as those numbers.
  const std::int64_t first = data.ConsumeIntegralInRange<std::int64_t>(0, INT64_MAX);
  const std::int64_t whole = data.ConsumeIntegralInRange<std::int64_t>(0, INT64_MAX);
  std::int64_t readFirst = 0, readWhole = 0;
  const std::string range =
      "bytes " + std::to_string(first) + "-" + std::to_string(whole) + "/" + std::to_string(whole);
  if (!ParseContentRange(range, &readFirst, &readWhole) || readFirst != first ||
      readWhole != whole) {
    std::abort();
  }
  ParseContentRange(HeaderValue(block, "Content-Range"), &readFirst, &readWhole);

  const std::string proposed = velquo::PlainFileName(velquo::DispositionName(block));
  if (proposed == "." || proposed == ".." || proposed.find('/') != std::string::npos) {
    std::abort();
  }
  return 0;
}
