/*
 * Reads and writes whole files as raw bytes, in binary mode, so no line-ending translation changes
 * them.
 */
#include "support/file_bytes.h"

#include <fstream>
#include <iterator>

namespace velquo::testing {

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

}  // namespace velquo::testing
