#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/geometry.h"

namespace velquo {

class Shell;

struct UpdateCheckConfig {
  // Update endpoint; the check appends "?source=" + channel. Empty: no check.
  std::string endpoint;
  std::string channel;
  std::string localVersion;  // dotted, "1.0.0.1"
  // The window that owns the offer: the settings window while it is loaded, else 0 (the main
  // window).
  std::function<WindowId()> ownerWindow;
  // Ends the program in order with the given exit code; called after the agent accepted an
  // update and its download page was opened.
  std::function<void(int)> exitProgram;
};

enum class UpdateStatus {
  NotChecked,  // no endpoint configured
  NoAnswer,    // no usable reply (unreachable, not JSON, status not "1")
  UpToDate,
  Newer,
};

struct UpdateCheckResult {
  UpdateStatus status = UpdateStatus::NotChecked;
  std::string version;     // the newest version the service named
  std::string statusText;  // "有更新" / "当前已经是最新版"; "" when there was no answer
};

inline constexpr std::string_view kUpdateTitle = "有新版可升级";
inline constexpr std::string_view kUpdateNow = "立即升级";
inline constexpr std::string_view kUpdateNowOrSkip = "立即升级&&跳过";
inline constexpr std::string_view kStatusNewer = "有更新";
inline constexpr std::string_view kStatusUpToDate = "当前已经是最新版";

// The endpoint configured for this installation: $VELQUO_UPDATE_URL, or "" (no check).
std::string UpdateEndpointFromEnvironment();

// A dotted version with the dots removed, read as a number ("1.0.0.9" gives 1009); text that
// does not start with a digit gives 0.
long long VersionNumber(std::string_view version);

// Asks the update service for the newest version and, when it is newer than the local one,
// offers it in a message dialog; accepting opens the download page and ends the program.
// Blocks on the network and on the dialog: run it on a worker thread.
UpdateCheckResult RunUpdateCheck(Shell& shell, const UpdateCheckConfig& config);

}  // namespace velquo
