// Attachment markup: a file column built from paths parses back to the same paths, and every
// reading of arbitrary markup terminates without fault.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/text.h"
#include "content/markup.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const std::string raw(reinterpret_cast<const char*>(bytes), size);
  velquo::ParseFileColumn(raw);
  velquo::CountAttachments(raw);
  velquo::FirstAttachment(raw);
  velquo::SummaryText(raw, raw);
  velquo::SplitAttachments(raw);
  velquo::NormaliseForSaving(raw);

  // Paths as a drop or a workbook gives them: well-formed UTF-8. A path holding "]" is cut
  // when read back, and one holding a line break is not read back at all (the token pattern
  // ends at a line break), so the property leaves both out.
  FuzzedDataProvider data(bytes, size);
  std::vector<std::string> paths;
  while (data.remaining_bytes() > 0) {
    std::string path = velquo::DropInvalidUtf8(data.ConsumeRandomLengthString(64));
    std::erase_if(path, [](char c) { return c == ']' || c == '\r' || c == '\n'; });
    paths.push_back(path);
  }
  const std::string column = velquo::BuildFileColumn(paths);
  const std::vector<std::string> parsed = velquo::ParseFileColumn(column);
  if (parsed != paths) {
    std::fprintf(stderr, "column [%s] parses to %zu paths, not %zu\n", column.c_str(),
                 parsed.size(), paths.size());
    for (const std::string& path : parsed) std::fprintf(stderr, "  [%s]\n", path.c_str());
    std::abort();
  }
  if (!paths.empty() && velquo::FirstAttachment(column) != paths.front()) std::abort();
  return 0;
}
