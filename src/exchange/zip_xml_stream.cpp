/*
 * Pulls whole elements of one name out of a zip part without reading the whole part into memory.
 * Next looks for each '<' in a growing text buffer, skips comments, CDATA sections and elements of
 * other names, and copies out a matching element from its start tag through its closing tag.
 * Whenever the buffered text ends first, Fill drops the text before pos_ and reads the next chunk,
 * and the search restarts at the kept '<'. ReadZipPart reads a small part whole instead.
 */
#include "exchange/zip_xml_stream.h"

#include <zip.h>

namespace velquo {

namespace {

// Bytes added per Fill; an element longer than this needs several fills before Next can return it.
constexpr std::size_t kChunk = 256 * 1024;

// Part names are matched case-insensitively; null when the part is missing or cannot be opened.
zip_file_t* OpenPart(zip_t* archive, const std::string& partName) {
  const zip_int64_t index = zip_name_locate(archive, partName.c_str(), ZIP_FL_NOCASE);
  return index < 0 ? nullptr : zip_fopen_index(archive, static_cast<zip_uint64_t>(index), 0);
}

bool IsNameEnd(char c) {
  return c == '>' || c == '/' || c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

}  // namespace

ZipXmlStream::ZipXmlStream(zip_t* archive, const std::string& partName)
    : file_(OpenPart(archive, partName)) {}

ZipXmlStream::~ZipXmlStream() {
  if (file_ != nullptr) zip_fclose(file_);
}

// True only when new bytes arrived. Consumed text before pos_ goes first, so positions shift down:
// with pos_ 290000 in a 300000-byte buffer, 10000 bytes stay and pos_ becomes 0. A read error sets
// failed_ and keeps the buffer as it was; a zero read sets eof_, after which every call returns
// false.
bool ZipXmlStream::Fill() {
  if (eof_ || failed_) return false;
  if (pos_ > 0) {
    buffer_.erase(0, pos_);
    pos_ = 0;
  }
  const std::size_t old = buffer_.size();
  buffer_.resize(old + kChunk);
  const zip_int64_t n = zip_fread(file_, buffer_.data() + old, kChunk);
  if (n < 0) {
    failed_ = true;
    buffer_.resize(old);
    return false;
  }
  buffer_.resize(old + static_cast<std::size_t>(n));
  if (n == 0) eof_ = true;
  return n > 0;
}

std::size_t ZipXmlStream::TagEnd(std::size_t lt) const {
  char quote = 0;
  for (std::size_t i = lt + 1; i < buffer_.size(); ++i) {
    const char c = buffer_[i];
    if (quote != 0) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == '>') {
      return i + 1;
    }
  }
  return std::string::npos;
}

bool ZipXmlStream::Next(std::string_view localName, std::string* element) {
  if (file_ == nullptr) return false;
  for (;;) {
    const std::size_t lt = buffer_.find('<', pos_);
    if (lt == std::string::npos) {
      pos_ = buffer_.size();
      if (!Fill()) return false;
      continue;
    }
    // Enough text to see the whole qualified name and what follows it.
    std::size_t nameEnd = lt + 1;
    while (nameEnd < buffer_.size() && !IsNameEnd(buffer_[nameEnd]) && buffer_[nameEnd] != '<') {
      ++nameEnd;
    }
    // The name runs to the buffer's end, so it may be incomplete; pos_ stays on this '<' so the
    // search resumes here after Fill.
    if (nameEnd >= buffer_.size()) {
      pos_ = lt;
      if (!Fill()) return false;
      continue;
    }
    const std::string_view qname(buffer_.data() + lt + 1, nameEnd - lt - 1);
    // Comments and CDATA are skipped whole, so a matching name inside them is never returned.
    if (qname.starts_with("!--") || qname.starts_with("![CDATA[")) {
      const std::string_view close = qname.starts_with("!--") ? "-->" : "]]>";
      const std::size_t end = buffer_.find(close, lt);
      if (end == std::string::npos) {
        pos_ = lt;
        if (!Fill()) return false;
        continue;
      }
      pos_ = end + close.size();
      continue;
    }
    const std::size_t colon = qname.find(':');
    const std::string_view local =
        colon == std::string_view::npos ? qname : qname.substr(colon + 1);
    // Other elements, closing tags included since their name keeps the '/', are passed one
    // character at a time, so a wanted element inside a skipped one is still found.
    if (local != localName) {
      pos_ = lt + 1;
      continue;
    }
    const std::size_t tagEnd = TagEnd(lt);
    if (tagEnd == std::string::npos) {
      pos_ = lt;
      if (!Fill()) return false;
      continue;
    }
    std::size_t end = tagEnd;
    // A start tag ending in "/>" is the whole element; otherwise the element ends at the '>' of
    // the first closing tag with the same qualified name, e.g. "<x:row r=\"1\"><c/></x:row>" ends
    // after "</x:row>".
    if (buffer_[tagEnd - 2] != '/') {
      const std::string closing = "</" + std::string(qname);
      const std::size_t close = buffer_.find(closing, tagEnd);
      end = close == std::string::npos ? close : buffer_.find('>', close);
      if (end == std::string::npos) {
        pos_ = lt;
        if (!Fill()) return false;
        continue;
      }
      ++end;
    }
    element->assign(buffer_, lt, end - lt);
    pos_ = end;
    return true;
  }
}

// A missing part returns false and leaves `text` untouched; otherwise `text` is cleared and filled
// chunk by chunk.
bool ReadZipPart(zip_t* archive, const std::string& partName, std::string* text) {
  zip_file_t* file = OpenPart(archive, partName);
  if (file == nullptr) return false;
  text->clear();
  char chunk[64 * 1024];
  zip_int64_t n = 0;
  while ((n = zip_fread(file, chunk, sizeof chunk)) > 0) text->append(chunk, n);
  zip_fclose(file);
  // zip_fread gives 0 at the end and a negative count on a read error, so false here can leave
  // only the start of the part in `text`.
  return n == 0;
}

}  // namespace velquo
