#include "delivery/paste_profile.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <utility>

#include "common/text.h"
#include "common/utf8_path.h"
#include "content/chat_format.h"
#include "content/markup.h"
#include "content/paste_offers.h"
#include "content/path_parts.h"
#include "delivery/target_apps.h"

namespace velquo {
namespace {

struct KnownProgram {
  std::string_view name;  // window class or program file name, any letter case
  PasteProfile profile;
};

// Window classes first: they tell apart programs that share an interpreter (Gajim is python3).
constexpr std::array<KnownProgram, 16> kByClass = {{
    {"Chromium", PasteProfile::kBrowser},
    {"Chromium-browser", PasteProfile::kBrowser},
    {"Google-chrome", PasteProfile::kBrowser},
    {"firefox", PasteProfile::kBrowser},
    {"firefox-esr", PasteProfile::kBrowser},
    {"Navigator", PasteProfile::kBrowser},
    {"Brave-browser", PasteProfile::kBrowser},
    {"Microsoft-edge", PasteProfile::kBrowser},
    {"Gajim", PasteProfile::kGtkChat},
    {"Dino", PasteProfile::kGtkChat},
    {"Pidgin", PasteProfile::kGtkChat},
    {"Hexchat", PasteProfile::kGtkChat},
    {"thunderbird", PasteProfile::kMail},
    {"thunderbird-default", PasteProfile::kMail},
    {"Evolution", PasteProfile::kMail},
    {"Mail", PasteProfile::kMail},
}};

constexpr std::array<KnownProgram, 14> kByFileName = {{
    {"chromium", PasteProfile::kBrowser},
    {"chrome", PasteProfile::kBrowser},
    {"google-chrome", PasteProfile::kBrowser},
    {"firefox", PasteProfile::kBrowser},
    {"firefox-esr", PasteProfile::kBrowser},
    {"firefox-bin", PasteProfile::kBrowser},
    {"electron", PasteProfile::kBrowser},
    {"brave", PasteProfile::kBrowser},
    {"gajim", PasteProfile::kGtkChat},
    {"dino", PasteProfile::kGtkChat},
    {"pidgin", PasteProfile::kGtkChat},
    {"thunderbird", PasteProfile::kMail},
    {"thunderbird-bin", PasteProfile::kMail},
    {"evolution", PasteProfile::kMail},
}};

template <std::size_t N>
std::optional<PasteProfile> Find(const std::array<KnownProgram, N>& table, std::string_view name) {
  for (const KnownProgram& known : table) {
    if (EqualsNoCase(known.name, name)) return known.profile;
  }
  return std::nullopt;
}

ClipboardContent TextOffer(std::string text) {
  ClipboardContent offer;
  offer.text = std::move(text);
  return offer;
}

ClipboardContent FilesOffer(std::vector<std::string> files) {
  ClipboardContent offer;
  offer.files = std::move(files);
  return offer;
}

struct Attachments {
  std::vector<Picture> pictures;    // read, to go inline
  std::vector<std::string> others;  // to go as files
};

// Pictures go inline up to kMaxInlinePicture in all; those past it go as files, like every
// other file. A picture that cannot be read goes nowhere and is named.
Attachments Sort(std::string_view files, PastePlan& plan) {
  Attachments sorted;
  std::size_t inlineBytes = 0;
  for (const std::string& path : ParseFileColumn(files)) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(Utf8Path(path), error);
    if (PictureType(path).empty() || (!error && inlineBytes + size > kMaxInlinePicture)) {
      sorted.others.push_back(path);
    } else if (std::optional<Picture> picture = ReadPicture(path)) {
      inlineBytes += picture->bytes.size();
      sorted.pictures.push_back(std::move(*picture));
    } else {
      plan.unreadable.push_back(path);
    }
  }
  return sorted;
}

// Text and HTML with the pictures inline; nothing when there is neither.
void AddRichStep(PastePlan& plan, const std::string& text, const Attachments& files) {
  if (text.empty() && files.pictures.empty()) return;
  ClipboardContent offer;
  if (!text.empty()) offer.text = text;
  offer.html = PhraseHtml(text, files.pictures);
  plan.steps.push_back(
      {.offer = std::move(offer), .fallback = {}, .postAction = true, .keyAfter = {}});
}

}  // namespace

