/*
 * Serves scripted pixels by path and counts each lookup. Its "PNG" is the signature plus the raw
 * bytes, and DecodePng accepts only the size of one kIconSide square.
 */
#include "platform/fake/fake_icon_source.h"

namespace velquo {
namespace {

constexpr std::string_view kSignature = "\x89PNG\r\n\x1a\n";

}  // namespace

std::vector<std::uint8_t> FakeIconSource::FileIconPixels(const std::string& path) {
  std::lock_guard lock(mutex_);
  // Every call counts, whether or not the path was scripted.
  ++extractions_;
  auto it = icons_.find(path);
  if (it != icons_.end()) return it->second;
  // Unknown paths give kIconSide × kIconSide pixels of four zero bytes each.
  return std::vector<std::uint8_t>(kIconSide * kIconSide * 4, 0);
}

std::string FakeIconSource::EncodePng(const std::vector<std::uint8_t>& bgra, int width,
                                      int height) {
  // The byte count must equal width × height × 4, e.g. 24 bytes for 2 × 3.
  if (width <= 0 || height <= 0 || bgra.size() != static_cast<std::size_t>(width * height * 4)) {
    return {};
  }
  std::string png(kSignature);
  png.append(bgra.begin(), bgra.end());
  return png;
}

std::optional<std::vector<std::uint8_t>> FakeIconSource::DecodePng(std::string_view png) {
  if (!png.starts_with(kSignature) ||
      png.size() != kSignature.size() + std::size_t{kIconSide * kIconSide * 4}) {
    return std::nullopt;
  }
  png.remove_prefix(kSignature.size());
  return std::vector<std::uint8_t>(png.begin(), png.end());
}

void FakeIconSource::SetIcon(const std::string& path, std::vector<std::uint8_t> bgra) {
  std::lock_guard lock(mutex_);
  icons_[path] = std::move(bgra);
}

int FakeIconSource::Extractions() const {
  std::lock_guard lock(mutex_);
  return extractions_;
}

}  // namespace velquo
