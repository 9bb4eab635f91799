// JsonDoc: a document from the update service queried with a path; the input's first line is
// the path, the rest the document.
#include <string>
#include <string_view>

#include "exchange/net/json_doc.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(bytes), size);
  const std::size_t newline = input.find('\n');
  const std::string_view path = input.substr(0, newline);
  const std::string_view text =
      newline == std::string_view::npos ? std::string_view() : input.substr(newline + 1);
  velquo::JsonDoc doc;
  doc.Parse(text);
  doc.GetText(path);
  doc.GetText("");
  return 0;
}
