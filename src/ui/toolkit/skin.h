#pragma once

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QString>
#include <cstdint>

class QApplication;

namespace velquo::skin {

// Colours of the custom-drawn parts; the style sheet uses the same values.
inline constexpr std::uint32_t kAccent = 0xFF3DCB7E;
inline constexpr std::uint32_t kAccentDark = 0xFF2FB46B;
inline constexpr std::uint32_t kAccentSoft = 0xFFEFFAF4;
inline constexpr std::uint32_t kWindowBackground = 0xFFF4F6F9;
inline constexpr std::uint32_t kWindowBorder = 0xFFD9DEE5;
inline constexpr std::uint32_t kCardBackground = 0xFFFFFFFF;
inline constexpr std::uint32_t kCardBorder = 0xFFE6E9EE;
inline constexpr std::uint32_t kCardHoverBorder = 0xFFA9E6C4;
inline constexpr std::uint32_t kMutedText = 0xFF909399;
inline constexpr std::uint32_t kDanger = 0xFFF56C6C;

// The interface font: "微软雅黑" at 13 pixels, falling back to a CJK font every Linux desktop
// has, so Chinese never shows as boxes.
QFont UiFont(int pixelSize = 13, bool bold = false);

// A 32-bit ARGB value (alpha in the high byte) as a QColor.
QColor Argb(std::uint32_t argb);

// One of the program's pictures (resources/icons/NAME.svg) rendered at `size` pixels. With a
// valid `tint`, the picture's shape is drawn in that colour.
QPixmap Picture(const QString& name, int size, const QColor& tint = QColor());

// Installs the font and the style sheet on the whole application.
void Apply(QApplication& app);

}  // namespace velquo::skin
