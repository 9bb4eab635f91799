#pragma once

#include <filesystem>
#include <string>

namespace velquo {

// Starting with the desktop session: an entry in the user's autostart folder
// ($XDG_CONFIG_HOME/autostart, ~/.config/autostart without it), as desktops read it. Whether it
// is on is whether the entry is there.
class Autostart {
 public:
  static constexpr char kEntryName[] = "velquo.desktop";

  // The entry's place from the environment; empty when neither variable gives a home.
  static std::filesystem::path EntryFile();

  explicit Autostart(std::filesystem::path entryFile = EntryFile())
      : entryFile_(std::move(entryFile)) {}

  bool Enabled() const;
  // Writes the entry starting `program`, whole or not at all; false with `error` when it
  // could not be written.
  bool Enable(const std::filesystem::path& program, std::string* error);
  // Removes the entry; false with `error` when it is still there.
  bool Disable(std::string* error);

  // `path` as one argument of an entry's Exec line (quoted and escaped where it must be).
  static std::string ExecArgument(const std::string& path);

 private:
  std::filesystem::path entryFile_;
};

}  // namespace velquo
