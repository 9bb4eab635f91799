/*
 * Writes and removes a desktop autostart entry under XDG_CONFIG_HOME, or under ~/.config when that
 * variable is unset or relative. The entry's path is fixed at construction. Enable writes a .tmp
 * sibling and renames it over the entry. Disable removes the entry and checks again that it is
 * gone, and Enabled is only whether the file exists.
 */
#include "common/autostart.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

#include "common/environment.h"

namespace velquo {

std::filesystem::path Autostart::EntryFile() {
  std::filesystem::path base = EnvValue("XDG_CONFIG_HOME");
  if (base.empty() || base.is_relative()) {
    const std::string home = EnvValue("HOME");
    if (home.empty()) return {};
    base = std::filesystem::path(home) / ".config";
  }
  return base / "autostart" / kEntryName;
}

bool Autostart::Enabled() const {
  std::error_code ec;
  return !entryFile_.empty() && std::filesystem::exists(entryFile_, ec);
}

std::string Autostart::ExecArgument(const std::string& path) {
  // Reserved characters put the argument in double quotes, where " ` $ and \ take a
  // backslash; then the value's own escaping doubles every backslash, and % is doubled as
  // the field-code escape.
  static constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";
  // Example: /opt/my app/velquo holds a space, so it is wrapped in double quotes; a path with no
  // reserved character stays bare.
  const bool quote = path.find_first_of(kReserved) != std::string::npos;
  std::string arg;
  for (char c : path) {
    if (quote && (c == '"' || c == '`' || c == '$' || c == '\\')) arg += '\\';
    arg += c;
  }
  if (quote) arg = '"' + arg + '"';
  std::string out;
  for (char c : arg) {
    // Example: a"b becomes "a\"b" after quoting, then "a\\"b" here, because the quoting backslash
    // is itself doubled.
    if (c == '\\') out += '\\';
    if (c == '%') out += '%';
    out += c;
  }
  return out;
}

bool Autostart::Enable(const std::filesystem::path& program, std::string* error) {
  if (entryFile_.empty()) {
    *error = "没有主目录（HOME 未设置）";
    return false;
  }
  std::error_code ec;
  // The error is ignored here; a directory that could not be made shows up as the stream failing
  // below.
  std::filesystem::create_directories(entryFile_.parent_path(), ec);
  // Written aside and renamed into place: a desktop never reads half an entry.
  const std::filesystem::path temp = entryFile_.string() + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Velquo\n"
           "Comment=快捷回复（由“开机启动”开关写入）\n"
           "Exec="
        << ExecArgument(program.string())
        << "\n"
           "Icon=velquo\n"
           "Terminal=false\n"
           "X-GNOME-Autostart-enabled=true\n";
    out.flush();
    if (!out) {
      *error = entryFile_.parent_path().string() + "：" + std::strerror(errno);
      std::filesystem::remove(temp, ec);
      return false;
    }
  }
  std::filesystem::rename(temp, entryFile_, ec);
  if (ec) {
    *error = entryFile_.string() + "：" + ec.message();
    std::filesystem::remove(temp, ec);
    return false;
  }
  return true;
}

bool Autostart::Disable(std::string* error) {
  std::error_code ec;
  std::filesystem::remove(entryFile_, ec);
  // Removing an absent entry sets no error, so disabling twice succeeds; Enabled is asked again in
  // case the file is still there.
  if (ec || Enabled()) {
    *error = entryFile_.string() + "：" + (ec ? ec.message() : std::string("仍然存在"));
    return false;
  }
  return true;
}

}  // namespace velquo
