#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace velquo::testing {

// A fresh directory under the system temporary directory, removed with the object; also the
// data directory (VELQUO_DATA_DIR) while it lives.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }
  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// Runs /usr/bin/python3 with one of the tools beside the tests; returns its standard output
// and fails the test when it exits non-zero.
std::string RunPythonTool(const std::string& tool, const std::vector<std::string>& args);

// test_server.py serving `root` on 127.0.0.1 (HTTPS with a fresh self-signed certificate
// when `tls`); stopped with the object.
class LocalServer {
 public:
  LocalServer(const std::filesystem::path& root, bool tls = false);
  ~LocalServer();
  LocalServer(const LocalServer&) = delete;
  LocalServer& operator=(const LocalServer&) = delete;

  int port() const { return port_; }
  std::string Url(const std::string& path) const;
  // The requests seen so far, as JSON lines.
  std::vector<std::string> Requests() const;

 private:
  std::filesystem::path root_;
  bool tls_ = false;
  int pid_ = -1;
  int port_ = 0;
};

std::string ReadFileBytes(const std::string& path);
void WriteFileBytes(const std::string& path, const std::string& bytes);

}  // namespace velquo::testing
