#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct zip;

namespace velquo {

// Receives the elements and texts of one XML part as expat reads them. Names come as the
// namespace URI (empty for none) and the local name; `attributes` alternate names and values
// and end with a null, a name in a namespace reading URI + '\x01' + local name (see Attribute).
// A handler returns false to stop the read, keeping its own reason.
class XmlPartHandler {
 public:
  virtual ~XmlPartHandler() = default;
  virtual bool StartElement(std::string_view uri, std::string_view local,
                            const char** attributes) = 0;
  virtual bool EndElement(std::string_view uri, std::string_view local) = 0;
  // Character data, CDATA sections included, maybe in several pieces.
  virtual bool Text(std::string_view text) = 0;
};

enum class XmlPartStatus {
  Read,
  Missing,   // the archive holds no such part
  Stopped,   // the handler said no
  Damaged,   // not well-formed XML, cut short, holds a DTD, or the zip data is damaged
  TooLarge,  // one piece of markup, or a part read whole, larger than its limit
};

// The largest piece of markup (a tag, a comment) read in one piece.
inline constexpr std::uint64_t kMaxXmlMarkup = 16 << 20;
inline constexpr std::uint64_t kUnboundedPart = UINT64_MAX;

// Streams one part of an open zip archive through expat, in chunks: memory stays at one chunk
// plus the markup being read. Namespaces are resolved; the encodings XML allows (UTF-8,
// UTF-16, ISO-8859-1, US-ASCII) arrive as UTF-8; character references and raw bytes are
// checked; a document type declaration is refused, so no entity is ever declared or expanded.
// `maxBytes` bounds the whole part. Unless Read, `detail` says where (line) and what.
XmlPartStatus ReadXmlPart(zip* archive, const std::string& partName, XmlPartHandler& handler,
                          std::string* detail, std::uint64_t maxBytes = kUnboundedPart);

// The attribute of that namespace (empty for none) and local name, or null.
const char* Attribute(const char** attributes, std::string_view uri, std::string_view local);

}  // namespace velquo
