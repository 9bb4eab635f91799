/*
 * Builds and sends one blocking libcurl request from a method index, header text and a timeout.
 * RequestHeaders turns the caller's CR-LF text into header pairs, optionally adding default
 * headers and normalizing names. Request maps the method to libcurl options, sends the pairs, and
 * collects the body plus the last reply's header block. On a transport failure the body is emptied
 * and an error text is filled in.
 */
#include "exchange/net/http_client.h"

#include <curl/curl.h>

#include "common/text.h"
#include "exchange/net/curl_transfer.h"

namespace velquo {

namespace {

constexpr int kDefaultTimeoutSeconds = 15;
constexpr std::string_view kFullWidthSpace = "\xE3\x80\x80";

const char* MethodName(int method) {
  // An index such as -1 or 8 falls back to "GET".
  return method >= 0 && method < static_cast<int>(std::size(kHttpMethods)) ? kHttpMethods[method]
                                                                           : kHttpMethods[0];
}

std::string TrimHeaderSpaces(std::string_view text) {
  // Strips one character at a time from either end, so mixed runs of ASCII and full-width spaces
  // are removed; tabs are kept.
  for (;;) {
    if (text.starts_with(' ')) {
      text.remove_prefix(1);
    } else if (text.starts_with(kFullWidthSpace)) {
      text.remove_prefix(kFullWidthSpace.size());
    } else if (text.ends_with(' ')) {
      text.remove_suffix(1);
    } else if (text.ends_with(kFullWidthSpace)) {
      text.remove_suffix(kFullWidthSpace.size());
    } else {
      return std::string(text);
    }
  }
}

// "user-agent: x" becomes "User-Agent: x": the first letter of each "-" word of the name.
std::string NormalizeName(std::string_view line) {
  std::string out(line);
  const std::size_t colon = out.find(':');
  if (colon == std::string::npos) return out;
  bool wordStart = true;
  for (std::size_t i = 0; i < colon; ++i) {
    // Only names are changed: "x-api-key: v" becomes "X-Api-Key: v". Letters that are already
    // upper case stay as they are, and the value after the colon is untouched.
    if (wordStart && out[i] >= 'a' && out[i] <= 'z') out[i] = static_cast<char>(out[i] - 32);
    wordStart = out[i] == '-';
  }
  return out;
}

std::size_t CollectBody(char* data, std::size_t size, std::size_t count, void* target) {
  static_cast<std::string*>(target)->append(data, size * count);
  return size * count;
}

}  // namespace

std::vector<HttpHeader> HttpClient::RequestHeaders(const std::string& url, const Options& options) {
  std::string text = options.headers;
  if (options.completeHeaders) {
    const std::pair<std::string_view, std::string> defaults[] = {
        {"Accept", "Accept: */*"},
        {"Referer", "Referer: " + url},
        {"Accept-Language", "Accept-Language: zh-cn"},
        {"User-Agent", "User-Agent: Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1)"},
    };
    for (const auto& [name, line] : defaults) {
      // The check searches the whole text case-insensitively, so "accept:" anywhere, even inside a
      // value, suppresses the default Accept line.
      if (FindNoCase(text, std::string(name) + ":") == std::string::npos) text += "\r\n" + line;
    }
    if (MethodName(options.method) == std::string_view("POST") &&
        FindNoCase(text, "Content-Type:") == std::string::npos) {
      text += "\r\nContent-Type: application/x-www-form-urlencoded";
    }
  }
  std::vector<HttpHeader> headers;
  // Empty pieces between CR-LF pairs are skipped, so a leading "\r\n" added by the defaults causes
  // no blank header.
  for (const std::string& raw : SplitSkipEmpty(text, "\r\n")) {
    // A stray CR or LF would end the line early in the request and start one the caller
    // never wrote.
    if (raw.find_first_of("\r\n") != std::string::npos) continue;
    const std::string line = options.normalizeHeaderNames ? NormalizeName(raw) : raw;
    const std::size_t colon = line.find(':');
    // Lines without a colon or with a blank name are dropped, not sent as bare text.
    if (colon == std::string::npos) continue;
    HttpHeader header{TrimHeaderSpaces(std::string_view(line).substr(0, colon)),
                      TrimHeaderSpaces(std::string_view(line).substr(colon + 1))};
    if (header.name.empty()) continue;
    // The transfer library manages connection reuse itself.
    if (EqualsNoCase(header.name, "Connection") && EqualsNoCase(header.value, "keep-alive")) {
      continue;
    }
    headers.push_back(std::move(header));
  }
  return headers;
}

HttpReply HttpClient::Request(const std::string& url, const Options& options) {
  HttpReply reply;
  CurlPtr curl = NewWebTransfer(url);
  if (!curl) {
    reply.error = "curl_easy_init failed";
    return reply;
  }
  CURL* c = curl.get();

  if (options.timeoutSeconds != -1) {
    // 0 or any negative value except -1 means 15 s; 30 gives a 30000 ms connect limit and a
    // 30-second stall limit.
    const long seconds =
        options.timeoutSeconds < 1 ? kDefaultTimeoutSeconds : options.timeoutSeconds;
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, seconds * 1000);
    // A phase that stalls (less than one byte a second) for that long fails.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, seconds);
  }

  const std::string_view method = MethodName(options.method);
  if (method == "GET") {
    curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
  } else if (method == "POST") {
    curl_easy_setopt(c, CURLOPT_POST, 1L);
    // An empty body with size 0 sends a bodyless POST; without POSTFIELDS, libcurl would read the
    // body through its read callback.
    curl_easy_setopt(c, CURLOPT_POSTFIELDS, "");
    curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE, 0L);
  } else if (method == "HEAD") {
    curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
  } else {
    // method points into kHttpMethods' literals, so data() is null-terminated.
    curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, method.data());
  }

  CurlList list;
  bool hasAccept = false;
  for (const HttpHeader& header : RequestHeaders(url, options)) {
    hasAccept = hasAccept || EqualsNoCase(header.name, "Accept");
    // "Name;" is how the library sends a header with an empty value.
    const std::string line =
        header.value.empty() ? header.name + ";" : header.name + ": " + header.value;
    AppendHeaderLine(list, line);
  }
  // Without this the library would add an Accept line of its own.
  if (!hasAccept) AppendHeaderLine(list, "Accept:");
  curl_easy_setopt(c, CURLOPT_HTTPHEADER, list.get());

  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, CollectBody);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &reply.body);
  curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, CollectLastHeaders);
  curl_easy_setopt(c, CURLOPT_HEADERDATA, &reply.headers);
  char errorText[CURL_ERROR_SIZE] = {};
  // libcurl writes its detailed message here during perform, so the buffer must outlive that call,
  // which this stack frame does.
  curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorText);

  const CURLcode result = curl_easy_perform(c);
  // The status is read even after a failure, so a reply cut off mid-body can still carry its code.
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &reply.status);
  reply.received = result == CURLE_OK;
  if (!reply.received) {
    // A partial body is discarded, so a caller never mistakes cut-off data for a reply.
    reply.body.clear();
    reply.error = errorText[0] != '\0' ? errorText : curl_easy_strerror(result);
  }
  return reply;
}

}  // namespace velquo