std::string_view ProfileName(PasteProfile profile) {
  switch (profile) {
    case PasteProfile::kChat:
      return "chat";
    case PasteProfile::kBrowser:
      return kChoosableProfiles[0];
    case PasteProfile::kGtkChat:
      return kChoosableProfiles[1];
    case PasteProfile::kMail:
      return kChoosableProfiles[2];
    case PasteProfile::kPlain:
      return kChoosableProfiles[3];
  }
  return {};
}

std::optional<PasteProfile> ProfileNamed(std::string_view name) {
  for (PasteProfile profile : {PasteProfile::kBrowser, PasteProfile::kGtkChat, PasteProfile::kMail,
                               PasteProfile::kPlain}) {
    if (ProfileName(profile) == name) return profile;
  }
  return std::nullopt;
}

PasteProfile ChooseProfile(std::string_view windowClass, std::string_view appName,
                           std::string_view chosen) {
  if (!KindOf(windowClass).empty()) return PasteProfile::kChat;
  if (auto byAgent = ProfileNamed(chosen)) return *byAgent;
  if (auto byClass = Find(kByClass, windowClass)) return *byClass;
  if (auto byName = Find(kByFileName, appName)) return *byName;
  return PasteProfile::kPlain;
}

PastePlan PlanPaste(PasteProfile profile, std::string_view windowClass, std::string_view text,
                    std::string_view files) {
  PastePlan plan;
  const std::string unicode = WithUnicodeEmoji(text);
  switch (profile) {
    case PasteProfile::kChat: {
      const AppKind kind = KindOf(windowClass);
      ClipboardContent offer = TextOffer("");
      offer.formats.emplace_back(ChatFormatName(kind),
                                 BuildChatXml(kind, std::string(text) + std::string(files)));
      // Without the chat format the text still arrives; the attachments do not.
      plan.steps.push_back({.offer = std::move(offer),
                            .fallback = TextOffer(std::string(text)),
                            .postAction = true,
                            .keyAfter = {}});
      break;
    }
    case PasteProfile::kPlain:
      plan.steps.push_back(
          {.offer = text.empty() ? FilesOffer(ParseFileColumn(files)) : TextOffer(unicode),
           .fallback = {},
           .postAction = true,
           .keyAfter = {}});
      break;
    case PasteProfile::kBrowser: {
      const Attachments sorted = Sort(files, plan);
      AddRichStep(plan, unicode, sorted);
      // The page receives them as files of its paste event, for its own upload.
      if (!sorted.others.empty()) {
        plan.steps.push_back({.offer = FilesOffer(sorted.others),
                              .fallback = {},
                              .postAction = plan.steps.empty(),
                              .keyAfter = {}});
      }
      break;
    }
    case PasteProfile::kMail: {
      const Attachments sorted = Sort(files, plan);
      AddRichStep(plan, unicode, sorted);
      plan.notPasted = sorted.others;
      break;
    }
    case PasteProfile::kGtkChat: {
      if (!unicode.empty()) {
        plan.steps.push_back(
            {.offer = TextOffer(unicode), .fallback = {}, .postAction = true, .keyAfter = {}});
      }
      // All files in one paste: it opens the client's send-files page, which Enter confirms.
      // One page per file would not do: once a page closes, the focus is nowhere in the
      // window (Gajim), and the next Ctrl+V would paste nothing.
      if (std::vector<std::string> attached = ParseFileColumn(files); !attached.empty()) {
        plan.steps.push_back({.offer = FilesOffer(std::move(attached)),
                              .fallback = {},
                              .postAction = false,
                              .keyAfter = "回车键"});
      }
      break;
    }
  }
  // A phrase with nothing the profile can paste still gets its (empty) text.
  if (plan.steps.empty()) {
    plan.steps.push_back(
        {.offer = TextOffer(unicode), .fallback = {}, .postAction = true, .keyAfter = {}});
  }
  return plan;
}

std::string LeftOverNotice(const PastePlan& plan) {
  auto names = [](const std::vector<std::string>& paths) {
    std::string list;
    for (const std::string& path : paths) {
      if (!list.empty()) list += "、";
      list += FileNamePart(path);
    }
    return list;
  };
  std::string notice;
  if (!plan.notPasted.empty())
    notice += "此应用不能粘贴这些文件，请作为附件添加：" + names(plan.notPasted);
  if (!plan.unreadable.empty()) {
    if (!notice.empty()) notice += "\r\n";
    notice += "这些图片读取失败，未粘贴：" + names(plan.unreadable);
  }
  return notice;
}

}  // namespace velquo
