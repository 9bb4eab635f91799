#pragma once

#include <QHash>
#include <QPixmap>
#include <QString>
#include <string>

namespace velquo {

class IconCache;

// The 18 × 18 icons of first attachments shown on the cards. Within one fill each file type is
// looked up in the icon cache and decoded once.
class CardIcons {
 public:
  static constexpr int kSide = 18;

  explicit CardIcons(IconCache* cache) : cache_(cache) {}

  // A new fill looks at the cache again (it may have been cleared meanwhile).
  void BeginFill() { decoded_.clear(); }
  // Null when the icon cannot be had.
  QPixmap For(const std::string& path);

 private:
  IconCache* cache_;
  QHash<QString, QPixmap> decoded_;
};

}  // namespace velquo
