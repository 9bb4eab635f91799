#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "store/phrase_store.h"

namespace velquo {

// What the engine tells the desktop after every change of its state.
struct SyncStatus {
  bool online = false;
  std::int64_t offlineSince = 0;     // seconds since 1970; 0 while online
  int waiting = 0;                   // local edits not yet on the server
  int conflicts = 0;                 // phrases in the conflict category
  std::string error;                 // why it is offline, when it knows
  std::vector<std::string> notices;  // what the last exchange brought (conflicts, refusals)
};

// "在线", "离线（自 HH:MM 起）", then the waiting edits and the conflicts when there are any.
std::string StatusLine(const SyncStatus& status);
// The settings' details: the server (without its password), the role, the revision held, the
// last good exchange, the state and the last failure; empty when the library has no team.
std::string TeamDetails(PhraseStore& store, const SyncStatus& status);

// Keeps the library's team rows in step with the server on one worker thread over one
// connection: connect, pull, send the outbox and the uses; then wait for a notification, a
// local change (Wake) or the heartbeat. Any failure takes it offline; it reconnects after
// 1, 2, 4, 8, then every 10 seconds, and pulls again. Start never waits for the network.
class SyncEngine {
 public:
  struct Options {
    std::filesystem::path dataDir;
    std::chrono::milliseconds heartbeatEvery{15000};
    std::chrono::milliseconds heartbeatDeadline{5000};
    std::chrono::milliseconds firstRetry{1000};
    std::chrono::milliseconds lastRetry{10000};
  };
  // Called on the worker thread; the desktop posts it on to the UI thread.
  using StatusCallback = std::function<void(const SyncStatus&)>;

  SyncEngine(Options options, StatusCallback onStatus);
  ~SyncEngine();
  SyncEngine(const SyncEngine&) = delete;
  SyncEngine& operator=(const SyncEngine&) = delete;

  // Opens its own connection to the library (the desktop's sees the changes as made
  // elsewhere) and starts the worker; false with `error` when the library cannot be opened.
  bool Start(std::string* error);
  // Ends the worker and closes the connections.
  void Stop();
  // A local edit or use is waiting: send it now when online.
  void Wake();
  // Whether the library in `store` has joined a team (only then is there anything to sync).
  static bool Joined(PhraseStore& store);

 private:
  void Run();
  // Waits for the wake-up descriptor, the server's socket (-1: none) or `timeout`; false
  // once Stop was called. `woken` and `readable` say what ended the wait.
  bool Wait(int socket, std::chrono::milliseconds timeout, bool* woken, bool* readable);
  void Report(bool online, const std::string& error, std::vector<std::string> notices);

  Options options_;
  StatusCallback onStatus_;
  PhraseStore store_;
  int wakeFd_ = -1;
  std::atomic<bool> stop_{false};
  std::int64_t offlineSince_ = 0;
  std::thread worker_;
};

}  // namespace velquo
