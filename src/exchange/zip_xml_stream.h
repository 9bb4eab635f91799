#pragma once

#include <string>
#include <string_view>

struct zip;
struct zip_file;

namespace velquo {

// Reads one part of an open zip archive in chunks and hands out, one at a time, the complete
// text of each element with a given local name ("row", "si"), whatever namespace prefix it
// carries. Such elements never nest in a workbook part, and markup '<' never occurs inside
// text, so memory stays at one chunk plus one element however large the part is.
class ZipXmlStream {
 public:
  ZipXmlStream(zip* archive, const std::string& partName);
  ~ZipXmlStream();
  ZipXmlStream(const ZipXmlStream&) = delete;
  ZipXmlStream& operator=(const ZipXmlStream&) = delete;

  bool IsOpen() const { return file_ != nullptr; }
  // False at the end of the part or on a read error (then Failed() is true).
  bool Next(std::string_view localName, std::string* element);
  bool Failed() const { return failed_; }

 private:
  bool Fill();
  // Position just past the '>' closing the tag that starts at `lt`, skipping quoted attribute
  // values; npos when the buffer ends first.
  std::size_t TagEnd(std::size_t lt) const;

  zip_file* file_ = nullptr;
  std::string buffer_;
  std::size_t pos_ = 0;
  bool eof_ = false;
  bool failed_ = false;
};

// The whole text of a small part; false when the archive has no such part or it cannot be read.
bool ReadZipPart(zip* archive, const std::string& partName, std::string* text);

}  // namespace velquo
