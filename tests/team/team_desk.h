#pragma once

#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "store/phrase_store.h"
#include "store/team_outbox.h"
#include "support/temp_dir.h"
#include "sync/sync_engine.h"
#include "sync/team_session.h"

namespace velquo::testing {

// One desktop's library joined to a team at `url`, with the desktop's own store and, when
// started, a sync engine beside it.
class TeamDesk {
 public:
  explicit TeamDesk(const std::string& url);
  ~TeamDesk();

  const std::filesystem::path& dir() const { return dir_.path(); }
  PhraseStore& store() { return store_; }
  // The first column of a query's rows, or of its first row, read on the desktop's connection.
  std::vector<std::string> Values(const std::string& sql);
  std::string Value(const std::string& sql);

  // One exchange now, as `velquo team sync` does; false with the reason in `error`.
  bool Sync(std::string* error = nullptr, SessionNews* news = nullptr);

  void StartEngine();
  void StopEngine();
  // Tells the engine a local edit waits, as the desktop does after saving.
  void Wake();
  SyncStatus LastStatus();

  TeamState State();
  int Waiting();
  // The local id of the team phrase or category `uuid`; 0 when the library has none.
  int PhraseId(const std::string& uuid);
  int CategoryId(const std::string& uuid);
  // "title|content" of a team phrase; empty when the library lacks it.
  std::string PhraseText(const std::string& uuid);
  // "title|content" of each conflict copy.
  std::vector<std::string> ConflictCopies();

 private:
  int LocalId(const std::string& table, const std::string& uuid);

  TempDir dir_;
  std::string url_;
  PhraseStore store_;
  std::unique_ptr<SyncEngine> engine_;
  std::mutex statusMutex_;
  SyncStatus status_;
};

}  // namespace velquo::testing
