#pragma once

#include <map>
#include <mutex>

#include "platform/icon_source.h"

namespace velquo {

// Icons from a script: a path given pixels renders them, any other path is transparent. The
// "PNG" is the PNG signature followed by the raw pixel bytes, enough to tell images apart.
class FakeIconSource : public IconSource {
 public:
  std::vector<std::uint8_t> FileIconPixels(const std::string& path) override;
  std::string EncodePng(const std::vector<std::uint8_t>& bgra, int width, int height) override;
  // Sound when it is exactly what EncodePng makes of kIconSide × kIconSide pixels.
  std::optional<std::vector<std::uint8_t>> DecodePng(std::string_view png) override;

  void SetIcon(const std::string& path, std::vector<std::uint8_t> bgra);
  int Extractions() const;

 private:
  mutable std::mutex mutex_;
  std::map<std::string, std::vector<std::uint8_t>> icons_;
  int extractions_ = 0;
};

}  // namespace velquo
