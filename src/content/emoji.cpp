/*
 * Holds the fixed face table in picker order, with lookups by picker cell and by bracketed name.
 * It also builds the HTML-like markup of the picker grid, renames some faces for QQ, and applies
 * the size test that marks a bracketed span as a face.
 */
#include "content/emoji.h"

#include <array>
#include <utility>

#include "common/text.h"

namespace velquo {
namespace {

// clang-format off
constexpr std::array<EmojiFace, kEmojiCount> kFaces = {{
    {"[微笑]", "🙂"},   {"[撇嘴]", "😕"},   {"[色]", "😍"},     {"[发呆]", "😳"},
    {"[得意]", "😏"},   {"[流泪]", "😢"},   {"[害羞]", "😊"},   {"[闭嘴]", "🤐"},
    {"[睡]", "😴"},     {"[大哭]", "😭"},   {"[尴尬]", "😬"},   {"[发怒]", "😡"},
    {"[调皮]", "😜"},   {"[呲牙]", "😁"},   {"[惊讶]", "😮"},   {"[难过]", "🙁"},
    {"[酷]", "😎"},     {"[冷汗]", "😰"},   {"[抓狂]", "😫"},   {"[吐]", "🤮"},
    {"[偷笑]", "🤭"},   {"[愉快]", "😄"},   {"[白眼]", "🙄"},   {"[傲慢]", "😒"},
    {"[饥饿]", "🤤"},   {"[困]", "😪"},     {"[惊恐]", "😱"},   {"[流汗]", "😓"},
    {"[憨笑]", "😆"},   {"[悠闲]", "😌"},   {"[奋斗]", "💪"},   {"[咒骂]", "🤬"},
    {"[疑问]", "🤔"},   {"[嘘]", "🤫"},     {"[晕]", "😵"},     {"[疯了]", "🤪"},
    {"[衰]", "😞"},     {"[骷髅]", "💀"},   {"[敲打]", "🔨"},   {"[再见]", "👋"},
    {"[擦汗]", "😥"},   {"[抠鼻]", "👃"},   {"[鼓掌]", "👏"},   {"[糗大了]", "😖"},
    {"[坏笑]", "😈"},   {"[左哼哼]", "😤"}, {"[右哼哼]", "😠"}, {"[哈欠]", "🥱"},
    {"[鄙视]", "😑"},   {"[委屈]", "🥺"},   {"[快哭了]", "😣"}, {"[阴险]", "🤨"},
    {"[亲亲]", "😘"},   {"[吓]", "😨"},     {"[可怜]", "😟"},   {"[菜刀]", "🔪"},
    {"[吃瓜]", "🍉"},   {"[啤酒]", "🍺"},   {"[篮球]", "🏀"},   {"[乒乓]", "🏓"},
    {"[咖啡]", "☕"},   {"[饭]", "🍚"},     {"[猪头]", "🐷"},   {"[玫瑰]", "🌹"},
    {"[凋谢]", "🥀"},   {"[嘴唇]", "💋"},   {"[爱心]", "❤️"},   {"[心碎]", "💔"},
    {"[蛋糕]", "🎂"},   {"[闪电]", "⚡"},   {"[炸弹]", "💣"},   {"[刀]", "🗡️"},
    {"[足球]", "⚽"},   {"[瓢虫]", "🐞"},   {"[便便]", "💩"},   {"[月亮]", "🌙"},
    {"[太阳]", "☀️"},   {"[庆祝]", "🎉"},   {"[礼物]", "🎁"},   {"[红包]", "🧧"},
    {"[發]", "🀄"},     {"[福]", "🏮"},     {"[拥抱]", "🤗"},   {"[强]", "👍"},
    {"[弱]", "👎"},     {"[握手]", "🤝"},   {"[胜利]", "✌️"},   {"[抱拳]", "🙏"},
    {"[勾引]", "☝️"},   {"[拳头]", "👊"},   {"[差劲]", "🤙"},   {"[爱你]", "🤟"},
    {"[NO]", "🙅"},     {"[OK]", "👌"},     {"[跳跳]", "🤸"},   {"[发抖]", "🥶"},
    {"[转圈]", "💫"},
}};
// clang-format on

// Reaches phrases only through content copied from WeChat; the picker does not offer it.
constexpr EmojiFace kDoge = {"[旺柴]", "🐶"};

// Applied in this order, each to every occurrence.
constexpr std::array<std::pair<std::string_view, std::string_view>, 8> kQqNames = {{
    {"[愉快]", "/可爱"},
    {"[疯了]", "/抓狂"},
    {"[亲亲]", "/左亲亲"},
    {"[嘴唇]", "/示爱"},
    {"[庆祝]", "/喝彩"},
    {"[强]", "/赞"},
    {"[弱]", "/踩"},
    {"[旺柴]", "/doge"},
}};

}  // namespace

std::span<const EmojiFace> EmojiFaces() {
  return kFaces;
}

std::string_view EmojiName(int cell) {
  // Cells count from 0, as in the picker markup. Anything outside the table gives the empty view.
  if (cell < 0 || cell >= kEmojiCount) return {};
  return kFaces[cell].name;
}

std::string_view EmojiArtwork(std::string_view name) {
  // kDoge is outside the table, so it is checked on its own before the linear scan. An unknown
  // name gives the empty view.
  if (name == kDoge.name) return kDoge.artwork;
  for (const EmojiFace& face : kFaces) {
    if (face.name == name) return face.artwork;
  }
  return {};
}

std::string EmojiPickerMarkup() {
  std::string markup = "<table border=1 bordercolor=12632256  bgcolor=white>";
  for (int i = 1; i <= kEmojiPickerCells; ++i) {
    // A row opens on cell numbers that leave remainder 1 and closes on multiples of the column
    // count. With 10 columns, cells 1 and 11 open rows and cells 10 and 20 close them.
    if (i % kEmojiPickerColumns == 1) markup += "<tr>";
    // Cell number i names index i - 1, so a picked cell's msg is the index EmojiName expects.
    std::string cell = std::to_string(i - 1);
    markup += "<td><a msg=" + cell + "><image index=" + cell + " hotstyle=l></a></td>";
    if (i % kEmojiPickerColumns == 0) markup += "</tr>";
  }
  markup += "</table>";
  return markup;
}

std::string RenameForQq(std::string_view content) {
  std::string renamed(content);
  // Each pair runs over the result of the pairs before it. The QQ names carry no brackets, so no
  // later pair can match them.
  for (const auto& [weChat, qq] : kQqNames) renamed = ReplaceAllNoCase(renamed, weChat, qq);
  return renamed;
}

bool IsEmoji(std::string_view span) {
  // Counts GB18030 bytes, brackets included: "[酷]" gives 4 and "[糗大了]" gives 8, so both are faces.
  std::size_t length = Gb18030Length(span);
  return length >= 3 && length <= 9;
}

}  // namespace velquo
