#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "support/pg_cluster.h"
#include "sync/pg_connection.h"
#include "sync/team_server.h"

namespace velquo::testing {

// "00000000-0000-0000-0000-0000000000NN".
std::string Uuid(int n);

// A fresh database with the team library in it (created by the superuser, who owns it), the
// login roles ada (admin), eddie (editor), agnes (agent) and nora (no member), and two
// categories: "Granted" (eddie's grant) and "Other".
class TeamTest : public ::testing::Test {
 protected:
  static constexpr int kGranted = 1;  // Uuid() of the categories
  static constexpr int kOther = 2;

  void SetUp() override;
  // Makes the team of the fixture in `db_`.
  void MakeTeam();

  // A connection as `role` (asserts it opened).
  std::unique_ptr<PgConnection> Connect(const std::string& role);
  // The superuser's connection to the test's database, opened on first use.
  PgConnection& Owner();
  // The superuser's view of a row: its title, or "" when there is none.
  std::string TitleOf(const std::string& table, const std::string& uuid);
  // Pushes as `role`.
  TeamPushAnswer Push(const std::string& role, const TeamOperation& op);

  static TeamOperation PhraseOp(int opId, int uuid, int category, const std::string& title);
  static TeamOperation CategoryOp(int opId, int uuid, const std::string& title);
  static TeamOperation DeleteOp(int opId, int uuid, bool category);

  PgCluster& cluster_ = SharedPgCluster();
  std::string db_;

 private:
  std::unique_ptr<PgConnection> owner_;
};

}  // namespace velquo::testing
