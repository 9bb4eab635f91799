// Another program in the middle of a write when the store begins its own (the desktop saving a
// phrase while the command line imports): the store waits for it instead of failing, and both
// writes are kept.

#include <chrono>
#include <future>

#include "store_fixture.h"

namespace velquo {
namespace {

using testing::RawDb;
using testing::StoreTest;
using ConcurrentWritersTest = StoreTest;

TEST_F(ConcurrentWritersTest, AnImportWaitsForAWriteInProgressAndBothAreKept) {
  for (const ImportMode mode : {ImportMode::Append, ImportMode::Replace}) {
    RawDb other(DataFile());
    other.Exec("BEGIN IMMEDIATE");
    other.Exec("insert into huashu(title,content,class) values('另一边','写了一半',1)");
    std::string error;
    std::future<bool> import = std::async(std::launch::async, [&] {
      return store().ImportLibrary({{"导入的分类", "导入的", "内容", ""}}, mode, &error);
    });
    // Still waiting while the other write goes on (the busy timeout is far longer).
    EXPECT_EQ(import.wait_for(std::chrono::milliseconds(200)), std::future_status::timeout);
    other.Exec("COMMIT");
    ASSERT_TRUE(import.get()) << error;
    EXPECT_EQ(other.Value("select count(*) from huashu where title='导入的'"), "1");
    // Replace empties the library inside its own transaction, after the other write.
    EXPECT_EQ(other.Value("select count(*) from huashu where title='另一边'"),
              mode == ImportMode::Append ? "1" : "0");
    other.Exec("delete from huashu where title='导入的'");
  }
}

}  // namespace
}  // namespace velquo
