// Writes the disk refuses (full, read-only) leave the file as it was and say so: the caller
// gets a failure and the agent an error notice naming what was not stored.
#include <gtest/gtest.h>

#include <functional>

#include "platform/fake/fake_shell.h"
#include "store/phrase_store.h"
#include "support/file_bytes.h"
#include "support/refused_writes.h"
#include "support/temp_dir.h"

namespace velquo::testing {
namespace {

struct RefusedWrite {
  const char* name;
  std::string_view notice;
  // True when the store says it wrote; `appId` names a registered application.
  std::function<bool(PhraseStore&, int appId)> write;
};

const RefusedWrite kWrites[] = {
    {"AddCategory", "保存失败，分类未添加：",
     [](PhraseStore& s, int) { return s.AddCategory("新分类") != 0; }},
    {"RenameCategory", "保存失败，分类未改名：",
     [](PhraseStore& s, int) { return s.RenameCategory(1, "改名"); }},
    {"DeleteCategory", "保存失败，分类未删除：",
     [](PhraseStore& s, int) { return s.DeleteCategory(1, 2); }},
    {"DeletePhrase", "保存失败，短语未删除：",
     [](PhraseStore& s, int) { return s.DeletePhrase(1); }},
    {"AddTargetApp", "保存失败，应用未添加：",
     [](PhraseStore& s, int) { return s.AddTargetApp("QQ.exe", "/opt/qq/QQ.exe", "未设置") != 0; }},
    {"SetTargetAppCmd", "保存失败，后置操作未保存：",
     [](PhraseStore& s, int app) { return s.SetTargetAppCmd(app, "Ctrl键 + 回车键"); }},
    {"SetTargetAppFollow", "保存失败，窗口吸附未更改：",
     [](PhraseStore& s, int app) { return s.SetTargetAppFollow(app, true); }},
    {"SetTargetAppProfile", "保存失败，粘贴方式未保存：",
     [](PhraseStore& s, int app) { return s.SetTargetAppProfile(app, "browser"); }},
    {"DeleteTargetApp", "保存失败，应用记录未删除：",
     [](PhraseStore& s, int app) { return s.DeleteTargetApp(app); }},
};

TEST(RefusedWrite, FailsLeavesFileAndListsAsTheyWereAndTellsTheAgent) {
  for (const RefusedWrite& c : kWrites) {
    for (bool full : {true, false}) {
      SCOPED_TRACE(std::string(c.name) + (full ? ", full disk" : ", read-only data directory"));
      TempDir dir;
      PhraseStore store;
      ASSERT_TRUE(store.StartUp(dir.path()));
      const int app = store.AddTargetApp("WeChat.exe", "/opt/wechat/WeChat.exe", "未设置");
      FakeShell shell;
      store.ReportFailuresTo(&shell);
      const std::string bytes = ReadFile(dir.path() / PhraseStore::kFileName);
      const PhraseCache cache = store.Cache();

      bool stored = true;
      WhileDiskRefuses(full, dir.path(), [&] { stored = c.write(store, app); });

      EXPECT_FALSE(stored);
      EXPECT_EQ(ReadFile(dir.path() / PhraseStore::kFileName), bytes);
      EXPECT_EQ(store.Categories(), cache.categories);
      EXPECT_EQ(store.Phrases(), cache.phrases);
      EXPECT_EQ(store.TargetApps(), cache.targetApps);
      ASSERT_EQ(shell.Toasts().size(), 1u);
      EXPECT_EQ(shell.Toasts()[0].kind, notice::kError);
      EXPECT_TRUE(shell.Toasts()[0].text.starts_with(std::string(c.notice) + "错误信息："))
          << shell.Toasts()[0].text;

      // Nothing is left half-done: once the disk takes writes again, the same write goes through.
      EXPECT_TRUE(c.write(store, app));
      EXPECT_EQ(shell.Toasts().size(), 1u);
    }
  }
}

}  // namespace
}  // namespace velquo::testing
