#include "sync/pg_connection.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>

#include "support/pg_cluster.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"
#include "sync/pg_transaction.h"
#include "sync/pg_url.h"

namespace velquo::testing {
namespace {

TEST(PgUrl, AddressesThatDoNotParseSayWhy) {
  const char* bad[] = {"postgresql://u:secret@[::1", "host=a port", "colour=blue", "host='unclosed",
                       "postgresql://u:secret@h/db?sslmode"};
  for (const char* url : bad) {
    std::string error;
    EXPECT_FALSE(CheckPgUrl(url, &error)) << url;
    EXPECT_NE(error.find("is not valid"), std::string::npos) << error;
    EXPECT_EQ(error.find("secret"), std::string::npos) << error;
    PgConnection pg;
    PgError why;
    EXPECT_FALSE(pg.Open(url, &why));
    EXPECT_EQ(why.message, error);
  }
  for (const char* good : {"postgresql://ada@db.example/team?sslmode=verify-full",
                           "host=/tmp port=5432 dbname=team", "postgres://h"}) {
    std::string error;
    EXPECT_TRUE(CheckPgUrl(good, &error)) << good << ": " << error;
  }
}

TEST(PgUrl, PasswordsNeverShow) {
  struct Case {
    const char* url;
    const char* shown;
  };
  const Case cases[] = {
      {"postgresql://ada:s3cret@db.example:5433/team?sslmode=verify-full",
       "postgresql://ada@db.example:5433/team?sslmode=verify-full"},
      {"postgresql://ada:p%40ss@db/team", "postgresql://ada@db/team"},
      {"postgresql://db/team?password=s3cret&sslmode=require",
       "postgresql://db/team?sslmode=require"},
      {"postgresql://db/team?password=s3cret", "postgresql://db/team"},
      {"postgresql://ada@db/team", "postgresql://ada@db/team"},
      {"host=db password=s3cret dbname=team", "dbname=team host=db"},
      {"host=db password='s3 cret' user='a b'", "user='a b' host=db"},
      {"host=db password='unclosed", "(address not shown)"},
  };
  for (const Case& c : cases) EXPECT_EQ(RedactedPgUrl(c.url), c.shown) << c.url;
}

class PgLogin : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(cluster_.ok()) << cluster_.Error();
    static const bool role = cluster_.Sql("postgres", "CREATE ROLE pat LOGIN PASSWORD 'right'");
    ASSERT_TRUE(role) << cluster_.Error();
  }
  void TearDown() override { unsetenv("PGPASSFILE"); }

