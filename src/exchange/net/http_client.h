#pragma once

#include <string>
#include <utility>
#include <vector>

namespace velquo {

// Request methods by their index; any other index means GET.
inline constexpr const char* kHttpMethods[] = {"GET",     "POST",   "HEAD",  "PUT",
                                               "OPTIONS", "DELETE", "TRACE", "CONNECT"};

struct HttpReply {
  bool received = false;  // false: no reply (refused, unreachable, timed out, certificate)
  long status = 0;
  std::string body;
  std::string headers;  // the final reply's header block, as received
  std::string error;    // why nothing was received
};

struct HttpHeader {
  std::string name;
  std::string value;
  bool operator==(const HttpHeader&) const = default;
};

// One synchronous HTTP request over libcurl; call it on a worker thread. TLS certificates are
// verified, redirects followed (http and https only).
class HttpClient {
 public:
  struct Options {
    int method = 0;
    // Header lines "Name: value" separated by CR LF.
    std::string headers;
    // Seconds allowed for each phase (connecting, then every stall while sending or
    // receiving); < 1 means 15 s; -1 leaves the transfer library's own limits.
    int timeoutSeconds = 0;
    // Adds Accept, Referer, Accept-Language, User-Agent (and Content-Type for POST) when the
    // caller's text lacks them.
    bool completeHeaders = true;
    // "user-agent" becomes "User-Agent".
    bool normalizeHeaderNames = true;
  };

  static HttpReply Request(const std::string& url, const Options& options);
  static HttpReply Request(const std::string& url) { return Request(url, Options{}); }

  // The header lines Request sends, in order; "Connection: keep-alive" is never among them.
  static std::vector<HttpHeader> RequestHeaders(const std::string& url, const Options& options);
};

}  // namespace velquo
