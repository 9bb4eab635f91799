// What a server or an address gives: the request's header lines completed and normalised, and
// a proposed file name reduced to a plain base name.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <string>

#include "exchange/net/file_downloader.h"
#include "exchange/net/http_client.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  FuzzedDataProvider data(bytes, size);
  velquo::HttpClient::Options options;
  options.method = data.ConsumeIntegralInRange(0, 2);
  options.completeHeaders = data.ConsumeBool();
  options.normalizeHeaderNames = data.ConsumeBool();
  const std::string url = data.ConsumeRandomLengthString(128);
  options.headers = data.ConsumeRandomLengthString(512);
  for (const velquo::HttpHeader& header : velquo::HttpClient::RequestHeaders(url, options)) {
    // A header line never carries a line break into the request.
    if (header.name.find_first_of("\r\n:") != std::string::npos ||
        header.value.find_first_of("\r\n") != std::string::npos ||
        (header.name == "Connection" && header.value == "keep-alive")) {
      std::abort();
    }
  }

  const std::string name = velquo::PlainFileName(data.ConsumeRemainingBytesAsString());
  if (name == "." || name == ".." || name.find('/') != std::string::npos) std::abort();
  for (char c : name) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) std::abort();
  }
  return 0;
}
