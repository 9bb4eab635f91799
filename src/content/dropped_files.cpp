/*
 * Checks the dropped string as a whole first, then splits it into items and keeps those that are
 * not directories.
 */
#include "content/dropped_files.h"

#include <filesystem>
#include <system_error>

#include "common/text.h"
#include "common/utf8_path.h"
#include "content/path_parts.h"

namespace velquo {
namespace {

bool IsDirectory(std::string_view path) {
  std::error_code error;
  // The error_code overload reports a missing or unreadable path as not a directory instead of
  // throwing.
  return std::filesystem::is_directory(Utf8Path(path), error);
}

}  // namespace

std::vector<std::string> AcceptDroppedFiles(std::string_view dropped, Shell& shell) {
  if (IsDirectory(dropped) || ExtensionPart(dropped) == ".lnk") {
    shell.AskMessage(
        {.title = "提示", .text = "不支持添加目录或快捷方式，只能插入文件", .buttons = "确定"});
    return {};
  }
  std::vector<std::string> paths;
  // Empty pieces name no file: a drop never means to attach "".
  for (std::string& piece : SplitSkipEmpty(dropped, "\r\n")) {
    if (!IsDirectory(piece)) paths.push_back(std::move(piece));
  }
  return paths;
}

}  // namespace velquo
