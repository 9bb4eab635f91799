#pragma once

#include <cstddef>
#include <memory>
#include <string>

typedef void CURL;
struct curl_slist;

namespace velquo {

struct CurlDeleter {
  void operator()(CURL* curl) const;
};
struct CurlListDeleter {
  void operator()(curl_slist* list) const;
};
using CurlPtr = std::unique_ptr<CURL, CurlDeleter>;
using CurlList = std::unique_ptr<curl_slist, CurlListDeleter>;

// A libcurl transfer of `url` as every request of the program makes it: http and https only,
// redirects followed (to http or https), TLS certificates and host names verified. Null when
// libcurl cannot start one.
CurlPtr NewWebTransfer(const std::string& url);

void AppendHeaderLine(CurlList& list, const std::string& line);

// Header callback that keeps, in a std::string, the header block of the last reply: the blocks
// of redirects and interim replies are dropped when the next one starts.
std::size_t CollectLastHeaders(char* data, std::size_t size, std::size_t count, void* target);

}  // namespace velquo
