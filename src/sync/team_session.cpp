/*
 * Runs one desktop's sync with the team server. Connect opens the connection, creates the
 * TeamServer the other calls use, checks membership, saves the role locally and starts listening.
 * SyncAll then pulls, pushes the local outbox and sends usage, and pulls again after its own
 * edits. Pull downloads attachments before it applies the rows. Push saves each server answer
 * locally before sending the next edit. TakeNotifications and Heartbeat watch the open connection
 * between syncs. Each local write goes through Local, which runs inside a store transaction.
 */
#include "sync/team_session.h"

#include <poll.h>

#include <charconv>
#include <ctime>
#include <fstream>
#include <iterator>
#include <sstream>

#include "store/phrase_store.h"
#include "store/team_outbox.h"
#include "sync/pg_url.h"
#include "sync/pull_apply.h"
#include "sync/sha256.h"
#include "sync/team_row_convert.h"

namespace velquo {
namespace {

bool Fail(std::string* error, std::string reason) {
  if (error) *error = std::move(reason);
  return false;
}

// The file's bytes match `sha256`; false when it is missing or unreadable.
bool CachedCopyMatches(const std::filesystem::path& path, const std::string& sha256) {
  // The whole file is read into memory and hashed. A read failure counts as no match, so the file
  // is downloaded again.
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return !in.bad() && Sha256Hex(bytes.view()) == sha256;
}

bool WriteCachedCopy(const std::filesystem::path& path, const std::string& bytes) {
  std::error_code ec;
  // A failure to create the directory is not checked here; it shows up when the write below fails.
  std::filesystem::create_directories(path.parent_path(), ec);
  // The bytes go first to a sibling name, so "a.pdf" is written as "a.pdf.part". The digest check
  // at the final path never sees a half-written file.
  const std::filesystem::path partial = path.string() + ".part";
  {
    std::ofstream out(partial, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) return false;
  }
  // Under its final name only once whole.
  std::filesystem::rename(partial, path, ec);
  return !ec;
}

}  // namespace

TeamSession::TeamSession(PhraseStore& store, std::filesystem::path dataDir)
    : store_(store), dataDir_(std::move(dataDir)) {}

bool TeamSession::Local(const std::function<bool(SqlRunner&)>& work, std::string* error) {
  std::string failure;
  // The work runs in a transaction, and its failure message is prefixed with the local-store error
  // text.
  if (store_.WithConnection(work, /*transaction=*/true, &failure)) return true;
  return Fail(error, "本地库写入失败：" + failure);
}

bool TeamSession::Connect(const std::string& url, const std::string& password, std::string* error) {
  // An earlier connection and its server object are dropped first, so Connect can be called again
  // to reconnect.
  Close();
  PgError pgError;
  if (!pg_.Open(url, &pgError, password)) {
    // RedactedPgUrl is applied to the URL before it goes into the message.
    return Fail(error, "无法连接团队服务器 " + RedactedPgUrl(url) + "：" + pgError.message);
  }
  server_ = std::make_unique<TeamServer>(pg_);
  const TeamCheck check = server_->Check();
  if (!check.ok) return Fail(error, "团队服务器不可用：" + check.error.message);
  if (check.role == TeamRole::None) {
    return Fail(error, "登录名 " + pg_.User() + " 不是这个团队的成员");
  }
  // The role is saved locally before listening starts; a local failure ends Connect with that
  // error.
  if (!Local([&](SqlRunner& sql) { return team_outbox::SetRole(sql, TeamRoleName(check.role)); },
             error)) {
    return false;
  }
  // Listening before the pull: a change committed in between is announced, not missed.
  if (!server_->Listen(&pgError)) return Fail(error, "无法订阅团队更新：" + pgError.message);
  return true;
}

void TeamSession::Close() {
  server_.reset();
  pg_.Close();
}

bool TeamSession::CacheAttachments(const std::vector<TeamPhrase>& phrases, std::string* error) {
  for (const TeamPhrase& phrase : phrases) {
    // Deleted phrases need no files, so their attachments are never fetched.
    if (phrase.stamp.deleted) continue;
    for (const TeamAttachment& attachment : phrase.attachments) {
      const std::filesystem::path path = CachedAttachmentPath(dataDir_, attachment);
      // A cached copy whose digest matches is kept, so an unchanged attachment is downloaded only
      // once.
      if (CachedCopyMatches(path, attachment.sha256)) continue;
      const TeamAttachmentBytes fetched = server_->FetchAttachment(attachment.sha256);
      if (!fetched.ok)
        return Fail(error, "附件 " + attachment.name + " 下载失败：" + fetched.error);
      if (Sha256Hex(fetched.bytes) != attachment.sha256) {
        return Fail(error, "附件 " + attachment.name + " 的内容与其 SHA-256 不符，未收下");
      }
      if (!WriteCachedCopy(path, fetched.bytes)) {
        return Fail(error, "附件无法存入数据目录：" + path.string());
      }
    }
  }
  return true;
}

bool TeamSession::Pull(SessionNews* news, std::string* error) {
  const std::int64_t since = team_outbox::StateOf(store_).lastRev;
  TeamPull pull = server_->Pull(since);
  if (!pull.ok) return Fail(error, "拉取团队库失败：" + pull.error.message);
  // Nothing new means no full pull, no rows and an unchanged revision. In that case nothing is
  // written locally at all.
  if (!pull.full && pull.categories.empty() && pull.phrases.empty() && pull.revision == since) {
    return true;
  }
  // Attachments are cached before any row is applied. A failed download returns before ApplyPull,
  // so no row lands without its files.
  if (!CacheAttachments(pull.phrases, error)) return false;
  std::vector<TeamRow> rows;
  rows.reserve(pull.categories.size() + pull.phrases.size());
  for (const TeamCategory& category : pull.categories) rows.push_back(RowFromServer(category));
  for (const TeamPhrase& phrase : pull.phrases) rows.push_back(RowFromServer(phrase));
  // The count is taken before `rows` is moved into ApplyPull.
  const std::size_t count = rows.size();
  const PullOutcome outcome =
      ApplyPull(store_, dataDir_, std::move(rows), pull.revision, pull.full);
  if (!outcome.ok) return Fail(error, outcome.error);
  if (news) {
    news->pulled += static_cast<int>(count);
    news->conflicts.insert(news->conflicts.end(), outcome.conflicts.begin(),
                           outcome.conflicts.end());
  }
  return true;
}

bool TeamSession::Push(bool oneBatch, SessionNews* news, std::string* error) {
  std::optional<std::vector<OutboxEntry>> entries;
  std::vector<std::string> folded;
  // Duplicate categories are folded and the outbox is read in one local transaction, so the
  // entries sent are the ones after folding.
  if (!Local(
          [&](SqlRunner& sql) {
            if (!team_outbox::FoldDuplicateCategories(sql, &folded)) return false;
            entries = team_outbox::Entries(sql);
            return entries.has_value();
          },
          error)) {
    return false;
  }
  if (news) news->folded.insert(news->folded.end(), folded.begin(), folded.end());
  const auto localFile = [&](const TeamRow& row) { return LocalFileColumn(dataDir_, row.file); };
  // Each answer is recorded before the next edit goes: a replayed op id gets the first answer,
  // so an edit is never stored twice even when the record is lost to a crash.
  const auto record = [&](const OutboxEntry& entry, const TeamPushAnswer& answer) {
    // A Failed answer stops the push, and the entries after it stay in the outbox for the next
    // try.
    if (answer.status == TeamPushAnswer::Status::Failed) {
      return Fail(error, "发送修改失败：" + answer.reason);
    }
    const bool applied = answer.status == TeamPushAnswer::Status::Applied;
    if (news) {
      if (applied) ++news->pushed;
      // Refused deletions are not listed; only refused edits are reported by their title.
      if (!applied && !entry.row.deleted) news->refused.push_back(entry.row.title);
    }
    return Local(
        [&](SqlRunner& sql) {
          return applied ? team_outbox::Applied(sql, entry, answer.revision)
                         : team_outbox::Refused(sql, entry, localFile);
        },
        error);
  };
  // A single PushBatch answer applies to every entry: either all are recorded as applied at one
  // revision, or all are refused together.
  if (oneBatch && !entries->empty()) {
    std::vector<TeamOperation> operations;
    for (const OutboxEntry& entry : *entries) operations.push_back(OperationFor(entry));
    const TeamPushAnswer answer = server_->PushBatch(operations);
    for (const OutboxEntry& entry : *entries) {
      if (!record(entry, answer)) return false;
    }
    return true;
  }
  for (const OutboxEntry& entry : *entries) {
    if (!record(entry, server_->Push(OperationFor(entry)))) return false;
  }
  return true;
}

bool TeamSession::SendUses(std::string* error) {
  // TakeUseBatch runs in a local transaction; an empty result means there is nothing to send.
  std::optional<TeamUseBatch> batch;
  if (!Local(
          [&](SqlRunner& sql) {
            batch = team_outbox::TakeUseBatch(sql);
            return true;
          },
          error)) {
    return false;
  }
  if (!batch) return true;
  std::vector<TeamUsage> uses;
  for (const TeamUseBatch::Use& use : batch->uses) uses.push_back({use.uuid, use.day, use.count});
  std::string failure;
  if (!server_->RecordUsage(batch->id, uses, &failure)) {
    return Fail(error, "发送使用次数失败：" + failure);
  }
  // The batch is dropped only after the server accepted it. If this drop fails, the next send
  // reuses the same id and the server adds nothing.
  return Local([&](SqlRunner& sql) { return team_outbox::DropUseBatch(sql, batch->id); }, error);
}

bool TeamSession::SyncAll(SessionNews* news, std::string* error) {
  SessionNews local;
  // Without a caller's `news`, a local one is used so the push count below still works.
  SessionNews& seen = news ? *news : local;
  const int pushedBefore = seen.pushed;
  if (!Pull(&seen, error)) return false;
  // Usage is sent only after the push succeeded, and both are skipped when the outbox reports no
  // work.
  if (HasLocalWork() && (!Push(false, &seen, error) || !SendUses(error))) return false;
  // Our own changes come back as the newest revisions: the library then holds the server's.
  if (seen.pushed > pushedBefore && !Pull(&seen, error)) return false;
  // Written when it changed, or once a minute: every write makes the desktop reload its lists.
  return Local(
      [](SqlRunner& sql) {
        const TeamState state = team_outbox::State(sql);
        // With the last online write 30 s ago, nothing is written; after 60 s or more the time is
        // stored again. The status is cleared only when it is not already empty.
        const auto now = static_cast<std::int64_t>(std::time(nullptr));
        return (now - state.lastOnline < 60 || team_outbox::SetOnline(sql, now)) &&
               (state.status.empty() || team_outbox::SetStatus(sql, ""));
      },
      error);
}

bool TeamSession::HasLocalWork() {
  // Unknown counts as work: sending it then says what is wrong with the library.
  bool work = true;
  // The store's own result is ignored; if the read does not run, `work` stays true.
  store_.WithConnection(
      [&](SqlRunner& sql) {
        work = team_outbox::HasWork(sql);
        return true;
      },
      false);
  return work;
}

bool TeamSession::TakeNotifications(bool* changed, std::string* error) {
  *changed = false;
  PgError pgError;
  // New input must be read from the socket before notifications can be drained from the
  // connection.
  if (!pg_.ConsumeInput(&pgError)) return Fail(error, "与团队服务器的连接断开：" + pgError.message);
  const std::vector<PgNotification> notifications = pg_.DrainNotifications();
  if (notifications.empty()) return true;
  const std::int64_t known = team_outbox::StateOf(store_).lastRev;
  for (const PgNotification& notification : notifications) {
    std::int64_t revision = 0;
    const std::string& payload = notification.payload;
    // from_chars leaves `revision` at 0 when the payload does not parse.
    std::from_chars(payload.data(), payload.data() + payload.size(), revision);
    // A payload that does not parse still means something changed.
    if (revision == 0 || revision > known) *changed = true;
  }
  return true;
}

bool TeamSession::Heartbeat(std::chrono::milliseconds deadline, std::string* error) {
  PgError pgError;
  // The query is sent without waiting, so the wait below can be bounded by `deadline`.
  if (!pg_.Send("select 1", {}, &pgError)) {
    return Fail(error, "与团队服务器的连接断开：" + pgError.message);
  }
  const auto until = std::chrono::steady_clock::now() + deadline;
  // The time left is worked out again on each pass, so a poll that wakes early never extends the
  // deadline.
  while (!pg_.AnswerReady()) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        until - std::chrono::steady_clock::now());
    if (left.count() <= 0) return Fail(error, "团队服务器没有应答");
    pollfd socket{pg_.Socket(), POLLIN, 0};
    ::poll(&socket, 1, static_cast<int>(left.count()));
  }
  // Finish collects the answer to "select 1"; an error here counts as a lost connection.
  const PgResult answer = pg_.Finish();
  if (!answer.ok()) return Fail(error, "与团队服务器的连接断开：" + answer.error().message);
  return true;
}

}  // namespace velquo
