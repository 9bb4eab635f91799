/*
 * Drives RunUpdateCheck against a LocalServer whose update.json is rewritten before each check. A
 * FakeShell answers the message box and records dialogs, opened addresses and toasts. Check
 * gathers these, together with the codes handed to exitProgram, into one Checked value. The cases
 * fix when an update is offered, what the dialog says, what accepting does, which addresses get
 * opened, and how the endpoint and VersionNumber are obtained.
 */
#include "exchange/net/update_check.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "exchange_test_support.h"
#include "platform/fake/fake_shell.h"

namespace velquo {
namespace {

using testing::LocalServer;
using testing::TempDir;
using testing::WriteFile;

struct Checked {
  UpdateCheckResult result;
  std::vector<MessageRequest> dialogs;
  std::vector<std::string> opened;
  std::vector<int> exits;
  std::vector<FakeShell::Toast> toasts;
};

class UpdateCheckTest : public ::testing::Test {
 protected:
  // Members are built in declaration order, so dir_ must stay declared before server_, which
  // serves from it.
  UpdateCheckTest() : server_(dir_.path()) {}

  // answer is the button index the fake message box returns, and owner is what the ownerWindow
  // callback hands back.
  Checked Check(const std::string& localVersion, const std::string& reply, int answer = -1,
                WindowId owner = 0) {
    WriteFile(dir_.File("update.json"), reply);
    FakeShell shell;
    shell.AnswerMessage(answer);
    Checked checked;
    UpdateCheckConfig config;
    config.endpoint = server_.Url("/reply/update.json");
    config.channel = "tuvora";
    config.localVersion = localVersion;
    config.ownerWindow = [owner] { return owner; };
    // exitProgram only records the code, so accepting an update never ends the test process.
    config.exitProgram = [&checked](int code) { checked.exits.push_back(code); };
    checked.result = RunUpdateCheck(shell, config);
    checked.dialogs = shell.Messages();
    checked.opened = shell.OpenedAddresses();
    checked.toasts = shell.Toasts();
    return checked;
  }

