#include "sync/three_way_merge.h"

#include <string>

namespace velquo {
namespace {

// The edited fields, deletion aside.
bool SameText(const TeamRow& a, const TeamRow& b) {
  return a.category == b.category && a.title == b.title && a.content == b.content &&
         a.file == b.file;
}

void MergeField(std::string TeamRow::*field, const TeamRow& base, const TeamRow& local,
                const TeamRow& server, MergeOutcome& outcome) {
  const std::string& mine = local.*field;
  const std::string& theirs = server.*field;
  if (mine == theirs || mine == base.*field) {
    outcome.merged.*field = theirs;
  } else if (theirs == base.*field) {
    outcome.merged.*field = mine;
  } else {
    outcome.merged.*field = theirs;
    outcome.conflict = true;
  }
}

}  // namespace

MergeOutcome MergeRows(const TeamRow& base, const TeamRow& local, const TeamRow& server) {
  MergeOutcome outcome;
  outcome.merged = server;
  if (local.deleted && server.deleted) return outcome;
  if (local.deleted) {
    // An edit on the server outlives the local delete; an untouched row goes.
    outcome.merged.deleted = SameText(server, base) ? true : server.deleted;
  } else if (server.deleted) {
    // A local edit brings the row back with the local values; an untouched one stays deleted.
    if (SameText(local, base)) return outcome;
    outcome.merged = local;
    outcome.merged.deleted = false;
  } else {
    for (auto field : {&TeamRow::category, &TeamRow::title, &TeamRow::content, &TeamRow::file}) {
      MergeField(field, base, local, server, outcome);
    }
  }
  outcome.merged.rev = server.rev;
  outcome.push = !outcome.merged.SameValues(server);
  return outcome;
}

}  // namespace velquo
