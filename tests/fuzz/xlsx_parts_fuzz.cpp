// The .xlsx reader fed a well-formed zip whose XML parts come from the input, so that the
// worksheet, shared strings, styles and relationships are fuzzed past the container's checksums.
// The input holds the parts in the order of kParts, each ended by a backslash and a space.
#include <fuzzer/FuzzedDataProvider.h>
#include <zip.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "exchange/workbook/xlsx_reader.h"
#include "read_workbook.h"

namespace {

constexpr std::array<const char*, 5> kParts = {"xl/_rels/workbook.xml.rels", "xl/workbook.xml",
                                               "xl/worksheets/sheet1.xml", "xl/sharedStrings.xml",
                                               "xl/styles.xml"};

// The zip holding the parts, stored without compression.
std::string ZipOf(const std::vector<std::string>& texts) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
  zip_t* archive = buffer ? zip_open_from_source(buffer, ZIP_TRUNCATE, &error) : nullptr;
  if (archive == nullptr) std::abort();
  zip_source_keep(buffer);
  for (std::size_t i = 0; i < kParts.size(); ++i) {
    zip_source_t* part = zip_source_buffer(archive, texts[i].data(), texts[i].size(), 0);
    const zip_int64_t index = zip_file_add(archive, kParts[i], part, ZIP_FL_ENC_UTF_8);
    if (index < 0) std::abort();
    zip_set_file_compression(archive, index, ZIP_CM_STORE, 0);
  }
  if (zip_close(archive) != 0) std::abort();
  std::string bytes;
  zip_stat_t stat;
  if (zip_source_stat(buffer, &stat) != 0 || zip_source_open(buffer) != 0) std::abort();
  bytes.resize(stat.size);
  if (zip_source_read(buffer, bytes.data(), bytes.size()) != static_cast<zip_int64_t>(stat.size)) {
    std::abort();
  }
  zip_source_close(buffer);
  zip_source_free(buffer);
  return bytes;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  FuzzedDataProvider data(bytes, size);
  std::vector<std::string> texts;
  for (std::size_t i = 0; i < kParts.size(); ++i) texts.push_back(data.ConsumeRandomLengthString());
  velquo::fuzz::ReadWorkbook<velquo::XlsxReader>(ZipOf(texts));
  return 0;
}
