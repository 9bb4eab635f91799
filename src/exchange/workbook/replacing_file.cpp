#include "exchange/workbook/replacing_file.h"

#include <fcntl.h>
#include <limits.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>

#include "common/file_kind.h"

namespace velquo {

namespace {

constexpr mode_t kFileMode = 0666;  // narrowed by the umask as for any new file
constexpr int kNameAttempts = 100;
constexpr int kMaxLinkHops = 40;  // as the kernel follows them

std::string Reason(int error) {
  return std::strerror(error);
}

// The file a link leads to, through every link on the way; `path` itself when it is no link.
bool FollowLinks(std::string& path, std::string* error) {
  for (int hop = 0; hop < kMaxLinkHops; ++hop) {
    struct stat info {};
    if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return true;
    std::error_code ec;
    const std::filesystem::path link = std::filesystem::read_symlink(path, ec);
    if (ec) {
      *error = "无法读取链接 " + path + "：" + ec.message();
      return false;
    }
    path = link.is_absolute() ? link.string()
                              : (std::filesystem::path(path).parent_path() / link).string();
  }
  *error = "链接层数过多：" + path;
  return false;
}

std::string HiddenName(const std::string& dir) {
  static thread_local std::mt19937 random{std::random_device{}()};
  return dir + ".velquo-" + std::to_string(random() % 100000000) + ".tmp";
}

}  // namespace

ReplacingFile::~ReplacingFile() {
  Discard();
}

void ReplacingFile::Discard() {
  if (fd_ >= 0) close(fd_);
  fd_ = -1;
  if (!tempName_.empty()) unlink(tempName_.c_str());
  tempName_.clear();
  writePath_.clear();
}

bool ReplacingFile::Open(const std::string& path, std::string* error) {
  Discard();
  // A link stays a link: the file it leads to is the one replaced.
  std::string target = path;
  if (!FollowLinks(target, error)) return false;
  if (const std::string kind = NonFileKind(target); !kind.empty()) {
    *error = "这是" + kind + "，不是文件，无法写入：" + path;
    return false;
  }
  const std::size_t slash = target.rfind('/');
  const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
  if (name.empty() || name == "." || name == "..") {
    *error = "文件名无效：" + target;
    return false;
  }
  if (name.size() > NAME_MAX || target.size() >= PATH_MAX) {
    *error = "文件名过长：" + target;
    return false;
  }
  target_ = target;
  dir_ = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
  fd_ = open(dir_.empty() ? "." : dir_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, kFileMode);
  if (fd_ < 0) {
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) {
      *error = "无法在 " + (dir_.empty() ? std::string(".") : dir_) + " 中写入：" + Reason(errno);
      return false;
    }
    return OpenNamed(error);
  }
  writePath_ = "/proc/self/fd/" + std::to_string(fd_);
  if (access(writePath_.c_str(), W_OK) != 0) {  // no /proc: the file cannot be reopened by name
    Discard();
    return OpenNamed(error);
  }
  return true;
}

bool ReplacingFile::OpenNamed(std::string* error) {
  for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
    const std::string name = HiddenName(dir_);
    const int fd = open(name.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, kFileMode);
    if (fd >= 0) {
      close(fd);
      tempName_ = name;
      writePath_ = name;
      return true;
    }
    if (errno != EEXIST) {
      *error = "无法在 " + (dir_.empty() ? std::string(".") : dir_) + " 中写入：" + Reason(errno);
      return false;
    }
  }
  *error = "无法创建临时文件";
  return false;
}

void ReplacingFile::KeepAttributes() {
  struct stat old {};
  if (tempName_.empty() || stat(target_.c_str(), &old) != 0) return;
  // The group first: changing it may clear the set-id bits the mode then restores. A group the
  // writer does not belong to cannot be kept; the file then has the writer's own, as a new one
  // would, and no set-group-id bit for a group it is not.
  const bool grouped = chown(tempName_.c_str(), static_cast<uid_t>(-1), old.st_gid) == 0;
  chmod(tempName_.c_str(), (grouped ? old.st_mode : old.st_mode & ~S_ISGID) & 07777);
}

bool ReplacingFile::Commit(std::string* error) {
  if (writePath_.empty()) {
    *error = "没有可保存的文件";
    return false;
  }
  if (fd_ >= 0) {
    // An unnamed file can only be linked to a free name; that name then replaces the target.
    for (int attempt = 0; attempt < kNameAttempts && tempName_.empty(); ++attempt) {
      const std::string name = HiddenName(dir_);
      if (linkat(AT_FDCWD, writePath_.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0) {
        tempName_ = name;
      } else if (errno != EEXIST) {
        *error = "无法保存到 " + target_ + "：" + Reason(errno);
        Discard();
        return false;
      }
    }
  }
  KeepAttributes();
  if (tempName_.empty() || rename(tempName_.c_str(), target_.c_str()) != 0) {
    *error = "无法保存到 " + target_ + "：" + Reason(tempName_.empty() ? EEXIST : errno);
    Discard();
    return false;
  }
  tempName_.clear();
  Discard();
  return true;
}

}  // namespace velquo
