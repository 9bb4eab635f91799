/*
 * Turns phrase markup into WeChat or QQ clipboard XML, and WeChat XML back into markup. Bracketed
 * spans found by a regex become faces or files between CDATA text runs. The clipboard helpers wrap
 * these documents, and reading undoes the writer's tags by plain case-blind replacement.
 */
#include "content/chat_format.h"

#include <array>
#include <utility>
#include <vector>

#include "common/regex_matcher.h"
#include "common/text.h"
#include "content/emoji.h"
#include "content/markup.h"
#include "content/path_parts.h"

namespace velquo {
namespace {

constexpr std::string_view kTextOpen = R"(<EditElement type="0"><![CDATA[)";
constexpr std::string_view kTextClose = R"(]]></EditElement>)";
constexpr std::string_view kWxFaceOpen = R"(<EditElement type="2" shortcut=")";
constexpr std::string_view kWxFaceClose = R"(" filepath="" />)";
constexpr std::string_view kFileOpen = R"(<EditElement type="3" filepath=")";
constexpr std::string_view kImageOpen = R"(<EditElement type="1" filepath=")";
constexpr std::string_view kQqFileOpen = R"(<EditElement type="4" filepath=")";
constexpr std::string_view kFileClose = R"(" shortcut="" />)";

bool IsQq(std::string_view kind) {
  return kind == "qq";
}

void AppendText(std::string& body, std::string_view text) {
  body += kTextOpen;
  body += text;
  body += kTextClose;
}

void AppendFace(std::string& body, std::string_view kind, std::string_view span,
                std::string_view name) {
  // QQ gets the face as text: a slash and the bracketed name inside a text run.
  if (IsQq(kind)) {
    body += kTextOpen;
    body += '/';
    body += name;
    body += kTextClose;
  } else {
    body += kWxFaceOpen;
    body += span;
    body += kWxFaceClose;
  }
}

bool IsQqImage(std::string_view path) {
  std::string_view extension = ExtensionPart(path);
  return extension == ".jpg" || extension == ".jpeg" || extension == ".png" || extension == ".bmp";
}

void AppendFile(std::string& body, std::string_view kind, std::string_view path) {
  if (!IsQq(kind)) {
    body += kFileOpen;
  } else {
    body += IsQqImage(path) ? kImageOpen : kQqFileOpen;
  }
  body += path;
  body += kFileClose;
}

// The path a bracketed name carries: what follows its first "file=". A file token's name is
// "file=" + path, so a path that itself holds "file=" stays whole.
std::string_view FilePathIn(std::string_view name) {
  constexpr std::string_view kTag = "file=";
  std::size_t at = name.find(kTag);
  // The view points into `name`, so it lives only as long as that string.
  return at == std::string_view::npos ? std::string_view() : name.substr(at + kTag.size());
}

}  // namespace

std::string_view ChatFormatName(std::string_view kind) {
  return IsQq(kind) ? kQqFormat : kWeChatFormat;
}

std::string BuildChatXml(std::string_view kind, std::string_view markup) {
  // Renaming first turns the renamed faces into "/…" text without brackets, so the span search
  // below leaves them in the text runs.
  std::string source = IsQq(kind) ? RenameForQq(markup) : std::string(markup);
  // The lazy group stops at the first "]", so "[a][b]" gives two spans, not one.
  RegexMatcher spans(R"(\[(.*?)])", source);
  std::string body;
  if (spans.Count() == 0) {
    AppendText(body, source);
  } else {
    // Each match is found again from where the previous one ended; the leftmost occurrence of
    // a match's text is that match, since the same text would have matched there first.
    std::size_t at = 0;
    for (int i = 1; i <= spans.Count(); ++i) {
      std::string span = spans.MatchText(i);
      std::size_t found = source.find(span, at);
      if (found == std::string::npos) break;
      // Text between spans goes out as its own run. A span that is neither a face nor a file is
      // skipped, so it is missing from the document.
      if (found > at) AppendText(body, std::string_view(source).substr(at, found - at));
      at = found + span.size();
      std::string name = spans.SubMatch(i, 1);
      // IsEmoji measures the whole span, brackets included. "[微笑]" is 1 + 2 + 2 + 1 = 6 GB18030
      // bytes, so it counts as a face.
      if (IsEmoji(span)) AppendFace(body, kind, span, name);
      std::string_view path = FilePathIn(name);
      if (!path.empty()) AppendFile(body, kind, path);
    }
    if (at < source.size()) AppendText(body, std::string_view(source).substr(at));
  }
  if (IsQq(kind)) return "<QQRichEditFormat>" + body + "</QQRichEditFormat>";
  return "<WeChatRichEditFormat>" + body + "</WeChatRichEditFormat>";
}

bool ToChatFormat(Clipboard& clipboard, std::string_view kind, std::string_view markup) {
  ClipboardContent content;
  content.text = "";
  content.formats.emplace_back(ChatFormatName(kind), BuildChatXml(kind, markup));
  return clipboard.Set(content);
}

bool TextToClipboard(Clipboard& clipboard, std::string_view text) {
  ClipboardContent content;
  content.text = std::string(text);
  return clipboard.Set(content);
}

bool FilesToClipboard(Clipboard& clipboard, std::string_view fileColumn) {
  ClipboardContent content;
  // The column is prefixed with "\r\n", the separator that ends a phrase's content in markup, so
  // it is parsed as markup whose content is empty.
  content.files = ParseFileColumn("\r\n" + std::string(fileColumn));
  return clipboard.Set(content);
}

std::string ReadWeChatXml(std::string_view xml) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 11> kSteps = {{
      {kTextOpen, ""},
      {kTextClose, ""},
      {kWxFaceOpen, ""},
      {kWxFaceClose, ""},
      {"<WeChatRichEditFormat>", ""},
      {"</WeChatRichEditFormat>", ""},
      {R"(<EditElement type="4" faceIndex=")", ""},
      {R"(" filepath="" shortcut="" />)", ""},
      {kFileOpen, "[file="},
      {kFileClose, "]"},
      {kImageOpen, "[file="},
  }};
  // Everything from the first NUL byte onward is dropped before the steps run.
  std::string markup(xml.substr(0, xml.find('\0')));
  // Each step replaces every occurrence, ignoring ASCII case, in the listed order. The file tags
  // become "[file=" and "]", while text and face tags are removed so that only their contents
  // stay.
  for (const auto& [find, with] : kSteps) markup = ReplaceAllNoCase(markup, find, with);
  return markup;
}

std::string FromWeChatClipboard(Clipboard& clipboard) {
  std::string markup;
  if (std::optional<std::string> xml = clipboard.Format(std::string(kWeChatFormat))) {
    markup = ReadWeChatXml(*xml);
  }
  // Falls back to the plain text both when the WeChat format is absent and when it yields empty
  // markup.
  if (markup.empty()) markup = clipboard.Text().value_or("");
  return markup;
}

}  // namespace velquo
