#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "platform/icon_source.h"

namespace velquo {

// One PNG per file type in the folder `icon` of the data directory, so that a list fill reads
// a small file instead of asking the desktop for every row. Entries are made on the first miss
// and never replaced, unless damaged. Safe to use from several threads.
class IconCache {
 public:
  IconCache(std::filesystem::path dataDir, IconSource& source);

  const std::filesystem::path& Folder() const { return folder_; }

  // The extension of `fileName`, dot included ("" without one); for a ".exe" program its name
  // without the extension, so every program keeps its own icon.
  static std::string CacheKey(std::string_view fileName);
  // Folder + key + ".png".
  std::filesystem::path CacheFile(std::string_view fileName) const;

  // The cached PNG for `fileName`'s type; empty on a miss, and for an entry that is no sound
  // kIconSide square PNG.
  std::string CachedIcon(std::string_view fileName) const;
  // The desktop's icon for the file at `path` as a 32 × 32 ICO image.
  std::string ExtractFileIcon(const std::string& path);
  // Stores `icon` (ICO from ExtractFileIcon, or PNG) as the PNG for `fileName`'s type unless
  // a sound entry exists already. Failures leave no entry; the next lookup misses again.
  void StoreIcon(std::string_view fileName, std::string_view icon);
  // The icon to show for the file at `path`: the cached PNG, or on a miss a fresh ICO image,
  // which is cached for next time.
  std::string IconFor(const std::string& path);

 private:
  std::string ToPng(std::string_view icon);

  std::filesystem::path folder_;
  IconSource& source_;
};

}  // namespace velquo
