#pragma once

#include <filesystem>
#include <string>

namespace velquo {

// Directory that holds the running executable.
std::filesystem::path ProgramDir();

// Where the database file `data` and the `icon` folder live, first match wins:
// `commandLineDir` (--data-dir) when not empty; $VELQUO_DATA_DIR when set and not empty; the
// program directory when it is writable and not an installed bin/ (portable use);
// $XDG_DATA_HOME/velquo, with ~/.local/share as the XDG default.
std::filesystem::path ResolveDataDir(const std::string& commandLineDir = {});

// Creates `dir` (and its parents) when missing; false with a message in `error` when it cannot
// be created or is not a directory. `created`, when given, gets the outermost directory this
// call created (empty when it created none).
bool EnsureDataDir(const std::filesystem::path& dir, std::string* error,
                   std::filesystem::path* created = nullptr);
// Removes `dir` and then its parents up to `created` (as EnsureDataDir reported it), each only
// when it is empty.
void RemoveCreatedDirs(const std::filesystem::path& dir, const std::filesystem::path& created);

}  // namespace velquo
