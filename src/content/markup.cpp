/*
 * Writes and reads the file column of a phrase, where each attachment is a "[file=path]" token
 * followed by "\r\n", and derives from it the count, first path and notice text that previews
 * show. Reading goes two ways: ParseFileColumn uses a regex that also takes "[img=" tokens, while
 * CountAttachments, FirstAttachment and SplitAttachments scan for the literal "[file=" opener and
 * the next ']'. NormaliseForSaving and CanSave work on the text and column of a phrase about to be
 * saved.
 */
#include "content/markup.h"

#include "common/regex_matcher.h"
#include "common/text.h"

namespace velquo {
namespace {

constexpr std::string_view kTokenOpen = "[file=";
constexpr std::string_view kLineBreak = "\r\n";

}  // namespace

std::string FileToken(std::string_view path) {
  std::string token(kTokenOpen);
  token += path;
  token += ']';
  return token;
}

std::string BuildFileColumn(const std::vector<std::string>& paths) {
  std::string column;
  for (const std::string& path : paths) {
    column += FileToken(path);
    column += kLineBreak;
  }
  return column;
}

std::vector<std::string> ParseFileColumn(std::string_view fileColumn) {
  // The lazy `.*?` ends each path at the first ']', so "[file=a]]b" yields "a"; submatch 1 is the
  // tag, 2 the path, and matches are counted from 1.
  RegexMatcher matcher(R"(\[(file||img)=(.*?)])", fileColumn);
  std::vector<std::string> paths;
  for (int i = 1; i <= matcher.Count(); ++i) {
    // The pattern ignores case; only the exact tags make an attachment.
    std::string tag = matcher.SubMatch(i, 1);
    if (tag == "file" || tag == "img") paths.push_back(matcher.SubMatch(i, 2));
  }
  return paths;
}

int CountAttachments(std::string_view fileColumn) {
  int count = 0;
  for (std::size_t at = fileColumn.find(kTokenOpen); at != std::string_view::npos;
       at = fileColumn.find(kTokenOpen, at + kTokenOpen.size())) {
    ++count;
  }
  return count;
}

std::string FirstAttachment(std::string_view fileColumn) {
  std::size_t open = fileColumn.find(kTokenOpen);
  if (open == std::string_view::npos) return {};
  std::size_t begin = open + kTokenOpen.size();
  // A token without a closing ']' gives an empty path rather than the rest of the column.
  std::size_t close = fileColumn.find(']', begin);
  if (close == std::string_view::npos) return {};
  return std::string(fileColumn.substr(begin, close - begin));
}

std::string PathListText(std::string_view fileColumn) {
  // Removes the openers in any case and every ']', keeping the line breaks:
  // "[file=/a]\r\n[file=/b]\r\n" becomes "/a\r\n/b\r\n".
  return ReplaceAllNoCase(ReplaceAllNoCase(fileColumn, kTokenOpen, ""), "]", "");
}

std::string SummaryText(std::string_view content, std::string_view fileColumn) {
  std::string count = std::to_string(CountAttachments(fileColumn));
  if (content.empty()) {
    return "没有文字内容\r\n只有" + count + "个文件：\r\n" + PathListText(fileColumn);
  }
  if (!fileColumn.empty()) {
    return std::string(content) + "\r\n\r\n包含" + count + "个文件：\r\n" +
           PathListText(fileColumn);
  }
  return std::string(content);
}

SplitContent SplitAttachments(std::string_view converted) {
  SplitContent result;
  // Without an opener the text passes through whole and no regex runs.
  if (CountAttachments(converted) == 0) {
    result.text = std::string(converted);
    return result;
  }
  std::size_t open = converted.find(kTokenOpen);
  while (open != std::string_view::npos) {
    std::size_t begin = open + kTokenOpen.size();
    std::size_t close = converted.find(']', begin);
    if (close == std::string_view::npos) break;
    // An empty token "[file=]" gives no path, though the replace below still removes it from the
    // text.
    if (close > begin) result.paths.emplace_back(converted.substr(begin, close - begin));
    open = converted.find(kTokenOpen, close + 1);
  }
  result.text = RegexMatcher(R"(\[(file)=(.*?)])", converted).Replace("");
  return result;
}

std::string NormaliseForSaving(std::string_view content) {
  while (content.ends_with(kLineBreak)) content.remove_suffix(kLineBreak.size());
  return std::string(content);
}

bool CanSave(std::string_view normalisedContent, std::string_view fileColumn) {
  return !normalisedContent.empty() || !fileColumn.empty();
}

}  // namespace velquo
