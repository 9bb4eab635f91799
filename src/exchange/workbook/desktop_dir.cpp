/*
 * Finds the folder where file dialogs start: the environment, then the user-dirs file, then
 * ~/Desktop, falling back to home when the chosen path is no existing directory.
 */
#include "exchange/workbook/desktop_dir.h"

#include <fstream>
#include <string>
#include <string_view>

#include "common/environment.h"

namespace velquo {

namespace {

// XDG_DESKTOP_DIR="$HOME/Desktop" in $XDG_CONFIG_HOME/user-dirs.dirs.
std::string FromUserDirsFile(const std::filesystem::path& home) {
  const std::string configHome = EnvValue("XDG_CONFIG_HOME");
  const std::filesystem::path file =
      (configHome.empty() ? home / ".config" : std::filesystem::path(configHome)) /
      "user-dirs.dirs";
  std::ifstream in(file);
  constexpr std::string_view kKey = "XDG_DESKTOP_DIR=";
  for (std::string line; std::getline(in, line);) {
    // Only the first line starting exactly with the key counts; a missing file reads no lines and
    // gives empty.
    if (!line.starts_with(kKey)) continue;
    std::string value = line.substr(kKey.size());
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
      value = value.substr(1, value.size() - 2);
    }
    if (value.starts_with("$HOME")) value = home.string() + value.substr(5);
    // A relative value gives empty, so DesktopDir falls back to ~/Desktop.
    if (!value.starts_with('/')) return "";
    return value;
  }
  return "";
}

}  // namespace

std::filesystem::path DesktopDir() {
  const std::filesystem::path home = EnvValue("HOME");
  std::string dir = EnvValue("XDG_DESKTOP_DIR");
  if (dir.empty()) dir = FromUserDirsFile(home);
  if (dir.empty()) dir = (home / "Desktop").string();
  std::error_code ec;
  // The error_code overload keeps an unreadable path from throwing.
  return std::filesystem::is_directory(dir, ec) ? std::filesystem::path(dir) : home;
}

}  // namespace velquo