  TempDir dir_;
  LocalServer server_;
};

struct OfferCase {
  const char* local;
  const char* reply;
  UpdateStatus status;
  const char* buttons;  // nullptr: no dialog
};

TEST_F(UpdateCheckTest, OffersOnlyANewerVersion) {
  // A status of 1 or "1" with a higher ver brings up a dialog. A force value of 1 removes the skip
  // button, while true keeps it. An empty local version loses to any offered one. Because 1.1
  // reads 11 against 1009, it is not newer. A missing ver, status 0 or a reply that is not JSON
  // shows no dialog.
  const OfferCase cases[] = {
      {"1.0.0.9", R"({"status":1,"ver":"1.0.1.0","force":0})", UpdateStatus::Newer,
       "立即升级&&跳过"},
      {"1.0.0.9", R"({"status":"1","ver":"1.0.1.0","force":1})", UpdateStatus::Newer, "立即升级"},
      {"1.0.0.9", R"({"status":1,"ver":"1.0.1.0","force":true})", UpdateStatus::Newer,
       "立即升级&&跳过"},
      {"", R"({"status":1,"ver":"0.0.1"})", UpdateStatus::Newer, "立即升级&&跳过"},
      {"1.0.0.9", R"({"status":1,"ver":"1.0.0.9"})", UpdateStatus::UpToDate, nullptr},
      {"1.0.0.9", R"({"status":1,"ver":"1.1"})", UpdateStatus::UpToDate, nullptr},
      {"1.0.0.9", R"({"status":1})", UpdateStatus::UpToDate, nullptr},
      {"1.0.0.9", R"({"status":0,"ver":"9.9.9.9"})", UpdateStatus::NoAnswer, nullptr},
      {"1.0.0.9", R"(<html>bad gateway</html>)", UpdateStatus::NoAnswer, nullptr},
  };
  for (const auto& c : cases) {
    const Checked checked = Check(c.local, c.reply);
    EXPECT_EQ(checked.result.status, c.status) << c.reply;
    ASSERT_EQ(checked.dialogs.size(), c.buttons ? 1u : 0u) << c.reply;
    if (c.buttons) {
      EXPECT_EQ(checked.dialogs[0].buttons, c.buttons) << c.reply;
    }
    EXPECT_TRUE(checked.opened.empty());
    EXPECT_TRUE(checked.exits.empty());
  }
  EXPECT_EQ(Check("1.0.0.9", R"({"status":1,"ver":"1.0.1.0"})").result.statusText, "有更新");
  EXPECT_EQ(Check("1.0.0.9", R"({"status":1,"ver":"1.0.0.1"})").result.statusText,
            "当前已经是最新版");
  // A reply with no status leaves the status text empty.
  EXPECT_EQ(Check("1.0.0.9", "{}").result.statusText, "");
}

// The channel is sent as the source query parameter. The dialog text is the date, the version with
// a v in front and the message, each line ended by CRLF.
TEST_F(UpdateCheckTest, AskedWithTheChannelAndTheReleaseText) {
  const Checked checked = Check(
      "1.0.0.9",
      R"({"status":1,"ver":"1.0.1.0","update":"2022-07-17","msg":"修复问题","downUrl":"https://example.com/d"})",
      1, /*owner=*/42);
  const auto seen = nlohmann::json::parse(server_.Requests().back());
  EXPECT_EQ(seen["path"], "/reply/update.json?source=tuvora");
  ASSERT_EQ(checked.dialogs.size(), 1u);
  EXPECT_EQ(checked.dialogs[0].title, "有新版可升级");
  EXPECT_EQ(checked.dialogs[0].text, "2022-07-17发布了新版本v1.0.1.0\r\n修复问题\r\n");
  EXPECT_EQ(checked.dialogs[0].owner, 42u);
  EXPECT_EQ(checked.result.version, "1.0.1.0");
}

// Button 0 opens downUrl and then exits with 0, while button 1 does neither.
TEST_F(UpdateCheckTest, AcceptingOpensTheDownloadPageThenEndsTheProgram) {
  const char* reply = R"({"status":1,"ver":"2.0","downUrl":"https://example.com/velquo"})";
  Checked checked = Check("1.0", reply, /*answer=*/0);
  EXPECT_EQ(checked.opened, std::vector<std::string>{"https://example.com/velquo"});
  EXPECT_EQ(checked.exits, std::vector<int>{0});

  checked = Check("1.0", reply, /*answer=*/1);
  EXPECT_TRUE(checked.opened.empty());
  EXPECT_TRUE(checked.exits.empty());
}

// Each of these is refused although the user accepted: no address is opened, the program does not
// exit, and exactly one error toast appears.
TEST_F(UpdateCheckTest, OnlyWebAddressesAreOpened) {
  for (const char* url :
       {"file:///etc/passwd", "javascript:alert(1)", "", "https://a b", "/usr/bin/xterm"}) {
    const nlohmann::json reply = {{"status", 1}, {"ver", "2.0"}, {"downUrl", url}};
    const Checked checked = Check("1.0", reply.dump(), /*answer=*/0);
    EXPECT_TRUE(checked.opened.empty()) << url;
    EXPECT_TRUE(checked.exits.empty()) << url;
    ASSERT_EQ(checked.toasts.size(), 1u) << url;
    EXPECT_EQ(checked.toasts[0].kind, "错误");
  }
}

// Without an endpoint nothing is fetched and no dialog is shown.
TEST(UpdateCheckConfigTest, NoEndpointNoCheck) {
  FakeShell shell;
  UpdateCheckConfig config;
  config.localVersion = "1.0.0.1";
  EXPECT_EQ(RunUpdateCheck(shell, config).status, UpdateStatus::NotChecked);
  EXPECT_TRUE(shell.Messages().empty());
}

// The variable is cleared again at the end so that later tests find it unset.
TEST(UpdateCheckConfigTest, EndpointFromTheEnvironment) {
  unsetenv("VELQUO_UPDATE_URL");
  EXPECT_EQ(UpdateEndpointFromEnvironment(), "");
  setenv("VELQUO_UPDATE_URL", "https://updates.example/check", 1);
  EXPECT_EQ(UpdateEndpointFromEnvironment(), "https://updates.example/check");
  unsetenv("VELQUO_UPDATE_URL");
}

TEST(UpdateCheckConfigTest, VersionNumbers) {
  EXPECT_EQ(VersionNumber("1.0.0.9"), 1009);
  EXPECT_EQ(VersionNumber("1.0.1.0"), 1010);
  EXPECT_EQ(VersionNumber("1.1"), 11);
  EXPECT_EQ(VersionNumber(""), 0);
  EXPECT_EQ(VersionNumber("v2"), 0);
  EXPECT_GT(VersionNumber("99999999999999999999999"), 0);
}

}  // namespace
}  // namespace velquo
