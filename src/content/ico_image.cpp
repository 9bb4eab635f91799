#include "content/ico_image.h"

#include "platform/icon_source.h"

namespace velquo {
namespace {

constexpr std::size_t kRowBytes = kIconSide * 4;
constexpr std::size_t kPixelBytes = kRowBytes * kIconSide;
constexpr std::size_t kMaskBytes = kIconSide * kIconSide / 8;
constexpr std::size_t kHeaderBytes = 62;  // directory (6), entry (16), bitmap header (40)

void PutLe(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

std::string Header() {
  std::string h;
  // Icon directory: reserved, type 1 (icon), one image.
  PutLe(h, 0, 2);
  PutLe(h, 1, 2);
  PutLe(h, 1, 2);
  // Directory entry: 32 × 32, no palette, 1 plane, 32 bits, resource size and offset.
  PutLe(h, kIconSide, 1);
  PutLe(h, kIconSide, 1);
  PutLe(h, 0, 1);
  PutLe(h, 0, 1);
  PutLe(h, 1, 2);
  PutLe(h, 32, 2);
  PutLe(h, 40 + kPixelBytes + kMaskBytes, 4);
  PutLe(h, 22, 4);
  // Bitmap header: the height counts the colour and the mask bitmaps together.
  PutLe(h, 40, 4);
  PutLe(h, kIconSide, 4);
  PutLe(h, kIconSide * 2, 4);
  PutLe(h, 1, 2);
  PutLe(h, 32, 2);
  PutLe(h, 0, 4);     // no compression
  PutLe(h, 0, 4);     // image size, implied
  PutLe(h, 3780, 4);  // 96 dots per inch, in pixels per metre
  PutLe(h, 3780, 4);
  PutLe(h, 0, 4);
  PutLe(h, 0, 4);
  return h;
}

}  // namespace

std::string BuildIcoImage(const std::vector<std::uint8_t>& bgra) {
  std::string ico = Header();
  ico.reserve(kIcoImageSize);
  if (bgra.size() == kPixelBytes) {
    for (int row = kIconSide - 1; row >= 0; --row) {
      const std::uint8_t* line = bgra.data() + row * kRowBytes;
      ico.append(reinterpret_cast<const char*>(line), kRowBytes);
    }
  } else {
    ico.append(kPixelBytes, '\0');
  }
  ico.append(kMaskBytes, '\0');
  return ico;
}

std::optional<std::vector<std::uint8_t>> IcoImagePixels(std::string_view ico) {
  if (ico.size() != kIcoImageSize || ico.substr(0, kHeaderBytes) != Header()) return std::nullopt;
  std::vector<std::uint8_t> bgra;
  bgra.reserve(kPixelBytes);
  for (int row = kIconSide - 1; row >= 0; --row) {
    std::string_view line = ico.substr(kHeaderBytes + row * kRowBytes, kRowBytes);
    bgra.insert(bgra.end(), line.begin(), line.end());
  }
  return bgra;
}

}  // namespace velquo
