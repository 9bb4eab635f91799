/*
 * Checks how HttpClient builds and sends requests. RequestHeaders turns the raw header text in the
 * options into the ordered list to send. The table cases fix which lines survive, how names are
 * recased and which defaults follow. Request then runs against a LocalServer that serves files
 * from a temporary folder and logs each request as a JSON line, so the tests can check the headers
 * actually sent, method indices, redirects, error statuses, certificate refusal, timeouts and
 * unreachable or non-web addresses.
 */
#include "exchange/net/http_client.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "exchange_test_support.h"

namespace velquo {
namespace {

using testing::LocalServer;
using testing::TempDir;
using testing::WriteFile;

// The request address, which also appears unchanged as the default Referer in every completed list
// below.
constexpr const char* kUrl = "http://example.test/api?source=tuvora";
constexpr const char* kAgent = "Mozilla/4.0 (compatible; MSIE 9.0; Windows NT 6.1)";

// One case: the raw header text, the method index, and the exact ordered list RequestHeaders must
// return.
struct HeaderCase {
  const char* given;
  int method;
  std::vector<HttpHeader> sent;
};

TEST(HttpClientTest, CompletesAndNormalizesHeaders) {
  // Given lines keep their order and their names are recased word by word. Defaults follow only
  // for names not already given, in the order Accept, Referer, Accept-Language, User-Agent, and
  // index 1 adds the form Content-Type. Empty lines, lines without a colon, lines holding a stray
  // CR or a bare LF, and Connection: keep-alive are dropped, while Connection: close is kept.
  // Values lose surrounding whitespace, including the escaped bytes before v.
  const HeaderCase cases[] = {
      {"",
       0,
       {{"Accept", "*/*"},
        {"Referer", kUrl},
        {"Accept-Language", "zh-cn"},
        {"User-Agent", kAgent}}},
      {"user-agent: X",
       9,
       {{"User-Agent", "X"}, {"Accept", "*/*"}, {"Referer", kUrl}, {"Accept-Language", "zh-cn"}}},
      {"Connection: keep-alive\r\n\r\nx-my-header:\xE3\x80\x80 v \r\naccept:text/html",
       1,
       {{"X-My-Header", "v"},
        {"Accept", "text/html"},
        {"Referer", kUrl},
        {"Accept-Language", "zh-cn"},
        {"User-Agent", kAgent},
        {"Content-Type", "application/x-www-form-urlencoded"}}},
      {"x-a: 1\nHost: other\r\nx-b: 2\r\nx-c\r: 3",
       0,
       {{"X-B", "2"},
        {"Accept", "*/*"},
        {"Referer", kUrl},
        {"Accept-Language", "zh-cn"},
        {"User-Agent", kAgent}}},
      {"Connection: close\r\nno colon here",
       5,
       {{"Connection", "close"},
        {"Accept", "*/*"},
        {"Referer", kUrl},
        {"Accept-Language", "zh-cn"},
        {"User-Agent", kAgent}}},
  };
  for (const auto& c : cases) {
    HttpClient::Options options;
    options.headers = c.given;
    options.method = c.method;
    EXPECT_EQ(HttpClient::RequestHeaders(kUrl, options), c.sent) << c.given;
  }
  // With both switches off, the line passes through as written: the name stays lower-case and no
  // defaults are added.
  HttpClient::Options plain;
  plain.headers = "x-a: 1";
  plain.completeHeaders = false;
  plain.normalizeHeaderNames = false;
  EXPECT_EQ(HttpClient::RequestHeaders(kUrl, plain), (std::vector<HttpHeader>{{"x-a", "1"}}));
}

// The server's latest request, parsed from its JSON line, or a null JSON value when nothing was
// recorded.
nlohmann::json LastRequest(const LocalServer& server) {
  const auto lines = server.Requests();
  return lines.empty() ? nlohmann::json() : nlohmann::json::parse(lines.back());
}

TEST(HttpClientTest, SendsExactlyTheCompletedHeaderLines) {
  TempDir dir;
  WriteFile(dir.File("hello.json"), R"({"status":1})");
  LocalServer server(dir.path());
  const std::string url = server.Url("/reply/hello.json?source=tuvora");
  const HttpReply reply = HttpClient::Request(url);
  ASSERT_TRUE(reply.received) << reply.error;
  EXPECT_EQ(reply.status, 200);
  EXPECT_EQ(reply.body, R"({"status":1})");
  const auto seen = LastRequest(server);
  EXPECT_EQ(seen["method"], "GET");
  EXPECT_EQ(seen["path"], "/reply/hello.json?source=tuvora");
  // Host comes first and carries a port chosen at run time, so the expected list has to be built
  // here.
  const auto expected = nlohmann::json::array({
      nlohmann::json::array({"Host", "127.0.0.1:" + std::to_string(server.port())}),
      nlohmann::json::array({"Accept", "*/*"}),
      nlohmann::json::array({"Referer", url}),
      nlohmann::json::array({"Accept-Language", "zh-cn"}),
      nlohmann::json::array({"User-Agent", kAgent}),
  });
  EXPECT_EQ(seen["headers"], expected);
}

TEST(HttpClientTest, MethodsByIndex) {
  TempDir dir;
  WriteFile(dir.File("x"), "x");
  LocalServer server(dir.path());
  // Indices 0 to 6 pick a verb, while 9 and -1 fall back to GET. HEAD gets an empty body even
  // though the file holds x.
  const std::pair<int, const char*> methods[] = {{0, "GET"},   {1, "POST"},    {2, "HEAD"},
                                                 {3, "PUT"},   {4, "OPTIONS"}, {5, "DELETE"},
                                                 {6, "TRACE"}, {9, "GET"},     {-1, "GET"}};
  for (const auto& [index, verb] : methods) {
    HttpClient::Options options;
    options.method = index;
    const HttpReply reply = HttpClient::Request(server.Url("/reply/x"), options);
    ASSERT_TRUE(reply.received) << verb << ": " << reply.error;
    EXPECT_EQ(LastRequest(server)["method"], verb);
    EXPECT_EQ(reply.body, index == 2 ? "" : "x") << verb;
  }
  // Only index 1 adds the form Content-Type; the header cases show it absent for 0, 5 and 9.
  HttpClient::Options post;
  post.method = 1;
  HttpClient::Request(server.Url("/reply/x"), post);
  const auto headers = LastRequest(server)["headers"];
  EXPECT_NE(std::find(headers.begin(), headers.end(),
                      nlohmann::json::array({"Content-Type", "application/x-www-form-urlencoded"})),
            headers.end())
      << headers;
}

TEST(HttpClientTest, FollowsRedirectsAndPassesErrorBodies) {
  TempDir dir;
  WriteFile(dir.File("target.txt"), "arrived");
  LocalServer server(dir.path());
  HttpReply reply = HttpClient::Request(server.Url("/redirect"));
  ASSERT_TRUE(reply.received) << reply.error;
  EXPECT_EQ(reply.status, 200);
  EXPECT_EQ(reply.body, "arrived");
  // A 404 still counts as received and passes the server's body through, so received means that an
  // answer arrived, not that the request succeeded.
  reply = HttpClient::Request(server.Url("/reply/none"));
  ASSERT_TRUE(reply.received);
  EXPECT_EQ(reply.status, 404);
  EXPECT_EQ(reply.body, "missing");
}

TEST(HttpClientTest, RefusesAServerWithAnUntrustedCertificate) {
  TempDir dir;
  WriteFile(dir.File("x"), "secret");
  LocalServer server(dir.path(), /*tls=*/true);
  const HttpReply reply = HttpClient::Request(server.Url("/reply/x"));
  EXPECT_FALSE(reply.received);
  EXPECT_EQ(reply.body, "");
  EXPECT_NE(reply.error.find("certificate"), std::string::npos) << reply.error;
  // The server logs no request, so the refusal happens before any HTTP is sent.
  EXPECT_TRUE(server.Requests().empty());
}

TEST(HttpClientTest, UnansweredAndUnreachableRequestsGiveNoReply) {
  TempDir dir;
  LocalServer server(dir.path());
  HttpClient::Options quick;
  quick.timeoutSeconds = 1;
  HttpReply reply = HttpClient::Request(server.Url("/hang"), quick);
  EXPECT_FALSE(reply.received);
  EXPECT_FALSE(reply.error.empty());
  // Nothing is expected to listen on port 1, and a file address is not fetched at all.
  reply = HttpClient::Request("http://127.0.0.1:1/", quick);
  EXPECT_FALSE(reply.received);
  reply = HttpClient::Request("file:///etc/passwd");
  EXPECT_FALSE(reply.received);
  EXPECT_EQ(reply.body, "");
}

}  // namespace
}  // namespace velquo
