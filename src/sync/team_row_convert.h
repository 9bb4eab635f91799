#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "store/team_rows.h"
#include "sync/team_records.h"

namespace velquo {

// The library keeps a team phrase's attachments as one text, a line per file:
// "SHA256 SIZE NAME". Equal lists give equal texts, so the merge compares them as one field.
std::string AttachmentsText(const std::vector<TeamAttachment>& attachments);
std::vector<TeamAttachment> ParseAttachmentsText(std::string_view text);

TeamRow RowFromServer(const TeamCategory& category);
TeamRow RowFromServer(const TeamPhrase& phrase);
// The server's operation for a waiting edit.
TeamOperation OperationFor(const OutboxEntry& entry);

// Where the data directory caches an attachment, and the phrase's `file` column that
// delivers the cached copies like the agent's own files.
std::filesystem::path CachedAttachmentPath(const std::filesystem::path& dataDir,
                                           const TeamAttachment& attachment);
std::string LocalFileColumn(const std::filesystem::path& dataDir, std::string_view attachmentsText);

}  // namespace velquo
