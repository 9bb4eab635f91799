#pragma once

#include <string>

namespace velquo {

// One row of `class`.
struct Category {
  int id = 0;
  std::string title;
  bool team = false;  // the team library's, kept in step with its server

  bool operator==(const Category&) const = default;
};

// One row of `huashu`. `file` holds the attachments as "[file=PATH]\r\n" tokens.
struct Phrase {
  int id = 0;
  std::string title;
  std::string content;
  std::string file;
  int classId = 0;

  bool operator==(const Phrase&) const = default;
};

// One row of `applist`. `follow` is "true", "false" or empty (never set).
struct TargetApp {
  int id = 0;
  std::string name;
  std::string path;
  std::string cmd;
  std::string follow;
  // How phrases are pasted into it, chosen by the agent ("browser", "gtk-chat", "mail",
  // "plain"); empty: chosen from its window.
  std::string profile;

  bool operator==(const TargetApp&) const = default;
};

}  // namespace velquo
