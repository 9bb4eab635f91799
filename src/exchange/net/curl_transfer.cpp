/*
 * Owns libcurl handles and header lists through unique_ptr deleters and builds the base transfer
 * that both the downloader and the HTTP client configure further.
 */
#include "exchange/net/curl_transfer.h"

#include <curl/curl.h>

#include <string_view>

namespace velquo {

namespace {

constexpr long kMaxRedirects = 10;

}  // namespace

void CurlDeleter::operator()(CURL* curl) const {
  curl_easy_cleanup(curl);
}

void CurlListDeleter::operator()(curl_slist* list) const {
  curl_slist_free_all(list);
}

CurlPtr NewWebTransfer(const std::string& url) {
  CurlPtr curl(curl_easy_init());
  if (!curl) return curl;
  CURL* c = curl.get();
  curl_easy_setopt(c, CURLOPT_URL, url.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, kMaxRedirects);
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  return curl;
}

void AppendHeaderLine(CurlList& list, const std::string& line) {
  // curl_slist_append returns the list head, so ownership is released for the call and taken back
  // from its result; an empty list starts from null.
  list.reset(curl_slist_append(list.release(), line.c_str()));
}

std::size_t CollectLastHeaders(char* data, std::size_t size, std::size_t count, void* target) {
  auto* headers = static_cast<std::string*>(target);
  const std::string_view line(data, size * count);
  // Each call carries one header line, and a status line starts a new reply: after a 301 and then
  // a 200, only the 200's lines remain.
  if (line.starts_with("HTTP/")) headers->clear();
  headers->append(line);
  return size * count;
}

}  // namespace velquo
