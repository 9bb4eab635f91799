#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/clipboard.h"

// Delivery profiles: how a phrase is pasted into a kind of program, as a short list of steps,
// each one clipboard offer, Ctrl+V and maybe a key after it.
namespace velquo {

enum class PasteProfile {
  kChat,     // WeChat and QQ: their own rich-text formats
  kBrowser,  // HTML with pictures inline, then the other files as a file list
  kGtkChat,  // text, then the attachments as one file list sent with Enter
  kMail,     // HTML with pictures inline; other files are named for the agent to attach
  kPlain,    // text alone (or the files, for a phrase without text)
};

// The names the application list stores for the profiles an agent may choose (every one but
// the chat clients', which their window class decides).
inline constexpr std::string_view kChoosableProfiles[] = {"browser", "gtk-chat", "mail", "plain"};
std::string_view ProfileName(PasteProfile profile);
std::optional<PasteProfile> ProfileNamed(std::string_view name);

// The profile for a window of class `windowClass` whose application is listed as `appName`:
// the chat clients by class; then the profile the agent chose for the application (`chosen`,
// a stored name); then the known programs by class, then by name; plain for the rest.
PasteProfile ChooseProfile(std::string_view windowClass, std::string_view appName,
                           std::string_view chosen = {});

struct PasteStep {
  ClipboardContent offer;
  // Set instead when `offer` cannot be taken (a chat format the clipboard refused).
  std::optional<ClipboardContent> fallback;
  bool postAction = false;  // the application's post-action follows this step
  std::string keyAfter;     // a key combination pressed once this step was fetched
};

struct PastePlan {
  std::vector<PasteStep> steps;
  // Files the profile cannot paste (the agent attaches them) and pictures that could not be
  // read: both named in a notice.
  std::vector<std::string> notPasted;
  std::vector<std::string> unreadable;
};

// The steps that paste a phrase (its text and "\r\n" + file column) with `profile` into a
// window of class `windowClass`.
PastePlan PlanPaste(PasteProfile profile, std::string_view windowClass, std::string_view text,
                    std::string_view files);

// The notice telling what the plan leaves for the agent; empty when it leaves nothing.
std::string LeftOverNotice(const PastePlan& plan);

}  // namespace velquo
