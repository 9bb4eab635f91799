/*
 * Turns a phrase into the plain forms other programs read from the clipboard: text with its
 * bracketed emoji names swapped for Unicode emoji, picture files read whole with a MIME type taken
 * from the extension, and an HTML fragment that escapes the text and inlines pictures as Base64
 * data URLs. The Picture values ReadPicture returns are what PhraseHtml inlines through DataUrl
 * and Base64, and WithUnicodeEmoji looks each span up in the emoji table.
 */
#include "content/paste_offers.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>

#include "common/text.h"
#include "common/utf8_path.h"
#include "content/emoji.h"
#include "content/path_parts.h"

namespace velquo {

std::string WithUnicodeEmoji(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    const std::size_t open = text.find('[', i);
    // When either bracket is missing, close is npos and the loop stops; the rest is appended
    // unchanged after it.
    const std::size_t close = open == std::string_view::npos ? open : text.find(']', open);
    if (close == std::string_view::npos) break;
    // A '[' inside the span starts the next candidate: "[[微笑]" keeps its first bracket.
    const std::size_t inner = text.find('[', open + 1);
    // For "a[b[微笑]" the text up to the inner '[' is copied and the scan restarts there; npos is
    // never below close, so a span with no inner bracket goes on.
    if (inner < close) {
      out.append(text.substr(i, inner - i));
      i = inner;
      continue;
    }
    const std::string_view span = text.substr(open, close - open + 1);
    const std::string_view artwork = EmojiArtwork(span);
    out.append(text.substr(i, open - i));
    // Spans EmojiArtwork does not know, such as "[note]", are copied as they were.
    out.append(artwork.empty() ? span : artwork);
    i = close + 1;
  }
  // Appends what follows the last span, or the whole tail from a '[' that has no ']'.
  out.append(text.substr(std::min(i, text.size())));
  return out;
}

std::string_view PictureType(std::string_view path) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 6> kTypes = {{
      {".png", "image/png"},
      {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},
      {".gif", "image/gif"},
      {".bmp", "image/bmp"},
      {".webp", "image/webp"},
  }};
  const std::string_view extension = ExtensionPart(path);
  for (const auto& [ext, type] : kTypes) {
    if (EqualsNoCase(extension, ext)) return type;
  }
  return {};
}

std::optional<Picture> ReadPicture(const std::string& path) {
  const std::string_view type = PictureType(path);
  std::error_code error;
  const std::uintmax_t size = std::filesystem::file_size(Utf8Path(path), error);
  // The size is checked before opening, so an unsupported or oversized file is never read.
  if (type.empty() || error || size > kMaxInlinePicture) return std::nullopt;
  std::ifstream in(Utf8Path(path), std::ios::binary);
  Picture picture{std::string(type), {}};
  picture.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // A read that ends short of the size file_size reported gives nothing rather than a partial
  // picture.
  if (in.bad() || picture.bytes.size() != size) return std::nullopt;
  return picture;
}

std::string Base64(std::string_view bytes) {
  static constexpr std::string_view kDigits =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  // Every started group of three bytes becomes four digits: 5 bytes reserve 8.
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t i = 0; i < bytes.size(); i += 3) {
    const std::size_t n = std::min<std::size_t>(3, bytes.size() - i);
    std::uint32_t group = 0;
    for (std::size_t k = 0; k < 3; ++k) {
      group = (group << 8) | (k < n ? static_cast<unsigned char>(bytes[i + k]) : 0u);
    }
    for (std::size_t k = 0; k < 4; ++k) {
      // Digit k is emitted while k <= n and the rest pad with '=': for "M" (n = 1) the group is
      // 0x4D0000, giving 'T', 'Q', then "==".
      out += k <= n ? kDigits[(group >> (18 - 6 * k)) & 0x3F] : '=';
    }
  }
  return out;
}

std::string DataUrl(const Picture& picture) {
  return "data:" + picture.type + ";base64," + Base64(picture.bytes);
}

std::string PhraseHtml(std::string_view text, const std::vector<Picture>& pictures) {
  std::string html;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    switch (c) {
      case '&':
        html += "&amp;";
        break;
      case '<':
        html += "&lt;";
        break;
      case '>':
        html += "&gt;";
        break;
      case '"':
        html += "&quot;";
        break;
      case '\'':
        html += "&#39;";
        break;
      case '\r':
        // A "\r\n" pair becomes one <br>, not two.
        if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        html += "<br>";
        break;
      case '\n':
        html += "<br>";
        break;
      default:
        html += c;
    }
  }
  // Pictures follow all the text, in the order given.
  for (const Picture& picture : pictures) html += "<img src=\"" + DataUrl(picture) + "\">";
  return html;
}

}  // namespace velquo
