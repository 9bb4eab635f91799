#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "sync/pg_result.h"
#include "sync/team_records.h"

namespace velquo {

// The select lists Pull reads rows with, in the order the decoders below expect.
extern const std::string_view kTeamCategoryColumns;
extern const std::string_view kTeamPhraseColumns;

TeamCategory TeamCategoryFromRow(const PgResult& result, int row);
// False with `error` when the row's attachment list is not what the server should hold.
bool TeamPhraseFromRow(const PgResult& result, int row, TeamPhrase* phrase, std::string* error);

// A phrase's attachments as the server's JSON array, and back.
std::string TeamAttachmentsJson(const std::vector<TeamAttachment>& attachments);
bool ParseTeamAttachments(std::string_view json, std::vector<TeamAttachment>* attachments,
                          std::string* error);

// The operation that writes a row's values again, from a history row's JSON object of the
// row (`table` "category" or "phrase"); false with `error` when it does not read as one.
bool TeamOperationFromValues(std::string_view table, std::string_view json,
                             TeamOperation* operation, std::string* error);

}  // namespace velquo
