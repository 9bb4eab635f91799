#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/file_bytes.h"
#include "support/temp_dir.h"

namespace velquo::testing {

// Runs /usr/bin/python3 with one of the tools beside the tests; returns its standard output
// and fails the test when it exits non-zero.
std::string RunPythonTool(const std::string& tool, const std::vector<std::string>& args);

// A workbook package as the readers need it: [Content_Types].xml, the relationships, a
// workbook of one sheet "Sheet1" at xl/worksheets/sheet1.xml, and xl/sharedStrings.xml. Any
// part can be replaced or added by `parts` (name to bytes, written as they are).
void WriteXlsx(const std::string& path, std::map<std::string, std::string> parts);
// The worksheet part around `rows` (sheetData content), in the SpreadsheetML namespace.
std::string SheetXml(const std::string& rows);
// The shared string part holding `strings` as plain items.
std::string SharedStringsXml(const std::vector<std::string>& strings);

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
