/*
 * Runs the team sync loop on a worker thread and formats its status for the desktop. Start opens
 * the engine's own store connection and an eventfd; Wake bumps the eventfd from any thread, and
 * Stop sets stop_, wakes the worker and joins it. Run alternates between a reconnect path, which
 * connects, runs a full SyncAll and backs off after failures, and a connected path that drains
 * notifications, waits on the socket and eventfd, syncs on news and heartbeats when idle. Report
 * turns each change into a SyncStatus with fresh counts and hands it to onStatus_.
 */
#include "sync/sync_engine.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "store/team_outbox.h"
#include "store/team_tables.h"
#include "store/write_ahead_log.h"
#include "sync/team_session.h"

namespace velquo {
namespace {

std::int64_t Now() {
  return static_cast<std::int64_t>(std::time(nullptr));
}

// One message per title the sync reported: conflicts first, then refusals, then folded categories.
std::vector<std::string> Notices(const SessionNews& news) {
  std::vector<std::string> notices;
  for (const std::string& title : news.conflicts) {
    notices.push_back("“" + title + "”在服务器上也被修改，您的版本已存入“同步冲突”分类");
  }
  for (const std::string& title : news.refused) {
    notices.push_back("服务器拒绝了对“" + title +
                      "”的修改（没有权限），您的版本已存入“同步冲突”分类");
  }
  for (const std::string& title : news.folded) {
    notices.push_back("团队已有分类“" + title + "”，新建的同名分类已并入其中");
  }
  return notices;
}

}  // namespace

std::string StatusLine(const SyncStatus& status) {
  std::string line;
  if (status.online) {
    line = "在线";
  } else if (status.offlineSince == 0) {
    line = "连接中";
  } else {
    const std::time_t since = static_cast<std::time_t>(status.offlineSince);
    std::tm local{};
    localtime_r(&since, &local);
    char time[8];
    std::snprintf(time, sizeof time, "%02d:%02d", local.tm_hour, local.tm_min);
    line = std::string("离线（自 ") + time + " 起）";
  }
  if (status.waiting > 0) line += "，" + std::to_string(status.waiting) + " 条修改待发送";
  if (status.conflicts > 0) line += "，" + std::to_string(status.conflicts) + " 条冲突副本";
  return line;
}

std::string TeamDetails(PhraseStore& store, const SyncStatus& status) {
  const TeamState state = team_outbox::StateOf(store);
  if (!state.joined) return {};
  std::string details = "团队服务器：" + state.url + "\n角色：" + state.role + "\n本地修订号：" +
                        std::to_string(state.lastRev) + "\n状态：" + StatusLine(status);
  if (state.lastOnline > 0) {
    const std::time_t when = static_cast<std::time_t>(state.lastOnline);
    std::tm local{};
    localtime_r(&when, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
    details += std::string("\n上次同步：") + text;
  }
  // The live error wins; otherwise the status last saved in the library is shown.
  const std::string failure = status.error.empty() ? state.status : status.error;
  if (!failure.empty()) details += "\n最近的错误：" + failure;
  return details;
}

SyncEngine::SyncEngine(Options options, StatusCallback onStatus)
    : options_(std::move(options)), onStatus_(std::move(onStatus)) {}

SyncEngine::~SyncEngine() {
  Stop();
}

bool SyncEngine::Start(std::string* error) {
  if (!store_.Open(options_.dataDir, OpenMode::Write)) {
    if (error) *error = store_.StartUpError();
    return false;
  }
  // Non-blocking so Wake never stalls its caller and the read in Wait never blocks; close-on-exec
  // keeps it out of child processes.
  wakeFd_ = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (wakeFd_ < 0) {
    if (error) *error = "eventfd failed";
    return false;
  }
  stop_ = false;
  // Counts as offline from the start, until the first good sync.
  offlineSince_ = Now();
  worker_ = std::thread([this] { Run(); });
  return true;
}

void SyncEngine::Stop() {
  if (worker_.joinable()) {
    // stop_ is set before the wake so the woken Wait returns false; the descriptor is closed only
    // after join, so the worker never polls a closed one.
    stop_ = true;
    Wake();
    worker_.join();
  }
  if (wakeFd_ >= 0) {
    ::close(wakeFd_);
    wakeFd_ = -1;
  }
}

void SyncEngine::Wake() {
  if (wakeFd_ < 0) return;
  const std::uint64_t one = 1;
  // Any nonzero count wakes poll, so a write refused because the counter is full loses nothing.
  [[maybe_unused]] const ssize_t written = ::write(wakeFd_, &one, sizeof one);
}

bool SyncEngine::Joined(PhraseStore& store) {
  return team_outbox::StateOf(store).joined;
}

bool SyncEngine::Wait(int socket, std::chrono::milliseconds timeout, bool* woken, bool* readable) {
  pollfd fds[2] = {{wakeFd_, POLLIN, 0}, {socket, POLLIN, 0}};
  // With no socket only the eventfd is polled.
  const int count = ::poll(fds, socket >= 0 ? 2 : 1, static_cast<int>(timeout.count()));
  *woken = count > 0 && (fds[0].revents & POLLIN) != 0;
  *readable = count > 0 && socket >= 0 && fds[1].revents != 0;
  if (*woken) {
    std::uint64_t value = 0;
    // Reading resets the eventfd's counter to zero, so several Wakes before one wait end only that
    // one wait.
    [[maybe_unused]] const ssize_t got = ::read(wakeFd_, &value, sizeof value);
  }
  return !stop_;
}

void SyncEngine::Report(bool online, const std::string& error, std::vector<std::string> notices) {
  SyncStatus status;
  status.online = online;
  if (online) {
    offlineSince_ = 0;
  } else if (offlineSince_ == 0) {
    offlineSince_ = Now();
  }
  status.offlineSince = offlineSince_;
  status.error = error;
  status.notices = std::move(notices);
  store_.WithConnection(
      [&](SqlRunner& sql) {
        status.waiting = team_outbox::Waiting(sql);
        status.conflicts = team_tables::ConflictCopies(sql);
        // The error is written to the library only when it changed, sparing a write on every retry
        // of the same failure.
        if (!online && team_outbox::State(sql).status != error) {
          team_outbox::SetStatus(sql, error);
        }
        return true;
      },
      false);
  if (onStatus_) onStatus_(status);
}

void SyncEngine::Run() {
  // Everything the engine writes can be pulled or answered again; 100 desks taking one change
  // at once were waiting on each other's syncs. Best effort: a library that cannot keep the log
  // syncs as before. Here, not in Start: the switch may wait for another program's write.
  if (Joined(store_)) {
    store_.WithConnection(
        [](SqlRunner& sql) { return UseWriteAheadLog(sql, CommitSync::AtCheckpoint); }, false);
  }
  TeamSession session(store_, options_.dataDir);
  std::chrono::milliseconds retry = options_.firstRetry;
  std::string error;
  bool woken = false;
  bool readable = false;
  while (!stop_) {
    if (!session.IsOpen()) {
      const TeamState state = team_outbox::StateOf(store_);
      SessionNews news;
      if (!state.joined) {
        error = "本地库没有加入团队";
      } else if (session.Connect(state.url, {}, &error) && session.SyncAll(&news, &error)) {
        retry = options_.firstRetry;
        Report(true, {}, Notices(news));
        continue;
      }
      session.Close();
      Report(false, error, {});
      // Local edits still wake the wait: the status then shows them waiting.
      const auto until = std::chrono::steady_clock::now() + retry;
      while (!stop_ && std::chrono::steady_clock::now() < until) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            until - std::chrono::steady_clock::now());
        // The 1 ms floor keeps a sub-millisecond remainder, which truncates to 0, from turning
        // into a busy loop of zero-timeout polls.
        if (Wait(-1, std::max(left, std::chrono::milliseconds(1)), &woken, &readable) && woken) {
          Report(false, error, {});
        }
      }
      // With the default options the waits run 1, 2, 4, 8, then 10 seconds.
      retry = std::min(retry * 2, options_.lastRetry);
      continue;
    }
    // A notification that came while our own statements ran was read off the socket with
    // their answers: it waits in the client library, where poll never shows it.
    bool changed = false;
    bool ok = session.TakeNotifications(&changed, &error);
    // Cleared so flags from the previous pass do not count when the wait below is skipped.
    woken = readable = false;
    if (ok && !changed) {
      // Waits only when nothing is pending; a heartbeat interval with no event ends with both
      // flags false.
      if (!Wait(session.Socket(), options_.heartbeatEvery, &woken, &readable)) break;
      if (readable) ok = session.TakeNotifications(&changed, &error);
    }
    SessionNews news;
    if (ok && (changed || woken)) ok = session.SyncAll(&news, &error);
    if (ok && !changed && !readable && !woken) {
      // Edits made where nothing wakes the engine (a delete in the main window) and uses of
      // team phrases go with the heartbeat.
      const bool work = session.HasLocalWork();
      ok = session.Heartbeat(options_.heartbeatDeadline, &error) &&
           (!work || session.SyncAll(&news, &error));
      // A heartbeat that found nothing to send reports nothing, keeping idle passes quiet.
      if (ok && work) Report(true, {}, Notices(news));
    }
    if (!ok) {
      // Closing sends the next pass down the reconnect path, which syncs everything again.
      session.Close();
      Report(false, error, Notices(news));
      continue;
    }
    if (changed || readable || woken) Report(true, {}, Notices(news));
  }
  session.Close();
}

}  // namespace velquo
