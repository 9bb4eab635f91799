/*
 * Sets up a private XMPP chat for the tests. The constructor takes two free ports and starts
 * building Gajim's profile in the background. It then makes a throw-away CA and a prosody
 * configuration with two accounts that have each other as contacts, and starts prosody, a scripted
 * customer and Gajim. Every step returns early on failure and leaves gajim_ null, which WaitReady
 * reports as false. The other methods click at fixed offsets within Gajim's client rectangle, or
 * read the "message" reports in the customer's JSON log.
 */
#include "tests/e2e/real/gajim_chat.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <fstream>

namespace velquo::e2e::real {
namespace {

// The customer's JID is shared by Gajim's profile, the customer script and both rosters.
constexpr const char* kCustomer = "customer@localhost";

// A probe that is true once a TCP connect to the loopback port succeeds, which tells that prosody
// is accepting clients.
bool Listening(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<uint16_t>(port));
  const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
  close(fd);
  return ok;
}

// prosody's internal storage: one Lua table a file.
void WriteStore(const std::filesystem::path& file, const std::string& table) {
  std::filesystem::create_directories(file.parent_path());
  // For example, the agent's account file becomes: return { password = "agent-pw" };
  std::ofstream(file) << "return " << table << ";\n";
}

// The [false] entry holds the roster's version. The contact's "both" subscription lets each side
// see the other's presence, which WaitReady depends on.
std::string Roster(const std::string& contact, const std::string& name) {
  return "{ [false] = { version = 1 }; [\"" + contact +
         "\"] = { subscription = \"both\"; groups = {}; name = \"" + name + "\" } }";
}

}  // namespace

GajimChat::GajimChat(const Rect& geometry) : dir_(SharedDir("xmpp", true)), geometry_(geometry) {
  // The c2s port takes client logins; the https port serves uploads.
  c2sPort_ = FreePort();
  httpsPort_ = FreePort();
  const std::string id = std::to_string(kUnprivileged);
  // This prefix runs a command as the unprivileged uid and gid with no supplementary groups,
  // killed when its parent dies, with HOME and XDG_RUNTIME_DIR inside dir_.
  const std::string setpriv = "setpriv --pdeathsig KILL --reuid " + id + " --regid " + id +
                              " --clear-groups env HOME=" + dir_.string() +
                              " XDG_RUNTIME_DIR=" + (dir_ / "run").string();
  const std::string config = (dir_ / "gajim").string();
  // Gajim's own settings module takes seconds to load: prepare the profile meanwhile.
  Process profile({"sh", "-c",
                   setpriv + " /usr/bin/python3 " VELQUO_REAL_DIR "/gajim_profile.py " + config +
                       " agent localhost agent-pw " + std::to_string(c2sPort_) + " " + kCustomer +
                       " >/dev/null 2>&1"});
  // On any early return gajim_ stays null, so WaitReady returns false.
  if (!MakeServer()) return;
  prosody_ = StartUnprivileged({"prosody", "--config", (dir_ / "prosody.cfg.lua").string(), "-F"},
                               dir_ / "prosody.out");
  // The customer is started only once prosody accepts connections on the c2s port.
  if (!WaitUntil([&] { return Listening(c2sPort_); }, 30s)) return;
  customer_ = StartOwned(
      {"/usr/bin/python3", VELQUO_REAL_DIR "/xmpp_customer.py", kCustomer, "customer-pw",
       std::to_string(c2sPort_), (dir_ / "ca.crt").string(), (dir_ / "customer.log").string()},
      dir_ / "customer.out");
  // Gajim must not start until the profile script has exited with 0. The start-up clock starts
  // only after that wait.
  if (profile.Wait(60s) != 0) return;
  started_ = std::chrono::steady_clock::now();
  // The URI opens the chat that the profile keeps in the workspace.
  gajim_ = StartOwned({"unshare", "--mount", "sh", "-c",
                       "mount --bind " + (dir_ / "bundle.crt").string() +
                           " /etc/ssl/certs/ca-certificates.crt && exec " + setpriv + " gajim -c " +
                           config + " 'xmpp:" + kCustomer + "?message'"},
                      dir_ / "gajim.log");
}

