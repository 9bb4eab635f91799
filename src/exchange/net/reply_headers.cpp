/*
 * Reads single fields from a raw reply header block. HeaderValue finds a header by name, line by
 * line. ParseContentRange and DispositionName then pick apart the values of Content-Range and
 * Content-Disposition.
 */
#include "exchange/net/reply_headers.h"

#include <charconv>

#include "common/text.h"

namespace velquo {

namespace {

bool ParseInt(std::string_view text, std::int64_t* value) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *value);
  // The whole text must be the number, so "12a" and "" fail.
  return ec == std::errc() && end == text.data() + text.size();
}

}  // namespace

std::string HeaderValue(std::string_view headers, std::string_view name) {
  // Lines end in CR LF, or in a bare LF from servers that curl accepts all the same.
  for (std::string_view line : SplitSkipEmpty(headers, "\n")) {
    if (line.ends_with('\r')) line.remove_suffix(1);
    const std::size_t colon = line.find(':');
    // Lines without a colon, such as the status line, are passed over. The first matching header
    // wins.
    if (colon != std::string::npos && EqualsNoCase(TrimSpaces(line.substr(0, colon)), name)) {
      return TrimSpaces(line.substr(colon + 1));
    }
  }
  return "";
}

bool ParseContentRange(std::string_view value, std::int64_t* first, std::int64_t* whole) {
  if (!value.starts_with("bytes ")) return false;
  value.remove_prefix(6);
  const std::size_t slash = value.find('/');
  if (slash == std::string_view::npos) return false;
  const std::string_view range = value.substr(0, slash);
  const std::string_view length = value.substr(slash + 1);
  *whole = -1;
  if (length != "*" && !ParseInt(length, whole)) return false;
  *first = -1;
  if (range == "*") return true;
  // Only the number before '-' is read, and the range end is not checked. "bytes 1000-1999/2000"
  // reads 1000.
  return ParseInt(range.substr(0, range.find('-')), first);
}

std::string DispositionName(std::string_view headers) {
  const std::string value = HeaderValue(headers, "Content-Disposition");
  const std::size_t key = FindNoCase(value, "filename=");
  if (key == std::string::npos) return "";
  // Skips the nine characters of "filename=". A quoted name ends at the next quote, an unquoted
  // one at ';'. `attachment; filename="a b.txt"` gives "a b.txt".
  std::string_view name = std::string_view(value).substr(key + 9);
  if (name.starts_with('"')) {
    name.remove_prefix(1);
    return std::string(name.substr(0, name.find('"')));
  }
  return std::string(name.substr(0, name.find(';')));
}

}  // namespace velquo
