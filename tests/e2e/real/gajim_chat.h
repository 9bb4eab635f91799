#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/e2e/real/real_support.h"

namespace velquo::e2e::real {

// Gajim, the agent's GTK chat client, logged in as agent@localhost to a prosody of its own with
// the chat with customer@localhost open; a scripted customer (xmpp_customer.py) records what
// arrives and fetches each upload.
//
// Both programs refuse to run as root and run as the unprivileged account. Gajim uploads only
// to an https address it trusts: prosody has a throw-away CA's certificate for localhost, and
// Gajim sees that CA in the system bundle inside a mount namespace of its own (the machine's
// trust store is never touched).
class GajimChat {
 public:
  explicit GajimChat(const Rect& geometry = {420, 100, 1270, 700});
  // Waits until the customer sees the agent online and Gajim's window is placed.
  bool WaitReady(std::chrono::milliseconds timeout = 90s);

  WindowId window() const { return window_; }
  pid_t pid() const { return gajim_->pid(); }
  // The class of Gajim's window (WM_CLASS, its second string).
  std::string WindowClass() const;
  // A screen point inside the chat's message box.
  Point InputPoint() const;
  // Selects the chat with the customer and clicks into its message box.
  bool FocusInput();
  // Empties the message box (Ctrl+A, Delete in it).
  bool ClearInput();
  // The messages the customer received (xmpp_customer.py tells their fields), waiting until
  // there are `count`; empty on timeout.
  std::vector<nlohmann::json> WaitForMessages(std::size_t count,
                                              std::chrono::milliseconds timeout = 20s) const;
  std::vector<nlohmann::json> Messages() const;
  // How long Gajim took from its start until the customer saw the agent online.
  std::chrono::milliseconds startup() const { return startup_; }

 private:
  bool MakeServer();

  std::filesystem::path dir_;
  Rect geometry_;
  int c2sPort_ = 0;
  int httpsPort_ = 0;
  std::unique_ptr<Process> prosody_;
  std::unique_ptr<Process> customer_;
  std::unique_ptr<Process> gajim_;
  WindowId window_ = 0;
  std::chrono::steady_clock::time_point started_;
  std::chrono::milliseconds startup_{0};
};

}  // namespace velquo::e2e::real