bool GajimChat::MakeServer() {
  const std::string d = dir_.string();
  // A throw-away CA, and a certificate for localhost signed by it (elliptic-curve keys: made
  // in milliseconds).
  const std::string ec = " -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes";
  const std::string certs =
      "cd " + d + " && mkdir -m 700 run" + " && openssl req -x509" + ec +
      " -keyout ca.key -out ca.crt -days 2"
      " -subj '/CN=Velquo test CA' -addext basicConstraints=critical,CA:TRUE"
      " -addext keyUsage=critical,keyCertSign,cRLSign"
      " && openssl req" +
      ec +
      " -keyout localhost.key -out localhost.csr"
      " -subj /CN=localhost"
      " && printf 'subjectAltName=DNS:localhost,IP:127.0.0.1\\nextendedKeyUsage=serverAuth\\n'"
      " > localhost.ext"
      " && openssl x509 -req -in localhost.csr -CA ca.crt -CAkey ca.key -CAcreateserial"
      " -out localhost.crt -days 2 -extfile localhost.ext"
      " && cat /etc/ssl/certs/ca-certificates.crt ca.crt > bundle.crt"
      " && chmod 644 localhost.key";
  // The steps are joined by &&, so the first failing one ends the chain; a non-zero exit returns
  // false.
  if (Run({"sh", "-c", certs + " >/dev/null 2>&1"}) != 0) return false;

  // One certificate serves both client TLS and the https upload port.
  const std::string cert =
      "{ certificate = \"" + d + "/localhost.crt\", key = \"" + d + "/localhost.key\" }";
  // Prosody listens only on 127.0.0.1. Server-to-server, direct-TLS and plain-http ports are left
  // empty. Accounts and rosters are read from the plain files written below.
  std::ofstream(dir_ / "prosody.cfg.lua")
      << "pidfile = \"" << d << "/prosody.pid\"\n"
      << "data_path = \"" << d << "/data\"\n"
      << "log = { { levels = { min = \"info\" }, to = \"file\", filename = \"" << d
      << "/prosody.log\" } }\n"
      << "interfaces = { \"127.0.0.1\" }\n"
      << "c2s_ports = { " << c2sPort_ << " }\n"
      << "c2s_direct_tls_ports = {}\ns2s_ports = {}\nhttp_ports = {}\n"
      << "https_ports = { " << httpsPort_ << " }\n"
      << "https_interfaces = { \"127.0.0.1\" }\n"
      << "ssl = " << cert << "\nhttps_ssl = " << cert << "\n"
      << "authentication = \"internal_plain\"\nstorage = \"internal\"\n"
      << "modules_enabled = { \"roster\", \"saslauth\", \"tls\", \"disco\", \"ping\", \"posix\","
         " \"http\" }\n"
      << "modules_disabled = { \"s2s\", \"offline\" }\n"
      << "VirtualHost \"localhost\"\n"
      // Uploads (XEP-0363), served on the https port under localhost's own certificate.
      << "Component \"upload.localhost\" \"http_file_share\"\n"
      << "  http_host = \"localhost\"\n"
      << "  http_external_url = \"https://localhost:" << httpsPort_ << "/\"\n";
  const std::filesystem::path host = dir_ / "data" / "localhost";
  WriteStore(host / "accounts" / "agent.dat", "{ password = \"agent-pw\" }");
  WriteStore(host / "accounts" / "customer.dat", "{ password = \"customer-pw\" }");
  WriteStore(host / "roster" / "agent.dat", Roster(kCustomer, "Customer"));
  WriteStore(host / "roster" / "customer.dat", Roster("agent@localhost", "Agent"));
  // The whole directory passes to the unprivileged account, since neither prosody nor Gajim runs
  // as root. The result is true only when chown exits 0.
  return Run({"chown", "-R", std::to_string(kUnprivileged) + ":" + std::to_string(kUnprivileged),
              d}) == 0;
}

bool GajimChat::WaitReady(std::chrono::milliseconds timeout) {
  if (!gajim_) return false;
  const bool online = WaitUntil(
      [&] {
        // Each poll reads the log at once (count 1, no wait) and is satisfied by any presence
        // whose "from" is exactly agent@localhost.
        for (const nlohmann::json& p : WaitForEvents(dir_ / "customer.log", "presence", 1, 0ms)) {
          if (p.value("from", "") == "agent@localhost") return true;
        }
        return false;
      },
      timeout);
  if (!online) return false;
  startup_ = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::steady_clock::now() - started_);
  // The anchored pattern matches only a window titled exactly "Gajim".
  window_ = WaitForWindow("^Gajim$", 10s);
  return window_ != 0 && PlaceWindow(window_, geometry_);
}

Point GajimChat::InputPoint() const {
  // The message box runs along the chat's bottom edge, right of the chat list (about 400
  // pixels) and left of its buttons.
  const Rect r = ClientRect(window_);
  // x is the midpoint between 470 pixels from the left edge and 100 from the right, y is 25 above
  // the bottom; for a client area from 0 to 1000, x = (470 + 900) / 2 = 685.
  return {(r.left + 470 + r.right - 100) / 2, r.bottom - 25};
}

std::string GajimChat::WindowClass() const {
  std::string out;
  // For xprop output such as WM_CLASS(STRING) = "a", "B", the last two quotes enclose B, which is
  // returned; output with no quote gives "".
  e2e::Run({"xprop", "-id", std::to_string(window_), "WM_CLASS"}, &out);
  const std::size_t last = out.rfind('"');
  const std::size_t first = last == std::string::npos ? last : out.rfind('"', last - 1);
  return first == std::string::npos ? "" : out.substr(first + 1, last - first - 1);
}

bool GajimChat::FocusInput() {
  // The chat is the list's first row.
  const Rect r = ClientRect(window_);
  // If the click on the chat row fails, the message box is not clicked.
  return ClickAt({r.left + 165, r.top + 158}) && ClickAt(InputPoint());
}

bool GajimChat::ClearInput() {
  // Nothing is selected or deleted unless focusing succeeded.
  return FocusInput() && Keys({"ctrl+a", "Delete"});
}

std::vector<nlohmann::json> GajimChat::WaitForMessages(std::size_t count,
                                                       std::chrono::milliseconds timeout) const {
  return WaitForEvents(dir_ / "customer.log", "message", count, timeout);
}

std::vector<nlohmann::json> GajimChat::Messages() const {
  // A count of 0 and no wait return the messages received so far.
  return WaitForEvents(dir_ / "customer.log", "message", 0, 0ms);
}

}  // namespace velquo::e2e::real
