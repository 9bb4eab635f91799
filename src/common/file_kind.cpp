/*
 * Names the kind of thing at a path, for a message, from the type that status reports after
 * following links. A status error yields not_found or none, and so an empty name.
 */
#include "common/file_kind.h"

#include <filesystem>

#include "common/utf8_path.h"

namespace velquo {

std::string NonFileKind(const std::string& path) {
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::status(Utf8Path(path), ec);
  switch (status.type()) {
    case std::filesystem::file_type::directory:
      return "文件夹";
    case std::filesystem::file_type::block:
    case std::filesystem::file_type::character:
      return "设备";
    case std::filesystem::file_type::fifo:
      return "管道";
    case std::filesystem::file_type::socket:
      return "套接字";
    default:
      return {};
  }
}

}  // namespace velquo
