/*
 * Turns an attachment path into a card icon. Decoded pixmaps are kept under the cache key of the
 * file name, so files sharing a key are decoded once per fill.
 */
#include "ui/main_window/card_icons.h"

#include "content/icon_cache.h"
#include "content/path_parts.h"
#include "ui/toolkit/image_loader.h"

namespace velquo {

QPixmap CardIcons::For(const std::string& path) {
  if (!cache_ || path.empty()) return {};
  const QString key = QString::fromStdString(IconCache::CacheKey(FileNamePart(path)));
  if (auto found = decoded_.constFind(key); found != decoded_.constEnd()) return *found;
  const QPixmap icon = ImageFromBytes(cache_->IconFor(path), QSize(kSide, kSide));
  decoded_.insert(key, icon);
  return icon;
}

}  // namespace velquo
