#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The standard forms a phrase takes on the clipboard for programs without a chat format of
// their own: text with Unicode emoji, HTML with its pictures inline, the pictures' bytes.
namespace velquo {

// Pictures larger than this are not read into the clipboard; they go as files, or are named.
// Kept well below what one X property carries, so that an answer never needs an incremental
// transfer, whose end a requestor sees later than the answer's start.
inline constexpr std::size_t kMaxInlinePicture = 8 * 1024 * 1024;

// The text with every bracketed name the emoji picker draws ("[微笑]") replaced by its
// Unicode emoji ("🙂"); other bracketed text stays as it is.
std::string WithUnicodeEmoji(std::string_view text);

// The MIME type of a picture file by its extension (any letter case): "image/png",
// "image/jpeg", "image/gif", "image/bmp" or "image/webp"; empty for any other file.
std::string_view PictureType(std::string_view path);

struct Picture {
  std::string type;   // MIME type
  std::string bytes;  // the file's content
};

// A picture file's content; nothing when it cannot be read or is larger than
// kMaxInlinePicture.
std::optional<Picture> ReadPicture(const std::string& path);

std::string Base64(std::string_view bytes);
// "data:" + type + ";base64," + the bytes in Base64.
std::string DataUrl(const Picture& picture);

// An HTML fragment: the text escaped, its line breaks kept as <br>, then each picture inline
// as a data: URL, in order.
std::string PhraseHtml(std::string_view text, const std::vector<Picture>& pictures);

}  // namespace velquo
