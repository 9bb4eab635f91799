#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

struct zip;
struct zip_file;

namespace velquo {

// Reads one part of an open zip archive in chunks and hands out, one at a time, the elements
// asked for by local name ("c", "si"), whatever namespace prefix they carry: either the whole
// element or only its start tag ("row"), made self-closing. Elements asked for whole never
// nest in a workbook part, and markup '<' never occurs inside text, so memory stays at one
// chunk plus one element, and every byte is scanned once however large the part is.
class ZipXmlStream {
 public:
  // The largest element or tag handed out: far above the markup of any cell a workbook can
  // hold (32,767 characters, each at most a ten-byte character reference, in rich-text runs).
  static constexpr std::size_t kMaxElement = 16 << 20;

  struct Pick {
    std::string_view name;
    bool whole = true;
  };

  ZipXmlStream(zip* archive, const std::string& partName);
  ~ZipXmlStream();
  ZipXmlStream(const ZipXmlStream&) = delete;
  ZipXmlStream& operator=(const ZipXmlStream&) = delete;

  bool IsOpen() const { return file_ != nullptr; }
  // The next picked element, and in `*picked` its index in `picks`. False at the end of the
  // part, on a read error (Failed) and at an element larger than kMaxElement (TooLarge).
  bool Next(std::span<const Pick> picks, std::string* element, std::size_t* picked);
  bool Failed() const { return failed_ || tooLarge_; }
  bool TooLarge() const { return tooLarge_; }

 private:
  enum class Stage { Seek, Name, Skip, Tag, Close };

  // Reads the next chunk, keeping the text from pos_ on; false at the end or on an error.
  bool Fill();
  // Like Fill, for an element that starts at pos_ and is not complete yet.
  bool FillElement();
  void Start(Stage stage, std::size_t scanFrom);

  zip_file* file_ = nullptr;
  std::string buffer_;
  std::size_t pos_ = 0;  // start of the markup being read
  // Where the current stage goes on scanning, as an offset from pos_, so that a chunk read in
  // the middle of an element does not scan its start again.
  Stage stage_ = Stage::Seek;
  std::size_t scan_ = 0;
  char quote_ = 0;
  std::string_view skipEnd_;
  std::size_t pick_ = 0;
  std::size_t nameLength_ = 0;
  std::size_t tagEnd_ = 0;
  bool eof_ = false;
  bool failed_ = false;
  bool tooLarge_ = false;
};

// The whole text of a small part; false when the archive has no such part, it cannot be read
// or it is larger than `limit`.
bool ReadZipPart(zip* archive, const std::string& partName, std::string* text,
                 std::size_t limit = ZipXmlStream::kMaxElement);

}  // namespace velquo
