/*
 * Checks and redacts PostgreSQL connection addresses with libpq's own parser. A URI is redacted as
 * text: the password between user: and @ and any password query parameter are cut out. Key=value
 * words are parsed by libpq and rebuilt without the password keyword; words it cannot parse are
 * shown only when they never mention a password. CheckPgUrl puts the same redacted form in place
 * of the address inside libpq's error message.
 */
#include "sync/pg_url.h"

#include <libpq-fe.h>

#include <memory>

namespace velquo {
namespace {

struct FreeOptions {
  void operator()(PQconninfoOption* o) const { PQconninfoFree(o); }
};
using Options = std::unique_ptr<PQconninfoOption, FreeOptions>;

bool IsUri(std::string_view url) {
  return url.starts_with("postgresql://") || url.starts_with("postgres://");
}

// The query of a URI without its password=... parameters.
std::string WithoutPasswordParam(std::string_view query) {
  // Example: "sslmode=require&password=x" keeps "sslmode=require"; a bare "password" with no value
  // is dropped as well.
  std::string kept;
  while (!query.empty()) {
    const std::size_t amp = query.find('&');
    const std::string_view param = query.substr(0, amp);
    if (!param.starts_with("password=") && param != "password") {
      if (!kept.empty()) kept += '&';
      kept += param;
    }
    if (amp == std::string_view::npos) break;
    query.remove_prefix(amp + 1);
  }
  return kept;
}

std::string RedactedUri(std::string_view url) {
  // Reached only for text IsUri accepted, so the separator is found.
  const std::size_t scheme = url.find("://") + 3;
  std::size_t hostEnd = url.find_first_of("/?", scheme);
  if (hostEnd == std::string_view::npos) hostEnd = url.size();
  std::string authority(url.substr(scheme, hostEnd - scheme));
  const std::size_t at = authority.rfind('@');
  if (at != std::string::npos) {
    const std::size_t colon = authority.find(':');
    // Only a colon before the last @ separates a password: "ann:pw@host:5432" becomes
    // "ann@host:5432", and a colon after the @ is the port and stays.
    if (colon < at) authority.erase(colon, at - colon);
  }
  std::string out = std::string(url.substr(0, scheme)) + authority;
  std::string_view rest = url.substr(hostEnd);
  const std::size_t q = rest.find('?');
  out += rest.substr(0, q);
  if (q != std::string_view::npos) {
    const std::string query = WithoutPasswordParam(rest.substr(q + 1));
    if (!query.empty()) out += "?" + query;
  }
  return out;
}

// "key=value" words rebuilt from what libpq read, without the password.
std::string RedactedWords(const PQconninfoOption* options) {
  std::string out;
  // libpq's option array ends with a null keyword and lists every known option; those the address
  // did not set have a null value and are skipped.
  for (const PQconninfoOption* o = options; o->keyword != nullptr; ++o) {
    if (o->val == nullptr || std::string_view(o->keyword) == "password") continue;
    if (!out.empty()) out += ' ';
    std::string value = o->val;
    // Values that are empty or hold a space, quote or backslash are single-quoted with quotes and
    // backslashes escaped, so libpq would read the words back unchanged.
    const bool quote = value.empty() || value.find_first_of(" '\\") != std::string::npos;
    out += std::string(o->keyword) + "=";
    if (!quote) {
      out += value;
      continue;
    }
    out += '\'';
    for (char c : value) {
      if (c == '\'' || c == '\\') out += '\\';
      out += c;
    }
    out += '\'';
  }
  return out;
}

}  // namespace

bool CheckPgUrl(std::string_view url, std::string* error) {
  char* message = nullptr;
  Options options(PQconninfoParse(std::string(url).c_str(), &message));
  if (options) return true;
  std::string reason = message != nullptr ? message : "out of memory";
  PQfreemem(message);
  while (!reason.empty() && (reason.back() == '\n' || reason.back() == ' ')) reason.pop_back();
  // libpq quotes the address it could not read, password and all.
  const std::string shown = RedactedPgUrl(url);
  // Each search resumes past the text just put in, so no match is looked for inside the
  // replacement.
  for (std::size_t at = reason.find(url); at != std::string::npos;
       at = reason.find(url, at + shown.size())) {
    reason.replace(at, url.size(), shown);
  }
  if (error != nullptr) {
    *error = "the server address \"" + shown + "\" is not valid: " + reason;
  }
  return false;
}

std::string RedactedPgUrl(std::string_view url) {
  if (IsUri(url)) return RedactedUri(url);
  Options options(PQconninfoParse(std::string(url).c_str(), nullptr));
  if (options) return RedactedWords(options.get());
  // Unreadable words: shown only when no password can hide in them.
  return url.find("password") == std::string_view::npos ? std::string(url)
                                                        : std::string("(address not shown)");
}

}  // namespace velquo