  // PGPASSFILE pointing at a file with `password` for pat (libpq reads only private files).
  void PasswordFile(const std::string& password) {
    const std::string file = dir_.File("pgpass");
    std::ofstream(file) << "127.0.0.1:" << cluster_.port() << ":*:pat:" << password << "\n";
    std::filesystem::permissions(
        file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    setenv("PGPASSFILE", file.c_str(), 1);
  }

  PgCluster& cluster_ = SharedPgCluster();
  TempDir dir_{"velquo-pgpass"};
};

TEST_F(PgLogin, PasswordComesFromThePasswordFileOrAPrompt) {
  const std::string url = cluster_.TcpUrl("postgres", "pat");
  PgConnection pg;
  PgError error;
  PasswordFile("nope");
  EXPECT_FALSE(pg.Open(url, &error));
  EXPECT_NE(error.message.find("password authentication failed"), std::string::npos)
      << error.message;

  setenv("PGPASSFILE", dir_.File("missing").c_str(), 1);
  EXPECT_FALSE(pg.Open(url, &error));
  EXPECT_TRUE(error.needsPassword) << error.message;
  EXPECT_TRUE(pg.Open(url, &error, "right")) << error.message;  // as typed at a prompt

  PasswordFile("right");
  ASSERT_TRUE(pg.Open(url, &error)) << error.message;
  EXPECT_EQ(pg.User(), "pat");
  // A password in the address itself is used but never repeated.
  PgConnection wrong;
  EXPECT_FALSE(wrong.Open(
      "postgresql://pat:Wr0ngPw@127.0.0.1:" + std::to_string(cluster_.port()) + "/postgres",
      &error));
  EXPECT_EQ(error.message.find("Wr0ngPw"), std::string::npos) << error.message;
}

TEST_F(PgLogin, TheAddressTlsModeIsKept) {
  // This server has no TLS: a desktop asked to verify the server must not fall back to plain.
  PgConnection pg;
  PgError error;
  PasswordFile("right");
  EXPECT_FALSE(pg.Open(cluster_.TcpUrl("postgres", "pat") + "?sslmode=verify-full", &error));
  EXPECT_NE(error.message.find("SSL"), std::string::npos) << error.message;
  EXPECT_TRUE(pg.Open(cluster_.TcpUrl("postgres", "pat") + "?sslmode=prefer", &error))
      << error.message;
}

TEST_F(PgLogin, StatementsBindValuesAndTransactionsRollBackUnlessCommitted) {
  PgConnection pg;
  PgError error;
  ASSERT_TRUE(pg.Open(cluster_.Url(cluster_.CreateDatabase()), &error)) << error.message;
  ASSERT_TRUE(pg.Exec("CREATE TABLE t (v text, b bytea)").ok());
  const std::string tricky = "'); DROP TABLE t; --\xe4\xbd\xa0";
  const std::string bytes("\0\x01\xff", 3);
  ASSERT_TRUE(pg.Exec("INSERT INTO t VALUES ($1, $2)", {tricky, PgValue::Binary(bytes)}).ok());
  {
    PgTransaction tx(pg, PgTransaction::Kind::Write);
    ASSERT_TRUE(tx.ok());
    ASSERT_TRUE(pg.Exec("INSERT INTO t VALUES ('lost', NULL)").ok());
  }
  {
    PgTransaction tx(pg, PgTransaction::Kind::Write);
    EXPECT_FALSE(pg.Exec("INSERT INTO t VALUES (1, 2, 3)").ok());
    EXPECT_FALSE(tx.Commit(&error));  // a failed statement spoils the commit
  }
  PgResult r = pg.Exec("SELECT v, b FROM t");
  ASSERT_EQ(r.Rows(), 1);
  EXPECT_EQ(r.Text(0, 0), tricky);
  EXPECT_EQ(r.Bytes(0, 1), bytes);
  PgResult bad = pg.Exec("SELECT * FROM missing_table");
  EXPECT_FALSE(bad.ok());
  EXPECT_EQ(bad.error().sqlstate, kSqlStateUndefinedTable);
  EXPECT_NE(bad.error().message.find("missing_table"), std::string::npos);
  {
    PgTransaction tx(pg, PgTransaction::Kind::Snapshot);
    EXPECT_FALSE(pg.Exec("INSERT INTO t VALUES ('x', NULL)").ok());  // read-only
  }
}

TEST_F(PgLogin, APipelineAnswersEachStatementInOrderAndAFailureStopsTheRest) {
  PgConnection pg;
  PgError error;
  ASSERT_TRUE(pg.Open(cluster_.Url("postgres"), &error)) << error.message;
  std::vector<PgResult> answers =
      pg.Pipeline({{"BEGIN"}, {"SELECT $1::int + 1", {41}}, {"SELECT 'b'"}, {"COMMIT"}});
  ASSERT_EQ(answers.size(), 4u);
  for (const PgResult& r : answers) EXPECT_TRUE(r.ok()) << r.error().message;
  EXPECT_EQ(answers[1].Text(0, 0), "42");
  EXPECT_EQ(answers[2].Text(0, 0), "b");

  answers = pg.Pipeline({{"BEGIN"}, {"SELECT * FROM missing_table"}, {"SELECT 1"}, {"COMMIT"}});
  ASSERT_EQ(answers.size(), 4u);
  EXPECT_TRUE(answers[0].ok());
  EXPECT_EQ(answers[1].error().sqlstate, kSqlStateUndefinedTable);
  EXPECT_FALSE(answers[2].ok());
  EXPECT_FALSE(answers[3].ok());
  // The failed transaction is the caller's to end; then the connection works as before.
  EXPECT_TRUE(pg.Exec("ROLLBACK").ok());
  PgResult after = pg.Exec("SELECT 7");
  ASSERT_TRUE(after.ok()) << after.error().message;
  EXPECT_EQ(after.Text(0, 0), "7");
}

TEST_F(PgLogin, CancelStopsARunningStatement) {
  PgConnection pg;
  PgError error;
  ASSERT_TRUE(pg.Open(cluster_.Url("postgres"), &error)) << error.message;
  ASSERT_TRUE(pg.Send("SELECT pg_sleep(30)", {}, &error));
  // A cancel that reaches the server before the statement has begun cancels nothing.
  PgConnection watcher;
  ASSERT_TRUE(watcher.Open(cluster_.Url("postgres"), &error)) << error.message;
  ASSERT_TRUE(WaitUntil(
      [&] {
        PgResult running = watcher.Exec(
            "SELECT count(*) FROM pg_stat_activity WHERE state = 'active' AND query = $1",
            {"SELECT pg_sleep(30)"});
        return running.ok() && running.Text(0, 0) == "1";
      },
      std::chrono::seconds(10)));
  const PgCancel cancel = pg.CancelHandle();
  std::string why;
  ASSERT_TRUE(cancel.Cancel(&why)) << why;
  PgResult r = pg.Finish();
  EXPECT_EQ(r.error().sqlstate, kSqlStateQueryCanceled);
  EXPECT_TRUE(pg.Exec("SELECT 1").ok());  // the connection stays usable
  EXPECT_GE(pg.Socket(), 0);
}

}  // namespace
}  // namespace velquo::testing
