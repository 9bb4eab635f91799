#pragma once

#include <filesystem>
#include <string>

namespace velquo::testing {

// The whole file as bytes; empty when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);
// Replaces the file's content with `bytes`.
void WriteFile(const std::filesystem::path& path, const std::string& bytes);

}  // namespace velquo::testing
