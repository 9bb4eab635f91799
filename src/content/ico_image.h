#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velquo {

// Size of the single-image ICO file built from 32 × 32 pixels.
inline constexpr std::size_t kIcoImageSize = 4286;

// An ICO file holding one 32 × 32, 32-bit image: `bgra` (top row first, 4096 bytes; anything
// else counts as fully transparent) stored bottom-up, with an all-zero mask.
std::string BuildIcoImage(const std::vector<std::uint8_t>& bgra);

// The pixels of an ICO file made by BuildIcoImage, top row first; nothing for other bytes.
std::optional<std::vector<std::uint8_t>> IcoImagePixels(std::string_view ico);

}  // namespace velquo
