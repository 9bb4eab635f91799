#pragma once

#include <string>
#include <string_view>

#include "platform/clipboard.h"

// `ChatFormat`: the UTF-8 XML that WeChat and QQ paste as rich content (text runs, faces,
// images, files), carried on the clipboard under their own format names.
namespace velquo {

inline constexpr std::string_view kWeChatFormat = "WeChat_RichEdit_Format";
inline constexpr std::string_view kQqFormat = "QQ_Unicode_RichEdit_Format";

// The format name for an `AppKind`: QQ's for "qq", WeChat's for every other kind.
std::string_view ChatFormatName(std::string_view kind);

// The document for `kind` ("qq", or WeChat for any other) from phrase markup: the content,
// "\r\n" and the file column. QQ names are applied first; a bracketed span of 3 to 9 bytes
// becomes a face and a "[file=…]" token a file; other bracketed spans are left out.
std::string BuildChatXml(std::string_view kind, std::string_view markup);

// Puts BuildChatXml on the clipboard as its only named format, beside empty text. False when
// the clipboard could not be taken.
bool ToChatFormat(Clipboard& clipboard, std::string_view kind, std::string_view markup);

// Puts `text` on the clipboard alone, replacing all else.
bool TextToClipboard(Clipboard& clipboard, std::string_view text);

// Puts the attachments of a file column on the clipboard as a file list, replacing all else.
bool FilesToClipboard(Clipboard& clipboard, std::string_view fileColumn);

// Phrase markup from a WeChat document: text runs as text, faces as bracketed names, images
// and files as `FileToken`s, in document order.
std::string ReadWeChatXml(std::string_view xml);

// The markup of what was copied in WeChat; the clipboard's text when that gives nothing.
std::string FromWeChatClipboard(Clipboard& clipboard);

}  // namespace velquo
