/*
 * Pulls chosen elements out of one zip part by scanning bytes, without parsing the document. Next
 * runs a state machine over buffer_: Seek finds a '<', and Name reads the tag name. Name either
 * sends declarations, comments, CDATA and processing instructions to Skip, or matches the name
 * against the picks. Tag then finds the closing '>' outside quoted values, and Close finds the end
 * tag of an element asked for whole. pos_ marks the start of the markup in progress and scan_ how
 * far past it the stage has looked, so Fill can drop everything before pos_ and a refill resumes
 * without rescanning. A stage that runs out of bytes refills and loops, and end of data, a read
 * error or an oversized element makes Next return false.
 */
#include "exchange/workbook/zip_xml_stream.h"

#include <zip.h>

#include <algorithm>

namespace velquo {

namespace {

constexpr std::size_t kChunk = 256 * 1024;

// The lookup ignores case. A null file leaves the stream unopened, which IsOpen reports and Next
// answers with false.
zip_file_t* OpenPart(zip_t* archive, const std::string& partName) {
  const zip_int64_t index = zip_name_locate(archive, partName.c_str(), ZIP_FL_NOCASE);
  return index < 0 ? nullptr : zip_fopen_index(archive, static_cast<zip_uint64_t>(index), 0);
}

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// A stray '<' also ends a name, so the scan for a name stops at the next markup.
bool IsNameEnd(char c) {
  return c == '>' || c == '/' || c == '<' || IsSpace(c);
}

// Declarations, comments, CDATA sections and processing instructions: what ends each.
std::string_view SkipEnd(std::string_view start) {
  if (start.starts_with("<!--")) return "-->";
  if (start.starts_with("<![CDATA[")) return "]]>";
  if (start.starts_with("<?")) return "?>";
  return ">";
}

}  // namespace

ZipXmlStream::ZipXmlStream(zip_t* archive, const std::string& partName)
    : file_(OpenPart(archive, partName)) {}

ZipXmlStream::~ZipXmlStream() {
  if (file_ != nullptr) zip_fclose(file_);
}

// Drops everything before pos_ first, so buffer_ holds only the markup in progress plus the new
// chunk. A read error sets failed_ and end of data sets eof_, and after either every later call
// returns false without reading.
bool ZipXmlStream::Fill() {
  if (eof_ || failed_) return false;
  buffer_.erase(0, pos_);
  pos_ = 0;
  const std::size_t old = buffer_.size();
  buffer_.resize(old + kChunk);
  const zip_int64_t n = zip_fread(file_, buffer_.data() + old, kChunk);
  buffer_.resize(old + static_cast<std::size_t>(std::max<zip_int64_t>(n, 0)));
  if (n < 0) failed_ = true;
  if (n == 0) eof_ = true;
  return n > 0;
}

// Once more than kMaxElement bytes are buffered from pos_, TooLarge is set instead of reading on.
// Reaching the end of the part here leaves markup open, which counts as a read failure.
bool ZipXmlStream::FillElement() {
  if (buffer_.size() - pos_ > kMaxElement) {
    tooLarge_ = true;
    return false;
  }
  if (Fill()) return true;
  failed_ = true;  // the part ends inside markup
  return false;
}

// Each stage begins with its own scan offset and no open quote.
void ZipXmlStream::Start(Stage stage, std::size_t scanFrom) {
  stage_ = stage;
  scan_ = scanFrom;
  quote_ = 0;
}

bool ZipXmlStream::Next(std::span<const Pick> picks, std::string* element, std::size_t* picked) {
  // Failure is sticky: after it, every call returns false at once.
  if (file_ == nullptr || Failed()) return false;
  for (;;) {
    const std::size_t size = buffer_.size();
    switch (stage_) {
      case Stage::Seek: {
        // Text between elements is thrown away here. With no '<' in the buffer, pos_ moves to its
        // end so Fill discards it all.
        const std::size_t lt = buffer_.find('<', pos_);
        if (lt == std::string::npos) {
          pos_ = size;
          if (!Fill()) return false;
          break;
        }
        pos_ = lt;
        Start(Stage::Name, 1);
        break;
      }
      case Stage::Name: {
        const std::string_view rest(buffer_.data() + pos_, size - pos_);
        // Telling "<![CDATA[" from other '<!' markup needs up to nine bytes, and a plain tag needs
        // only its second byte. At end of data, whatever is left is judged as it is.
        if (rest.size() < 9 && !eof_ && (rest.size() < 2 || rest[1] == '!' || rest[1] == '?')) {
          if (!FillElement()) return false;  // enough to tell "<![CDATA[" from the rest
          break;
        }
        // '<!' and '<?' markup is skipped past its terminator, searching from offset 2.
        if (rest.size() >= 2 && (rest[1] == '!' || rest[1] == '?')) {
          skipEnd_ = SkipEnd(rest);
          Start(Stage::Skip, 2);
          break;
        }
        std::size_t i = pos_ + scan_;
        while (i < size && !IsNameEnd(buffer_[i])) ++i;
        // The name reaches the end of the buffer, so the scanned length is kept and more is read.
        if (i >= size) {
          scan_ = i - pos_;
          if (!FillElement()) return false;
          break;
        }
        // Names are compared by local name only, so both "x:c" and "c" match a pick named "c". An
        // end tag's qname begins with '/', and the empty qname of a lone '<' matches nothing.
        const std::string_view qname(buffer_.data() + pos_ + 1, i - pos_ - 1);
        const std::size_t colon = qname.find(':');
        const std::string_view local =
            colon == std::string_view::npos ? qname : qname.substr(colon + 1);
        const auto match = std::find_if(picks.begin(), picks.end(),
                                        [&](const Pick& pick) { return pick.name == local; });
        // Moving one past '<' lets Seek look for the next '<' from inside this tag.
        if (qname.empty() || match == picks.end()) {  // also every end tag
          ++pos_;
          stage_ = Stage::Seek;
          break;
        }
        pick_ = static_cast<std::size_t>(match - picks.begin());
        nameLength_ = qname.size();
        // nameLength_ lets Close find the matching end tag, and the tag scan begins right after
        // the name.
        Start(Stage::Tag, 1 + qname.size());
        break;
      }
      case Stage::Skip: {
        const std::size_t end = buffer_.find(skipEnd_, pos_ + scan_);
        if (end == std::string::npos) {
          // Nothing before the last few bytes is needed again.
          pos_ = std::max(pos_ + scan_, size - std::min(size, skipEnd_.size() - 1));
          // pos_ now sits at the kept tail and the search restarts from it. Keeping
          // skipEnd_.size() - 1 bytes means a "-->" split into "--" and ">" across chunks is still
          // found.
          scan_ = 0;
          if (!Fill()) return false;
          break;
        }
        pos_ = end + skipEnd_.size();
        stage_ = Stage::Seek;
        break;
      }
      case Stage::Tag: {
        // quote_ survives refills, so a '>' inside a quoted attribute value does not end the tag,
        // even when the value is split across chunks.
        std::size_t i = pos_ + scan_;
        for (; i < size; ++i) {
          const char c = buffer_[i];
          if (quote_ != 0) {
            if (c == quote_) quote_ = 0;
          } else if (c == '"' || c == '\'') {
            quote_ = c;
          } else if (c == '>') {
            break;
          }
        }
        if (i >= size) {
          scan_ = i - pos_;
          if (!FillElement()) return false;
          break;
        }
        tagEnd_ = i + 1 - pos_;
        // The byte before '>' decides whether the tag is self-closing. For a pick with whole
        // false, <row r="1"> is handed out as <row r="1"/>, with '/' inserted before its '>'.
        const bool selfClosing = buffer_[i - 1] == '/';
        if (selfClosing || !picks[pick_].whole) {
          element->assign(buffer_, pos_, tagEnd_);
          if (!selfClosing) element->insert(element->size() - 1, 1, '/');
          pos_ += tagEnd_;
          stage_ = Stage::Seek;
          *picked = pick_;
          return true;
        }
        // The search for the end tag begins right after the start tag.
        Start(Stage::Close, tagEnd_);
        break;
      }
      case Stage::Close: {
        // "</" + the qualified name, followed by '>' or a space.
        const std::string_view qname(buffer_.data() + pos_ + 1, nameLength_);
        std::size_t k = pos_ + scan_;
        std::size_t gt = std::string::npos;
        for (;; ++k) {
          // Each "</" found is checked for exactly this qname followed by '>' or a space, so
          // "</cc" is passed over when looking for "</c". The first match closes the element.
          k = buffer_.find("</", k);
          if (k == std::string::npos) {
            scan_ = std::max(tagEnd_, size - pos_ - 1);  // a last '<' may start it
            break;
          }
          scan_ = k - pos_;
          // Too near the end of the buffer to see the byte after the name, so scan_ stays at this
          // "</" and more is read.
          if (k + 2 + nameLength_ >= size) break;
          const char after = buffer_[k + 2 + nameLength_];
          if (std::string_view(buffer_.data() + k + 2, nameLength_) == qname &&
              (after == '>' || IsSpace(after))) {
            // The element ends at the first '>' after its end tag's name.
            gt = buffer_.find('>', k);
            break;
          }
        }
        if (gt == std::string::npos) {
          if (!FillElement()) return false;
          break;
        }
        // The element handed out runs from its '<' to the '>' of its end tag.
        element->assign(buffer_, pos_, gt + 1 - pos_);
        pos_ = gt + 1;
        stage_ = Stage::Seek;
        *picked = pick_;
        return true;
      }
    }
  }
}

// Reads the part in 64 KiB pieces. The loop stops once text has passed limit, so at most one piece
// beyond it is held. The result is true only at a clean end of data within limit, and once opened
// the file is closed on every path.
bool ReadZipPart(zip_t* archive, const std::string& partName, std::string* text,
                 std::size_t limit) {
  zip_file_t* file = OpenPart(archive, partName);
  if (file == nullptr) return false;
  text->clear();
  char chunk[64 * 1024];
  zip_int64_t n = 0;
  while ((n = zip_fread(file, chunk, sizeof chunk)) > 0 && text->size() <= limit) {
    text->append(chunk, n);
  }
  zip_fclose(file);
  return n == 0 && text->size() <= limit;
}

}  // namespace velquo
