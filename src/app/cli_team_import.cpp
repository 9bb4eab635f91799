/*
 * Imports a phrase workbook into a team category as one server change. RunTeamImportCommand reads
 * the whole workbook first, then brings the joined library up to date through a TeamSession. It
 * finds the category or plans its creation, uploads each row's attached files and builds one
 * operation per row. It pushes all operations in a single batch and then pulls, so the local
 * library shows the new revision. Each phrase gets a fresh uuid, so an import adds phrases and
 * never replaces existing ones.
 */
#include <fstream>
#include <nlohmann/json.hpp>
#include <ostream>
#include <sstream>

#include "app/cli_commands.h"
#include "app/cli_team.h"
#include "common/uuid.h"
#include "content/markup.h"
#include "exchange/workbook/workbook_import.h"
#include "store/phrase_store.h"
#include "store/sql_runner.h"
#include "store/team_outbox.h"
#include "sync/team_session.h"

namespace velquo {
namespace {

// The uuid of the team category titled `title`; empty when the team has none.
std::string TeamCategoryUuid(PhraseStore& store, const std::string& title) {
  std::string uuid;
  store.WithConnection(
      [&](SqlRunner& sql) {
        // Categories without a uuid are skipped. When several team categories share the title, the
        // one with the lowest id is taken.
        ResultCursor cursor = sql.Query(
            "select uuid from class where uuid is not null and title = ? order by id", {title});
        if (cursor.Next()) uuid = cursor.TextColumn("uuid");
        return true;
      },
      false);
  return uuid;
}

// Stores a row's files on the server; false with the file named in `error`.
bool UploadFiles(TeamServer& server, std::string_view fileColumn,
                 std::vector<TeamAttachment>* attachments, std::string* error) {
  // One upload per path in the row's file column. Only the path's file name is sent, not its
  // directories.
  for (const std::string& path : ParseFileColumn(fileColumn)) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // A file that cannot be opened leaves `in` false, so a missing or unreadable file stops the
    // import here.
    if (!in || in.bad()) {
      *error = "cannot read the attached file " + path;
      return false;
    }
    const std::string name = std::filesystem::path(path).filename().string();
    const TeamAttachmentUpload upload = server.UploadAttachment(name, bytes.str());
    if (!upload.ok) {
      *error = "the attached file " + path + " was not stored: " + upload.error;
      return false;
    }
    // Attachments keep the order of the file column.
    attachments->push_back(upload.attachment);
  }
  return true;
}

}  // namespace

int RunTeamImportCommand(CliContext& context, const std::string& file) {
  WorkbookRows rows;
  std::string error;
  // The workbook is read before any connection, so a bad file leaves both the server and the
  // library untouched.
  if (!ReadPhraseWorkbook(file, &rows, &error)) {
    return CommandFailed(context, "import failed, nothing changed: " + error);
  }
  const TeamState state = team_outbox::StateOf(context.store);
  if (!state.joined) {
    return CommandFailed(context, "this library has not joined a team (velquo team join URL)");
  }
  TeamSession session(context.store, context.dataDir);
  // Up to date first: the category is found among the team's current ones.
  SessionNews news;
  // SyncAll brings the team's current categories into the local store, where TeamCategoryUuid then
  // looks the title up.
  if (!session.Connect(state.url, {}, &error) || !session.SyncAll(&news, &error)) {
    return CommandFailed(context, "import failed, nothing changed: " + error);
  }
  std::vector<TeamOperation> operations;
  // at() throws when "team" is absent, so this function must only be reached with --team given.
  std::string category = TeamCategoryUuid(context.store, context.teamOptions.at("team"));
  if (category.empty()) {
    TeamOperation create;
    create.opId = NewUuid();
    create.kind = TeamOperation::Kind::UpsertCategory;
    // The new uuid goes both into the operation and into `category`, so every row below points at
    // the category created in the same batch, ahead of them in the list.
    create.category.uuid = category = NewUuid();
    create.category.title = context.teamOptions.at("team");
    operations.push_back(std::move(create));
  }
  for (const WorkbookRow& row : rows.rows) {
    TeamOperation add;
    add.opId = NewUuid();
    add.kind = TeamOperation::Kind::UpsertPhrase;
    add.phrase.uuid = NewUuid();
    add.phrase.categoryUuid = category;
    add.phrase.title = row.title;
    add.phrase.content = row.content;
    if (!UploadFiles(*session.Server(), row.file, &add.phrase.attachments, &error)) {
      return CommandFailed(context, "import failed, nothing changed: " + error);
    }
    operations.push_back(std::move(add));
  }
  // One transaction and one revision on the server: every row or none.
  const TeamPushAnswer answer = session.Server()->PushBatch(operations);
  if (answer.status != TeamPushAnswer::Status::Applied) {
    return CommandFailed(context, "import failed, nothing changed: " + answer.reason);
  }
  // By this point the server has stored the rows, so a failed pull reports the revision instead of
  // "nothing changed".
  if (!session.Pull(&news, &error)) {
    return CommandFailed(context, "imported on the server at revision " +
                                      std::to_string(answer.revision) +
                                      ", but this library is not updated yet: " + error);
  }
  // The count is of imported rows; skipped workbook rows appear only in the JSON.
  const std::size_t count = rows.rows.size();
  if (context.json) {
    PrintJson(context.out, {{"file", file},
                            {"team", context.teamOptions.at("team")},
                            {"phrases", count},
                            {"skipped", rows.skipped},
                            {"revision", answer.revision}});
  } else {
    context.out << "imported " << count << (count == 1 ? " phrase" : " phrases") << " from " << file
                << " into team category " << context.teamOptions.at("team") << " (revision "
                << answer.revision << ")\n";
  }
  return kExitOk;
}

}  // namespace velquo
