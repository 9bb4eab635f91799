/*
 * Table-driven test of MergeRows(base, local, server). Each Case edits one copy of the base row
 * for the local side and another for the server side. The expected row is the server's version
 * with `expected` applied. The merged row always takes the server's rev 9, and each case also
 * fixes whether a conflict is reported and whether the result must be pushed.
 */
#include "sync/three_way_merge.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace velquo {
namespace {

TeamRow Base() {
  TeamRow row;
  row.uuid = "p";
  row.category = "c1";
  row.title = "greeting";
  row.content = "hello";
  row.rev = 4;
  return row;
}

using Edit = std::function<void(TeamRow&)>;

struct Case {
  const char* name;
  Edit local;
  Edit server;
  Edit expected;  // applied to the server's version
  bool conflict;
  bool push;
};

void Keep(TeamRow&) {}
void Delete(TeamRow& row) {
  row.deleted = true;
}
void LocalTitle(TeamRow& row) {
  row.title = "local title";
}
void ServerTitle(TeamRow& row) {
  row.title = "server title";
}
void LocalContent(TeamRow& row) {
  row.content = "local content";
}
void ServerContent(TeamRow& row) {
  row.content = "server content";
}
void Moved(TeamRow& row) {
  row.category = "c2";
}

class MergeTable : public ::testing::TestWithParam<Case> {};

TEST_P(MergeTable, EndsAsExpected) {
  const Case& c = GetParam();
  TeamRow local = Base();
  c.local(local);
  TeamRow server = Base();
  // 9 differs from the base's 4, so the rev check shows the server's revision is the one kept.
  server.rev = 9;
  c.server(server);
  TeamRow expected = server;
  c.expected(expected);

  const MergeOutcome outcome = MergeRows(Base(), local, server);
  EXPECT_TRUE(outcome.merged.SameValues(expected))
      << outcome.merged.title << " / " << outcome.merged.content << " / " << outcome.merged.category
      << " / deleted " << outcome.merged.deleted;
  EXPECT_EQ(outcome.merged.rev, 9);
  EXPECT_EQ(outcome.conflict, c.conflict);
  EXPECT_EQ(outcome.push, c.push);
}

// How to read the cases: the same field changed differently on both sides keeps the server's value
// and reports a conflict. A local edit to another field is still carried and pushed
// (SameFieldPlusOwnField). A server edit beats a local delete. A local edit undoes a server delete
// and is pushed.
INSTANTIATE_TEST_SUITE_P(
    Fields, MergeTable,
    ::testing::Values(Case{"LocalOnly", LocalTitle, Keep, LocalTitle, false, true},
                      Case{"ServerOnly", Keep, ServerContent, Keep, false, false},
                      Case{"DifferentFields", LocalTitle, ServerContent, LocalTitle, false, true},
                      Case{"MovedAndRetitled", Moved, ServerTitle, Moved, false, true},
                      Case{"SameFieldSameValue", ServerTitle, ServerTitle, Keep, false, false},
                      Case{"SameFieldDifferent", LocalTitle, ServerTitle, Keep, true, false},
                      Case{"SameFieldPlusOwnField",
                           [](TeamRow& r) {
                             LocalTitle(r);
                             LocalContent(r);
                           },
                           ServerTitle, LocalContent, true, true},
                      Case{"LocalDeleteServerEdit", Delete, ServerContent, Keep, false, false},
                      Case{"LocalDeleteServerUntouched", Delete, Keep, Delete, false, true},
                      Case{"ServerDeleteLocalEdit", LocalContent, Delete,
                           [](TeamRow& r) {
                             // The row comes back to life with the local content, so deleted is
                             // cleared on the server's tombstone.
                             r.deleted = false;
                             LocalContent(r);
                           },
                           false, true},
                      Case{"BothDeleted", Delete, Delete, Keep, false, false}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace velquo
