/*
 * Turns a stored colour value into the engine's 0xRRGGBB form; 255 becomes 0xFF0000.
 */
#include "exchange/workbook/cell_format.h"

#include <cmath>

namespace velquo {

std::uint32_t PackColor(ColorValue value) {
  const double v = value;
  auto component = [](double part) {
    int c = static_cast<int>(std::fmod(part, 256.0));
    // fmod keeps the sign of its dividend, so a negative remainder is lifted by 256; -1 gives 255.
    return static_cast<std::uint32_t>(c < 0 ? c + 256 : c);
  };
  const std::uint32_t red = component(v);
  const std::uint32_t green = component(v / 256.0);
  const std::uint32_t blue = component(v / 65536.0);
  return (red << 16) | (green << 8) | blue;
}

}  // namespace velquo
