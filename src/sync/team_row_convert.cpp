/*
 * Converts between the server's team records and the local store's TeamRow and outbox entries.
 * RowFromServer turns pulled categories and phrases into rows, keeping the deleted flag and
 * revision but not the author or time. A phrase's attachment list is flattened into the line text
 * kept in the row's file column. OperationFor goes the other way, rebuilding a push operation from
 * a waiting outbox entry and parsing that text back. CachedAttachmentPath and LocalFileColumn map
 * the same text to files under the data directory's team_files folder.
 */
#include "sync/team_row_convert.h"

#include <charconv>

#include "common/text.h"
#include "content/markup.h"

namespace velquo {
namespace {

// A name from the server never leaves the cache folder.
std::string PlainName(std::string_view name) {
  // find_last_of gives npos when there is no separator, and npos + 1 wraps to 0, so the whole name
  // is kept. For example, "a/b.txt" gives "b.txt", and "dir/" gives "", which falls back to
  // "file".
  std::string plain(name.substr(name.find_last_of("/\\") + 1));
  if (plain.empty() || plain == "." || plain == "..") return "file";
  return plain;
}

}  // namespace

std::string AttachmentsText(const std::vector<TeamAttachment>& attachments) {
  std::string text;
  for (const TeamAttachment& attachment : attachments) {
    // A name may keep spaces, because the parser takes everything after the second space as the
    // name.
    text += attachment.sha256 + ' ' + std::to_string(attachment.size) + ' ' +
            PlainName(attachment.name) + '\n';
  }
  return text;
}

std::vector<TeamAttachment> ParseAttachmentsText(std::string_view text) {
  std::vector<TeamAttachment> attachments;
  for (const std::string& line : SplitSkipEmpty(text, "\n")) {
    const std::size_t first = line.find(' ');
    // A line with fewer than two spaces is skipped. In "ab 12 my file.txt", first is 2 and second
    // is 5, which gives size 12 and name "my file.txt".
    const std::size_t second = first == std::string::npos ? first : line.find(' ', first + 1);
    if (second == std::string::npos) continue;
    TeamAttachment attachment;
    attachment.sha256 = line.substr(0, first);
    // A size field with no leading digits leaves size at 0, since from_chars writes nothing on
    // failure.
    std::from_chars(line.data() + first + 1, line.data() + second, attachment.size);
    attachment.name = line.substr(second + 1);
    attachments.push_back(std::move(attachment));
  }
  return attachments;
}

TeamRow RowFromServer(const TeamCategory& category) {
  TeamRow row;
  row.kind = TeamRowKind::Category;
  row.uuid = category.uuid;
  row.title = category.title;
  row.deleted = category.stamp.deleted;
  row.rev = category.stamp.revision;
  return row;
}

TeamRow RowFromServer(const TeamPhrase& phrase) {
  TeamRow row;
  row.kind = TeamRowKind::Phrase;
  row.uuid = phrase.uuid;
  row.category = phrase.categoryUuid;
  row.title = phrase.title;
  row.content = phrase.content;
  row.file = AttachmentsText(phrase.attachments);
  row.deleted = phrase.stamp.deleted;
  row.rev = phrase.stamp.revision;
  return row;
}

TeamOperation OperationFor(const OutboxEntry& entry) {
  TeamOperation operation;
  operation.opId = entry.opId;
  operation.baseRevision = entry.baseRev;
  const TeamRow& row = entry.row;
  // The row's deleted flag alone chooses a Delete kind over an Upsert; the title and the other
  // fields are copied either way.
  if (row.kind == TeamRowKind::Category) {
    operation.kind =
        row.deleted ? TeamOperation::Kind::DeleteCategory : TeamOperation::Kind::UpsertCategory;
    operation.category.uuid = row.uuid;
    operation.category.title = row.title;
  } else {
    operation.kind =
        row.deleted ? TeamOperation::Kind::DeletePhrase : TeamOperation::Kind::UpsertPhrase;
    operation.phrase.uuid = row.uuid;
    operation.phrase.categoryUuid = row.category;
    operation.phrase.title = row.title;
    operation.phrase.content = row.content;
    operation.phrase.attachments = ParseAttachmentsText(row.file);
  }
  return operation;
}

std::filesystem::path CachedAttachmentPath(const std::filesystem::path& dataDir,
                                           const TeamAttachment& attachment) {
  // Both parts go through PlainName, so a sha256 or name that holds separators, is "..", or is
  // empty still lands one folder below dataDir/team_files. An empty sha256 and an empty name give
  // team_files/file/file.
  return dataDir / "team_files" / PlainName(attachment.sha256) / PlainName(attachment.name);
}

std::string LocalFileColumn(const std::filesystem::path& dataDir,
                            std::string_view attachmentsText) {
  std::vector<std::string> paths;
  // Each listed attachment is mapped to its cache path whether or not that file has been fetched
  // yet.
  for (const TeamAttachment& attachment : ParseAttachmentsText(attachmentsText)) {
    paths.push_back(CachedAttachmentPath(dataDir, attachment).string());
  }
  return BuildFileColumn(paths);
}

}  // namespace velquo
