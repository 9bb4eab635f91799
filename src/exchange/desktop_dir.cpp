/*
 * Resolves the desktop folder from the XDG_DESKTOP_DIR variable, then the user-dirs.dirs file,
 * then HOME/Desktop. A candidate is used only when it is an existing directory; otherwise HOME
 * itself is returned.
 */
#include "exchange/desktop_dir.h"

#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

namespace velquo {

namespace {

std::string Env(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? value : "";
}

// XDG_DESKTOP_DIR="$HOME/Desktop" in $XDG_CONFIG_HOME/user-dirs.dirs.
std::string FromUserDirsFile(const std::filesystem::path& home) {
  const std::string configHome = Env("XDG_CONFIG_HOME");
  const std::filesystem::path file =
      (configHome.empty() ? home / ".config" : std::filesystem::path(configHome)) /
      "user-dirs.dirs";
  std::ifstream in(file);
  constexpr std::string_view kKey = "XDG_DESKTOP_DIR=";
  // The first line with the key decides: XDG_DESKTOP_DIR="$HOME/Desktop" with HOME=/home/u gives
  // /home/u/Desktop.
  for (std::string line; std::getline(in, line);) {
    if (!line.starts_with(kKey)) continue;
    std::string value = line.substr(kKey.size());
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
      value = value.substr(1, value.size() - 2);
    }
    if (value.starts_with("$HOME")) value = home.string() + value.substr(5);
    // A value that is still relative after $HOME expansion is refused, so the caller falls back to
    // HOME/Desktop.
    if (!value.starts_with('/')) return "";
    return value;
  }
  return "";
}

}  // namespace

std::filesystem::path DesktopDir() {
  const std::filesystem::path home = Env("HOME");
  std::string dir = Env("XDG_DESKTOP_DIR");
  if (dir.empty()) dir = FromUserDirsFile(home);
  if (dir.empty()) dir = (home / "Desktop").string();
  std::error_code ec;
  // The error_code overload makes a missing or unreadable path count as "not a directory" instead
  // of throwing.
  return std::filesystem::is_directory(dir, ec) ? std::filesystem::path(dir) : home;
}

}  // namespace velquo
