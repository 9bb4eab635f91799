#pragma once

#include <cstdint>
#include <string>

namespace velquo {

// Style values are the spreadsheet engine's own enumeration values (libxlsxwriter); -1 means
// "not set" for every integer field, and a boolean applies only when true. A default-constructed
// record is the reset record: nothing set.
namespace cell_style {
inline constexpr int kNotSet = -1;
inline constexpr int kBorderThin = 1;
inline constexpr int kBorderMedium = 2;
inline constexpr int kAlignLeft = 1;
inline constexpr int kAlignCenter = 2;
inline constexpr int kAlignRight = 3;
inline constexpr int kVAlignTop = 8;
inline constexpr int kVAlignBottom = 9;
inline constexpr int kVAlignCenter = 10;
inline constexpr int kPatternSolid = 1;
inline constexpr int kScriptSuper = 1;
inline constexpr int kScriptSub = 2;
inline constexpr int kUnderlineSingle = 1;
inline constexpr int kUnderlineDouble = 2;
// A number format text that means "not set".
inline constexpr const char* kNoNumberFormat = "空";
}  // namespace cell_style

// A colour value holds red in its lowest byte, green in the next and blue in the next; the
// highest byte is ignored. -1 means not set.
using ColorValue = std::int32_t;

// Colour in the engine's 0xRRGGBB form. Red, green and blue are the truncated signed remainders
// of value, value / 256 and value / 65536 by 256, reduced modulo 256; a value with the high byte
// set is negative, so 0xFF3ECB7F gives red 127, green 204, blue 63 (a light green).
std::uint32_t PackColor(ColorValue value);

struct FontSpec {
  std::string name;  // empty: the book's default font
  int size = cell_style::kNotSet;
  bool italic = false;
  ColorValue color = cell_style::kNotSet;
  bool bold = false;
  int script = cell_style::kNotSet;
  int underline = cell_style::kNotSet;
  bool strikeOut = false;

  bool operator==(const FontSpec&) const = default;
};

struct CellFormat {
  bool locked = false;
  bool hidden = false;
  ColorValue borderColor = cell_style::kNotSet;
  int borderStyle = cell_style::kNotSet;  // all four sides
  int alignV = cell_style::kNotSet;
  int alignH = cell_style::kNotSet;
  ColorValue topBorderColor = cell_style::kNotSet;
  int topBorderStyle = cell_style::kNotSet;
  // A built-in format id written as a number ("14"), or a custom format text ("yyyy-mm-dd").
  std::string numberFormat = cell_style::kNoNumberFormat;
  ColorValue fillColor = cell_style::kNotSet;  // a solid fill of this colour
  int fillPattern = cell_style::kNotSet;
  ColorValue patternForeground = cell_style::kNotSet;
  ColorValue patternBackground = cell_style::kNotSet;
  int rotation = cell_style::kNotSet;
  int indent = cell_style::kNotSet;
  int bottomBorderStyle = cell_style::kNotSet;
  ColorValue bottomBorderColor = cell_style::kNotSet;
  int diagonalBorder = cell_style::kNotSet;  // 1 up, 2 down, 3 both
  int diagonalStyle = cell_style::kNotSet;
  ColorValue diagonalColor = cell_style::kNotSet;
  int rightBorderStyle = cell_style::kNotSet;
  ColorValue rightBorderColor = cell_style::kNotSet;
  bool wrap = false;
  bool shrinkToFit = false;
  FontSpec font;
  int leftBorderStyle = cell_style::kNotSet;
  ColorValue leftBorderColor = cell_style::kNotSet;

  bool operator==(const CellFormat&) const = default;
};

}  // namespace velquo
