#include "platform/fake/fake_icon_source.h"

namespace velquo {

std::vector<std::uint8_t> FakeIconSource::FileIconPixels(const std::string& path) {
  std::lock_guard lock(mutex_);
  ++extractions_;
  auto it = icons_.find(path);
  if (it != icons_.end()) return it->second;
  return std::vector<std::uint8_t>(kIconSide * kIconSide * 4, 0);
}

std::string FakeIconSource::EncodePng(const std::vector<std::uint8_t>& bgra, int width,
                                      int height) {
  if (width <= 0 || height <= 0 || bgra.size() != static_cast<std::size_t>(width * height * 4)) {
    return {};
  }
  std::string png = "\x89PNG\r\n\x1a\n";
  png.append(bgra.begin(), bgra.end());
  return png;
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
