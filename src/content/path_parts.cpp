/*
 * Splits a path string into views of its last component and that component's extension, taking
 * either slash as a separator.
 */
#include "content/path_parts.h"

namespace velquo {

std::string_view FileNamePart(std::string_view path) {
  std::size_t slash = path.find_last_of("/\\");
  return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

std::string_view ExtensionPart(std::string_view path) {
  std::string_view name = FileNamePart(path);
  std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return {};
  std::string_view extension = name.substr(dot);
  // A blank after the dot means no extension.
  if (extension.find(' ') != std::string_view::npos) return {};
  return extension;
}

}  // namespace velquo
