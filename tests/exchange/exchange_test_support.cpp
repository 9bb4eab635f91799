/*
 * Test helpers for the exchange code. RunPythonTool runs a script beside the tests, and WriteXlsx
 * packs a minimal workbook with libzip, with default parts that the caller's parts replace by
 * name. LocalServer optionally makes a self-signed certificate with openssl, forks test_server.py
 * with its standard output piped, and takes the port from the first line it prints. The server
 * process is stopped with SIGTERM when the object is destroyed, and Requests reads the
 * requests.jsonl file under the served root.
 */
#include "exchange_test_support.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

#include <fstream>

#include "support/run_program.h"

namespace velquo::testing {

std::string RunPythonTool(const std::string& tool, const std::vector<std::string>& args) {
  std::vector<std::string> argv = {"/usr/bin/python3",
                                   std::string(VELQUO_EXCHANGE_TEST_DIR) + "/workbook/" + tool};
  argv.insert(argv.end(), args.begin(), args.end());
  std::string output;
  // EXPECT_EQ is non-fatal, so the output is returned even after a non-zero exit.
  EXPECT_EQ(RunProgram(argv, &output), 0) << "/usr/bin/python3 " << tool;
  return output;
}

namespace {

constexpr char kMainNs[] = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr char kRelTypes[] = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

}  // namespace

// rows is pasted in verbatim, with no escaping.
std::string SheetXml(const std::string& rows) {
  return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet xmlns=\"") + kMainNs +
         "\"><sheetData>" + rows + "</sheetData></worksheet>";
}

std::string SharedStringsXml(const std::vector<std::string>& strings) {
  std::string xml = std::string("<sst xmlns=\"") + kMainNs + "\">";
  // Each string goes into <t> unescaped, so callers pass text that is already valid XML.
  for (const std::string& text : strings) xml += "<si><t>" + text + "</t></si>";
  return xml + "</sst>";
}

void WriteXlsx(const std::string& path, std::map<std::string, std::string> parts) {
  // Because std::map iterates in key order, the archive entries are added sorted by name.
  std::map<std::string, std::string> all = {
      {"[Content_Types].xml",
       R"(<Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types">)"
       R"(<Default Extension="xml" ContentType="application/xml"/></Types>)"},
      {"_rels/.rels",
       R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
       R"(<Relationship Id="rId1" Type=")" +
           std::string(kRelTypes) +
           R"(/officeDocument" Target="xl/workbook.xml"/></Relationships>)"},
      {"xl/workbook.xml", std::string("<workbook xmlns=\"") + kMainNs + "\" xmlns:r=\"" +
                              kRelTypes +
                              "\"><sheets><sheet name=\"Sheet1\" sheetId=\"1\" "
                              "r:id=\"rId1\"/></sheets></workbook>"},
      {"xl/_rels/workbook.xml.rels",
       R"(<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
       R"(<Relationship Id="rId1" Type=")" +
           std::string(kRelTypes) +
           R"(/worksheet" Target="worksheets/sheet1.xml"/><Relationship Id="rId2" Type=")" +
           kRelTypes + R"(/sharedStrings" Target="sharedStrings.xml"/></Relationships>)"},
      {"xl/worksheets/sheet1.xml", SheetXml("")},
      {"xl/sharedStrings.xml", SharedStringsXml({})},
  };
  // A caller part with a default name replaces it; any other name is added.
  for (auto& [name, bytes] : parts) all[name] = std::move(bytes);
  // ZIP_EXCL makes zip_open fail on an existing file, so any old one is removed first.
  std::filesystem::remove(path);
  int code = 0;
  zip_t* archive = zip_open(path.c_str(), ZIP_CREATE | ZIP_EXCL, &code);
  // ASSERT in a void function returns early and leaves the archive unwritten.
  ASSERT_NE(archive, nullptr) << path;
  for (const auto& [name, bytes] : all) {
    // The buffer source is not freed by libzip (freep 0) and is read when zip_close runs, so `all`
    // must outlive the close; the loop binds by reference.
    zip_source_t* source = zip_source_buffer(archive, bytes.data(), bytes.size(), 0);
    ASSERT_GE(zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8), 0) << name;
  }
  ASSERT_EQ(zip_close(archive), 0) << path;
}

LocalServer::LocalServer(const std::filesystem::path& root, bool tls) : root_(root), tls_(tls) {
  std::vector<std::string> args = {"/usr/bin/python3",
                                   std::string(VELQUO_EXCHANGE_TEST_DIR) + "/net/test_server.py",
                                   root.string()};
  if (tls) {
    const std::string cert = (root / "cert.pem").string();
    const std::string key = (root / "key.pem").string();
    std::string messages;
    RunOptions quiet;
    quiet.err = &messages;
    EXPECT_EQ(RunProgram({"openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
                          "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
                          "-keyout", key, "-out", cert},
                         nullptr, quiet),
              0)
        << "openssl: " << messages;
    args.push_back(cert);
    args.push_back(key);
  }
  int out[2];
  if (pipe(out) != 0) {
    ADD_FAILURE() << "pipe failed";
    return;
  }
  pid_ = fork();
  // In the child, stdout becomes the pipe's write end and both original ends are closed; exit code
  // 127 means execv failed.
  if (pid_ == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  // The parent closes its write end, so read returns 0 if the child exits without a newline.
  close(out[1]);
  std::string line;
  char c = 0;
  while (read(out[0], &c, 1) == 1 && c != '\n') line += c;
  close(out[0]);
  // A line such as PORT 8123 sets port_ to 8123; any other line leaves port_ at 0 and the EXPECT
  // fails.
  if (line.starts_with("PORT ")) port_ = std::stoi(line.substr(5));
  EXPECT_GT(port_, 0) << "test server did not start: " << line;
}

LocalServer::~LocalServer() {
  // pid_ stays -1 when pipe failed, so there is nothing to stop; waitpid reaps the child after
  // SIGTERM.
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
}

std::string LocalServer::Url(const std::string& path) const {
  return std::string(tls_ ? "https" : "http") + "://127.0.0.1:" + std::to_string(port_) + path;
}

std::vector<std::string> LocalServer::Requests() const {
  std::vector<std::string> lines;
  // A missing file gives an empty vector.
  std::ifstream in(root_ / "requests.jsonl");
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

}  // namespace velquo::testing
