/*
 * Asks an update service for its newest version and offers it to the agent. RunUpdateCheck
 * requests the endpoint and reads status, version, texts, download address and force flag through
 * JsonDoc. It compares versions with VersionNumber. Only when the service's number is larger does
 * it show a dialog through Shell. Accepting opens the download address, checked by IsWebAddress,
 * and then calls the exit callback.
 */
#include "exchange/net/update_check.h"

#include <cstdlib>

#include "common/text.h"
#include "exchange/net/http_client.h"
#include "exchange/net/json_doc.h"
#include "platform/shell.h"

namespace velquo {

namespace {

// Only web addresses are handed to the desktop: no other scheme, no blanks or control bytes.
bool IsWebAddress(std::string_view url) {
  if (!StartsWithNoCase(url, "http://") && !StartsWithNoCase(url, "https://")) return false;
  for (unsigned char c : url) {
    // The scheme is compared without case. Bytes up to 0x20 cover space and control bytes, 0x7F is
    // DEL, and bytes from 0x80 up pass.
    if (c <= 0x20 || c == 0x7F) return false;
  }
  return true;
}

}  // namespace

std::string UpdateEndpointFromEnvironment() {
  const char* url = std::getenv("VELQUO_UPDATE_URL");
  return url != nullptr ? url : "";
}

long long VersionNumber(std::string_view version) {
  long long number = 0;
  for (char c : version) {
    // Dots are dropped, so "1.10" and "11.0" both give 110.
    if (c == '.') continue;
    // Reading stops at the first other character: "2.0-beta" gives 20.
    if (c < '0' || c > '9') break;
    if (number > (1LL << 58)) break;  // absurdly long: stop before overflowing
    number = number * 10 + (c - '0');
  }
  return number;
}

UpdateCheckResult RunUpdateCheck(Shell& shell, const UpdateCheckConfig& config) {
  UpdateCheckResult result;
  if (config.endpoint.empty()) return result;
  // From here on, any failure reports NoAnswer. An empty endpoint stays NotChecked.
  result.status = UpdateStatus::NoAnswer;
  const HttpReply reply = HttpClient::Request(config.endpoint + "?source=" + config.channel);
  JsonDoc doc;
  // The status must render as "1": the number 1, the float 1.0 or the string "1". true renders
  // "true" and fails.
  if (!reply.received || !doc.Parse(reply.body) || doc.GetText("['status']") != "1") {
    return result;
  }
  const std::string version = doc.GetText("['ver']");
  const std::string update = doc.GetText("['update']");
  const std::string notes = doc.GetText("['msg']");
  const std::string downUrl = doc.GetText("['downUrl']");
  // Read as an integer the way a script would: "1" and "1.0" force, "true" does not.
  const bool forced = std::strtol(doc.GetText("['force']").c_str(), nullptr, 10) == 1;
  result.version = version;
  // Equal numbers count as up to date. A reply without "ver" gives "" and so 0, which any local
  // version matches or exceeds.
  if (VersionNumber(config.localVersion) >= VersionNumber(version)) {
    result.status = UpdateStatus::UpToDate;
    result.statusText = kStatusUpToDate;
    return result;
  }
  result.status = UpdateStatus::Newer;
  result.statusText = kStatusNewer;

  MessageRequest offer;
  offer.title = kUpdateTitle;
  offer.icon = DialogIcon::Question;
  offer.text = update + "发布了新版本v" + version + "\r\n" + notes + "\r\n";
  offer.buttons = forced ? kUpdateNow : kUpdateNowOrSkip;
  offer.owner = config.ownerWindow ? config.ownerWindow() : 0;
  // Only an answer of 0 goes on to the download page.
  if (shell.AskMessage(offer) != 0) return result;
  if (!IsWebAddress(downUrl) || !shell.OpenAddress(downUrl)) {
    shell.ShowToast(notice::kError, "无法打开下载地址：" + downUrl);
    return result;
  }
  // The program ends only after the page was opened.
  if (config.exitProgram) config.exitProgram(0);
  return result;
}

}  // namespace velquo
