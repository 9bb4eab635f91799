#pragma once

#include "platform/icon_source.h"

namespace velquo {

// File icons from the desktop's icon theme: the icon of the file's MIME type, or for a program
// the theme icon named after it. Rendering runs on the GUI thread; a call from another thread
// waits for it there, so the GUI thread must not be waiting on that caller.
class QtIconSource : public IconSource {
 public:
  std::vector<std::uint8_t> FileIconPixels(const std::string& path) override;
  std::string EncodePng(const std::vector<std::uint8_t>& bgra, int width, int height) override;
  std::optional<std::vector<std::uint8_t>> DecodePng(std::string_view png) override;
};

}  // namespace velquo
