/*
 * Reads team rows out of query results and converts attachment lists and stored history values.
 * The select lists put the shared stamp columns last, so the decoders read each record's own
 * fields by position and read the stamp from a fixed offset. Attachments travel as a JSON array of
 * objects holding sha256, name and size. TeamAttachmentsJson writes that array, and
 * ParseTeamAttachments checks it field by field for both TeamPhraseFromRow and
 * TeamOperationFromValues. TeamOperationFromValues turns a history row's JSON back into an upsert
 * or delete that would write those values again.
 */
#include "sync/team_rows.h"

#include <nlohmann/json.hpp>

namespace velquo {

// changed_at as ISO 8601 in UTC, whatever the session's time zone and date style.
#define VELQUO_TEAM_STAMP       \
  "deleted, revision, author, " \
  "to_char(changed_at AT TIME ZONE 'UTC', 'YYYY-MM-DD\"T\"HH24:MI:SS.US\"Z\"')"

// Category columns: uuid 0, title 1, stamp 2 to 5. Phrase columns: uuid 0, category 1, title 2,
// content 3, attachments 4, stamp 5 to 8. Reordering a list means shifting the decoder indexes to
// match.
const std::string_view kTeamCategoryColumns = "uuid, title, " VELQUO_TEAM_STAMP;
const std::string_view kTeamPhraseColumns =
    "uuid, category, title, content, attachments, " VELQUO_TEAM_STAMP;

#undef VELQUO_TEAM_STAMP

namespace {

TeamStamp StampFromRow(const PgResult& result, int row, int first) {
  // Reads the four stamp columns in the macro's order: deleted, revision, author, changed_at.
  return TeamStamp{result.Bool(row, first), result.Int(row, first + 1), result.Text(row, first + 2),
                   result.Text(row, first + 3)};
}

}  // namespace

TeamCategory TeamCategoryFromRow(const PgResult& result, int row) {
  return TeamCategory{result.Text(row, 0), result.Text(row, 1), StampFromRow(result, row, 2)};
}

bool TeamPhraseFromRow(const PgResult& result, int row, TeamPhrase* phrase, std::string* error) {
  phrase->uuid = result.Text(row, 0);
  phrase->categoryUuid = result.Text(row, 1);
  phrase->title = result.Text(row, 2);
  phrase->content = result.Text(row, 3);
  phrase->stamp = StampFromRow(result, row, 5);
  // The list is cleared first because ParseTeamAttachments appends. On failure the other fields
  // are already filled, so a false result leaves a partly read phrase.
  phrase->attachments.clear();
  if (ParseTeamAttachments(result.Text(row, 4), &phrase->attachments, error)) return true;
  // The uuid goes in front of the parser's message, as in "phrase X: an attachment lacks its
  // sha256, name or size".
  if (error != nullptr) *error = "phrase " + phrase->uuid + ": " + *error;
  return false;
}

std::string TeamAttachmentsJson(const std::vector<TeamAttachment>& attachments) {
  nlohmann::json array = nlohmann::json::array();
  for (const TeamAttachment& a : attachments) {
    array.push_back({{"sha256", a.sha256}, {"name", a.name}, {"size", a.size}});
  }
  return array.dump();
}

bool ParseTeamAttachments(std::string_view json, std::vector<TeamAttachment>* attachments,
                          std::string* error) {
  // Parsing without exceptions yields a discarded value for malformed text; that value is not an
  // array, so it takes this error branch.
  const nlohmann::json array = nlohmann::json::parse(json, nullptr, false);
  if (!array.is_array()) {
    if (error != nullptr) *error = "the attachment list is not a JSON array";
    return false;
  }
  // Entries are appended as they pass, so a later bad entry returns false with the earlier ones
  // already in `attachments`. An empty array succeeds and adds nothing, and a size of 12.0 is
  // refused as not an integer.
  for (const nlohmann::json& a : array) {
    if (!a.is_object() || !a.contains("sha256") || !a["sha256"].is_string() ||
        !a.contains("name") || !a["name"].is_string() || !a.contains("size") ||
        !a["size"].is_number_integer()) {
      if (error != nullptr) *error = "an attachment lacks its sha256, name or size";
      return false;
    }
    attachments->push_back({a["sha256"].get<std::string>(), a["name"].get<std::string>(),
                            a["size"].get<std::int64_t>()});
  }
  return true;
}

bool TeamOperationFromValues(std::string_view table, std::string_view json,
                             TeamOperation* operation, std::string* error) {
  const nlohmann::json row = nlohmann::json::parse(json, nullptr, false);
  // Reads one string field; a missing key or a value of another type fails it. The && chains below
  // stop at the first such failure and leave later fields unchanged.
  const auto text = [&](const char* key, std::string* out) {
    if (!row.contains(key) || !row[key].is_string()) return false;
    *out = row[key].get<std::string>();
    return true;
  };
  bool ok = row.is_object();
  if (ok && table == "category") {
    operation->kind = TeamOperation::Kind::UpsertCategory;
    ok = text("uuid", &operation->category.uuid) && text("title", &operation->category.title);
  } else if (ok && table == "phrase") {
    operation->kind = TeamOperation::Kind::UpsertPhrase;
    TeamPhrase& p = operation->phrase;
    ok = text("uuid", &p.uuid) && text("category", &p.categoryUuid) && text("title", &p.title) &&
         text("content", &p.content) && row.contains("attachments") &&
         ParseTeamAttachments(row["attachments"].dump(), &p.attachments, error);
  } else {
    ok = false;
  }
  // A message already set, such as ParseTeamAttachments' own, is kept; only a failure without one
  // gets this text.
  if (!ok && error != nullptr && error->empty()) *error = "the stored values do not read as a row";
  // Values that carry "deleted": true turn the upsert into the matching delete. opId and
  // baseRevision are not set here.
  if (ok && row.contains("deleted") && row["deleted"] == true) {
    operation->kind = table == "category" ? TeamOperation::Kind::DeleteCategory
                                          : TeamOperation::Kind::DeletePhrase;
  }
  return ok;
}

}  // namespace velquo
