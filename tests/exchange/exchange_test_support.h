#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "support/file_bytes.h"
#include "support/temp_dir.h"

namespace velquo::testing {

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

}  // namespace velquo::testing
