#pragma once

#include <string>
#include <string_view>
#include <vector>

// Phrase text and its attachments as stored: `ContentMarkup` is the text with bracketed emoji
// names and "\r\n" line breaks; the file column holds one `FileToken` + "\r\n" per attachment.
namespace velquo {

// The notice text of a phrase that has neither text nor attachments.
inline constexpr std::string_view kNothingToSave = "需要输入内容或插入文件后才能保存";

// "[file=" + path + "]". A path holding "]" is cut there when read back.
std::string FileToken(std::string_view path);

// One token followed by "\r\n" per path, in order; empty for no paths.
std::string BuildFileColumn(const std::vector<std::string>& paths);

// The paths of the "[file=…]" tokens and of legacy "[img=…]" tokens, in order.
std::vector<std::string> ParseFileColumn(std::string_view fileColumn);

// Occurrences of "[file=" (case-sensitive); legacy tokens are not counted, malformed ones are.
int CountAttachments(std::string_view fileColumn);

// The path of the first "[file=" token; empty when there is none.
std::string FirstAttachment(std::string_view fileColumn);

// The paths one per line, each followed by "\r\n".
std::string PathListText(std::string_view fileColumn);

// The preview notice of a phrase: its text, and how many files it holds and which.
std::string SummaryText(std::string_view content, std::string_view fileColumn);

struct SplitContent {
  std::vector<std::string> paths;
  std::string text;
};

// Separates the file tokens of content converted from a chat client's copy: the paths they
// name, in order, and the text without them.
SplitContent SplitAttachments(std::string_view converted);

// The content without its trailing line breaks; breaks inside stay.
std::string NormaliseForSaving(std::string_view content);

// A phrase is worth saving when it has text or at least one attachment.
bool CanSave(std::string_view normalisedContent, std::string_view fileColumn);

}  // namespace velquo
