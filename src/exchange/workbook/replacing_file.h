#pragma once

#include <string>

namespace velquo {

// A file written beside its final name and given that name only when complete, replacing any
// file there in one step. Where the file system allows it the file has no name at all until
// then, so that even a killed writer leaves nothing behind; otherwise it is a hidden name in
// the same folder, removed on every failure. A file it replaces keeps its mode and, where the
// writer may give it, its group; a link it is given stays a link and the file it leads to is
// replaced. A new file gets the mode the umask gives.
class ReplacingFile {
 public:
  ReplacingFile() = default;
  ~ReplacingFile();
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  // False with a reason when `path` is no usable file name, names a folder or a device, or its
  // folder takes no new file.
  bool Open(const std::string& path, std::string* error);
  // The name under which a writer opens the content (truncating it).
  const std::string& WritePath() const { return writePath_; }
  // Gives the written content the target name; false with a reason, the target unchanged.
  bool Commit(std::string* error);

 private:
  bool OpenNamed(std::string* error);
  // Gives the written file the mode and group of the file it replaces.
  void KeepAttributes();
  void Discard();

  std::string target_;
  std::string dir_;
  int fd_ = -1;           // the unnamed file, when one is used
  std::string tempName_;  // the hidden name, when one is used
  std::string writePath_;
};

}  // namespace velquo
