#include "sync/pull_apply.h"

#include <algorithm>

#include "common/text.h"
#include "store/phrase_store.h"
#include "store/team_outbox.h"
#include "store/team_tables.h"
#include "sync/team_row_convert.h"
#include "sync/three_way_merge.h"

namespace velquo {
namespace {

// Without waiting edits each row is taken as it is: all rows, then all bases, so that each
// statement stays prepared for the next row (a join brings 100,000 of them).
bool TakeRows(SqlRunner& sql, const std::filesystem::path& dataDir,
              const std::vector<TeamRow>& rows) {
  for (const TeamRow& row : rows) {
    if (!team_tables::WriteLocal(sql, row, LocalFileColumn(dataDir, row.file))) return false;
  }
  for (const TeamRow& row : rows) {
    if (!team_tables::SetBase(sql, row)) return false;
  }
  return true;
}

bool ApplyRow(SqlRunner& sql, const std::filesystem::path& dataDir, const TeamRow& server,
              PullOutcome& outcome) {
  const std::optional<OutboxEntry> waiting = team_outbox::LastFor(sql, server.uuid);
  if (!waiting) {
    return team_tables::WriteLocal(sql, server, LocalFileColumn(dataDir, server.file)) &&
           team_tables::SetBase(sql, server);
  }
  // A row made here has no base: the server holds it only because an earlier push of it
  // went through, so that version is the base.
  const TeamRow base = team_tables::BaseRow(sql, server.uuid).value_or(server);
  const MergeOutcome merged = MergeRows(base, waiting->row, server);
  if (merged.conflict) {
    if (!team_tables::SaveConflictCopy(sql, waiting->row)) return false;
    outcome.conflicts.push_back(waiting->row.title);
  }
  if (!team_tables::WriteLocal(sql, merged.merged, LocalFileColumn(dataDir, merged.merged.file)) ||
      !team_tables::SetBase(sql, server) || !team_outbox::DropFor(sql, server.uuid)) {
    return false;
  }
  return !merged.push || team_tables::Queue(sql, merged.merged);
}

}  // namespace

std::string RefusedPulledRow(const std::vector<TeamRow>& rows) {
  for (const TeamRow& row : rows) {
    for (const std::string* field :
         {&row.uuid, &row.category, &row.title, &row.content, &row.file}) {
      if (!IsValidUtf8(*field)) {
        return "团队库的条目 " + DropInvalidUtf8(row.uuid) + " 含有不是 UTF-8 的文字";
      }
      if (field->size() > kMaxTeamFieldBytes) {
        return "团队库的条目 " + row.uuid + " 的内容超过 " + std::to_string(kMaxTeamFieldBytes) +
               " 字节，本地库放不下";
      }
    }
  }
  return {};
}

PullOutcome ApplyPull(PhraseStore& store, const std::filesystem::path& dataDir,
                      std::vector<TeamRow> rows, std::int64_t revision, bool full) {
  PullOutcome outcome;
  outcome.error = RefusedPulledRow(rows);
  if (!outcome.error.empty()) return outcome;
  // A phrase finds its category already in place.
  std::stable_sort(rows.begin(), rows.end(), [](const TeamRow& a, const TeamRow& b) {
    return a.kind == TeamRowKind::Category && b.kind != TeamRowKind::Category;
  });
  outcome.ok = store.WithConnection(
      [&](SqlRunner& sql) {
        if (team_outbox::Waiting(sql) == 0) {
          if (!TakeRows(sql, dataDir, rows)) return false;
        } else {
          for (const TeamRow& row : rows) {
            if (!ApplyRow(sql, dataDir, row, outcome)) return false;
          }
        }
        if (full) {
          std::vector<std::string> keep;
          keep.reserve(rows.size());
          for (const TeamRow& row : rows) keep.push_back(row.uuid);
          if (!team_tables::KeepOnly(sql, keep)) return false;
        }
        return team_outbox::SetLastRev(sql, revision);
      },
      /*transaction=*/true, &outcome.error);
  if (!outcome.ok) outcome.conflicts.clear();
  return outcome;
}

}  // namespace velquo
