#pragma once

#include <span>
#include <string>
#include <string_view>

// The bracketed emoji names WeChat shows for its built-in faces, as phrases hold them.
namespace velquo {

inline constexpr int kEmojiCount = 97;
// The picker grid: 7 rows of 15 cells; cells kEmojiCount and beyond are blank.
inline constexpr int kEmojiPickerColumns = 15;
inline constexpr int kEmojiPickerCells = 105;

struct EmojiFace {
  std::string_view name;     // "[微笑]"
  std::string_view artwork;  // the Unicode emoji drawn for it
};

// The 97 faces in picker order.
std::span<const EmojiFace> EmojiFaces();

// The name of picker cell `cell`; empty for a blank cell or one outside the grid.
std::string_view EmojiName(int cell);

// The Unicode emoji drawn for a bracketed name: every picker face and "[旺柴]"; empty for
// any other text.
std::string_view EmojiArtwork(std::string_view name);

// The picker grid in the balloon tip's table markup; cell i sends message i and shows image i.
std::string EmojiPickerMarkup();

// QQ types its faces as "/" + name, and names some of them differently: the content with the
// eight WeChat names QQ does not share replaced by their QQ forms.
std::string RenameForQq(std::string_view content);

// Whether a bracketed span (brackets included) is short enough to be a face: 3 to 9 bytes as
// GB18030 counts them, whatever the name.
bool IsEmoji(std::string_view span);

}  // namespace velquo
