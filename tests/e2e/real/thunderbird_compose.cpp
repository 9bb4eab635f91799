#include "tests/e2e/real/thunderbird_compose.h"

#include <algorithm>
#include <fstream>
#include <thread>

namespace velquo::e2e::real {
namespace {

// One identity on the local folders (there is no mail server); HTML compose; drafts kept in
// the local Drafts folder; every first-run page, check and network use turned off.
constexpr const char* kPrefs = R"(
user_pref("mail.accountmanager.accounts", "account1");
user_pref("mail.accountmanager.defaultaccount", "account1");
user_pref("mail.accountmanager.localfoldersserver", "server1");
user_pref("mail.account.account1.server", "server1");
user_pref("mail.account.account1.identities", "id1");
user_pref("mail.server.server1.type", "none");
user_pref("mail.server.server1.hostname", "Local Folders");
user_pref("mail.server.server1.name", "Local Folders");
user_pref("mail.server.server1.userName", "nobody");
user_pref("mail.server.server1.directory-rel", "[ProfD]Mail/Local Folders");
user_pref("mail.identity.id1.fullName", "Agent");
user_pref("mail.identity.id1.useremail", "agent@example.invalid");
user_pref("mail.identity.id1.valid", true);
user_pref("mail.identity.id1.compose_html", true);
user_pref("mail.identity.id1.draft_folder", "mailbox://nobody@Local%20Folders/Drafts");
user_pref("mail.identity.id1.drafts_folder_picker_mode", "1");
user_pref("mail.identity.id1.fcc", false);
user_pref("mailnews.start_page.enabled", false);
user_pref("mail.shell.checkDefaultClient", false);
user_pref("mail.rights.version", 1);
user_pref("mail.provider.enabled", false);
user_pref("mail.inappnotifications.enabled", false);
user_pref("datareporting.policy.dataSubmissionPolicyBypassNotification", true);
user_pref("datareporting.policy.dataSubmissionEnabled", false);
user_pref("toolkit.telemetry.enabled", false);
user_pref("app.update.enabled", false);
user_pref("app.update.auto", false);
user_pref("extensions.update.enabled", false);
user_pref("mail.compose.autosave", false);
user_pref("mail.spellcheck.inline", false);
user_pref("offline.startup_state", 3);
)";

}  // namespace

ThunderbirdCompose::ThunderbirdCompose(const Rect& composeGeometry)
    : profile_(TempDir() / "profile"), composeGeometry_(composeGeometry) {
  std::filesystem::create_directories(profile_);
  std::ofstream(profile_ / "user.js") << kPrefs;
  started_ = std::chrono::steady_clock::now();
  // The program itself, not the /usr/bin script, which would stay between us and it.
  process_ = StartOwned(
      {"/usr/lib/thunderbird/thunderbird", "-profile", profile_.string(), "-no-remote", "-offline"},
      profile_.parent_path() / "thunderbird.log");
}

bool ThunderbirdCompose::WaitReady(std::chrono::milliseconds timeout) {
  main_ = WaitForWindow(" - Mozilla Thunderbird$", timeout);
  startup_ = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - started_);
  return main_ != 0;
}

WindowId ThunderbirdCompose::OpenCompose() {
  // The main window takes its keys only once its folders have loaded, some seconds after it
  // shows: ask again until the compose window opens.
  WaitUntil(
      [&] {
        Agent({"windowactivate", "--sync", std::to_string(main_)});
        Keys({"ctrl+n"});
        compose_ = 0;
        WaitUntil(
            [&] {
              for (WindowId w : WindowsNamed("^Write: ")) {
                if (std::ranges::find(composed_, w) == composed_.end()) compose_ = w;
              }
              return compose_ != 0;
            },
            3s);
        return compose_ != 0;
      },
      60s);
  if (compose_ != 0) composed_.push_back(compose_);
  if (compose_ != 0 && !PlaceWindow(compose_, composeGeometry_)) compose_ = 0;
  // Once loaded, some time after it shows, the window gives its To field the focus, and a
  // click in the body made before that is undone: nothing outside tells when, so wait.
  if (compose_ != 0) std::this_thread::sleep_for(2s);
  return compose_;
}

Point ThunderbirdCompose::BodyPoint() const {
  // The body fills the window below the headers and the format toolbar.
  const Rect r = ClientRect(compose_);
  return {r.left + r.Width() / 2, r.top + r.Height() * 3 / 4};
}

std::optional<std::string> ThunderbirdCompose::SaveDraft() {
  const std::filesystem::path drafts = profile_ / "Mail" / "Local Folders" / "Drafts";
  const std::string before = FileBytes(drafts);
  if (!Agent({"windowactivate", "--sync", std::to_string(compose_)}) || !Keys({"ctrl+s"})) {
    return std::nullopt;
  }
  // The folder grows by the draft; read until it has stopped growing.
  std::string now;
  bool grown = WaitUntil(
      [&] {
        const std::string read = FileBytes(drafts);
        const bool settled = read.size() > before.size() && read == now;
        now = read;
        return settled;
      },
      10s);
  if (!grown) return std::nullopt;
  // The draft is the folder's last message.
  const std::size_t from = now.rfind("From - ");
  return from == std::string::npos ? now : now.substr(from);
}

}  // namespace velquo::e2e::real
