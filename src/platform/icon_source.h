#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velquo {

// Side of the square icons the icon cache works with.
inline constexpr int kIconSide = 32;

// The desktop's icon for a file and the PNG encoder for icon pixels. Pixels are 4 bytes each
// in B, G, R, A order, top row first.
class IconSource {
 public:
  virtual ~IconSource() = default;
  // The icon the desktop shows for the file at `path` (the application's own icon for a
  // program), rendered at kIconSide × kIconSide; all transparent when there is none.
  virtual std::vector<std::uint8_t> FileIconPixels(const std::string& path) = 0;
  // PNG file bytes of `width` × `height` pixels; empty when encoding failed.
  virtual std::string EncodePng(const std::vector<std::uint8_t>& bgra, int width, int height) = 0;
  // The pixels of `png` when it is a whole, sound PNG of kIconSide × kIconSide; nullopt for
  // anything else (cut short, damaged, another size), told before a larger image is decoded.
  virtual std::optional<std::vector<std::uint8_t>> DecodePng(std::string_view png) = 0;
};

}  // namespace velquo
