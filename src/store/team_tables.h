#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "store/team_rows.h"

namespace velquo {

class SqlRunner;

// The team library's rows inside the local library. Team categories and phrases are rows of
// `class` and `huashu` with a uuid and the server's revision; `team_base` keeps each one as
// last pulled, `team_outbox` the local edits not yet on the server, `team_state` the joined
// team, `team_use` uses not yet counted on the server. Each call runs on a connection the
// caller holds (and, for writes, inside the caller's transaction).
namespace team_tables {

inline constexpr std::string_view kConflictCategory = "同步冲突";

// Added to libraries of every age; what exists is kept.
void Create(SqlRunner& sql);

// The member role the library last saw ("admin", "editor", "agent"), empty when not joined.
std::string Role(SqlRunner& sql);

// After a local insert or update of phrase `id`: a phrase in a team category is queued for
// the server (a new one first gets its uuid). False with `refusal` when the role may not
// change it, or a team phrase was moved into a private category; the caller rolls back.
bool AfterPhraseWrite(SqlRunner& sql, int id, std::string* refusal);
// Before phrase `id` is deleted: a team phrase's deletion is queued. False as above.
bool BeforePhraseDelete(SqlRunner& sql, int id, std::string* refusal);
// Before category `id` is renamed or deleted: team categories change only for admins, and
// the change is queued. `title` empty: deleted.
bool BeforeCategoryWrite(SqlRunner& sql, int id, std::string_view title, std::string* refusal);
// A new team category (admins only), queued for the server; its id, or 0 with `refusal`.
int AddTeamCategory(SqlRunner& sql, std::string_view title, std::string* refusal);
// Whether phrase `id` is a team phrase this member may only read (agents).
bool IsReadOnlyPhrase(SqlRunner& sql, int id);

// Queues the full new values of `row`, made on the base revision the library holds for it.
bool Queue(SqlRunner& sql, const TeamRow& row);
// A phrase or category as the library shows it now; none when there is no such team row.
std::optional<TeamRow> LocalRow(SqlRunner& sql, TeamRowKind kind, std::string_view uuid);
std::optional<TeamRow> BaseRow(SqlRunner& sql, std::string_view uuid);

// Saves `row`'s text as a private phrase in the conflict category; false when not stored.
bool SaveConflictCopy(SqlRunner& sql, const TeamRow& row);
// The number of phrases in the conflict category.
int ConflictCopies(SqlRunner& sql);

// Makes the library show `row` as the server has it: a deleted row (or a phrase whose
// category the library lacks) is removed, any other is inserted or updated by uuid.
// `localFile` is the phrase's `file` column (its attachments as cached files).
bool WriteLocal(SqlRunner& sql, const TeamRow& row, std::string_view localFile);
// Keeps `row` as the base of later merges.
bool SetBase(SqlRunner& sql, const TeamRow& row);
// Removes every team row and base whose uuid is not in `keep`, except rows with edits waiting.
bool KeepOnly(SqlRunner& sql, const std::vector<std::string>& keep);

}  // namespace team_tables
}  // namespace velquo
