#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace velquo {

// The largest text a team row may bring into the library; a pulled row beyond it is refused
// whole rather than cut.
inline constexpr std::size_t kMaxTeamFieldBytes = std::size_t{1} << 20;

enum class TeamRowKind { Category, Phrase };

// One team category or phrase as the server and the library both know it. A category leaves
// `category`, `content` and `file` empty. Deleting sets `deleted`; the row stays as a tombstone.
struct TeamRow {
  TeamRowKind kind = TeamRowKind::Phrase;
  std::string uuid;
  std::string category;  // a phrase's category uuid
  std::string title;
  std::string content;
  std::string file;
  bool deleted = false;
  std::int64_t rev = 0;  // the server's revision of this version; 0 before it reached the server

  // Equal content: the revision says where a version came from, not what it holds.
  bool SameValues(const TeamRow& other) const {
    return kind == other.kind && uuid == other.uuid && category == other.category &&
           title == other.title && content == other.content && file == other.file &&
           deleted == other.deleted;
  }
};

// A local edit waiting to reach the server: the full new values and the revision it was made on.
struct OutboxEntry {
  std::int64_t seq = 0;  // outbox order
  std::string opId;      // the server answers a replayed id with its first answer
  TeamRow row;
  std::int64_t baseRev = 0;
};

}  // namespace velquo
