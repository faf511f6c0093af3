// The collector over HTTP on 127.0.0.1, on SQLite: what it refuses (and that nothing of it is stored), a
// batch sent again, a request cut off halfway, the read token, the rate limit and the page's origin.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "collector/collector_fixture.h"
#include "support/temp_folder.h"

namespace {

using collector_test::Attempt;
using collector_test::Batch;
using collector_test::Event;
using nlohmann::json;

const std::string kInstall = "0123456789abcdef0123456789abcdef";

class CollectorHttp : public ::testing::Test {
 protected:
  void Open(collector::ServerOptions options = {}) {
    std::string error;
    store = collector::OpenStore("sqlite:" + (dir / "events.db"), error);
    ASSERT_TRUE(store) << error;
    if (options.token.empty()) options.token = "read-token-for-the-test";
    server = std::make_unique<collector_test::RunningCollector>(*store, options);
    ASSERT_TRUE(server->bound);
    client = std::make_unique<httplib::Client>("127.0.0.1", server->Port());
  }
  void SetUp() override { Open(); }

  httplib::Result Post(const std::string& body, const std::string& type = "application/json") {
    return client->Post("/v1/events", body, type);
  }

  testing_support::TempFolder dir;
  std::unique_ptr<collector::Store> store;
  std::unique_ptr<collector_test::RunningCollector> server;
  std::unique_ptr<httplib::Client> client;
};

json OneAttempt(int64_t seq = 1) {
  return Batch(kInstall, {Attempt(seq, 2, "failure", 3, 0, {{4.0, -1.0}})});
}

TEST_F(CollectorHttp, BadRequestsAreRefusedWithTheReasonAndNothingIsStored) {
  json wrongType = OneAttempt();
  wrongType["events"][0]["params"]["launches"] = "three";
  const struct {
    const char* what;
    std::string body;
    std::string type;
    int status;
  } cases[] = {
      {"oversized", std::string(collector::kMaxRequestBytes + 10, '{'), "application/json", 413},
      {"malformed", "{\"install\": \"" + kInstall + "\", \"events\": [", "application/json", 400},
      {"wrong types", wrongType.dump(), "application/json", 400},
      {"not JSON at all", OneAttempt().dump(), "application/x-www-form-urlencoded", 415},
  };
  for (const auto& c : cases) {
    httplib::Result r = Post(c.body, c.type);
    ASSERT_TRUE(r) << c.what;
    EXPECT_EQ(r->status, c.status) << c.what << ": " << r->body;
    if (c.status == 400) {
      EXPECT_NE(json::parse(r->body).value("error", ""), "") << c.what;
    }
  }
  EXPECT_EQ(store->EventCount(), 0);
}

TEST_F(CollectorHttp, AReplayedBatchIsAcknowledgedAndStoredOnce) {
  for (int i = 0; i < 2; ++i) {
    httplib::Result r = Post(OneAttempt().dump(), "text/plain");  // as a page sends it
    ASSERT_TRUE(r);
    ASSERT_EQ(r->status, 200) << r->body;
    EXPECT_EQ(json::parse(r->body), (json{{"accepted", i == 0 ? 1 : 0}, {"duplicates", i == 0 ? 0 : 1}}));
  }
  EXPECT_EQ(store->EventCount(), 1);
}

TEST_F(CollectorHttp, ABatchCutOffMidRequestStoresNothingAndTheCollectorGoesOn) {
  const std::string body = OneAttempt().dump();
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in at{};
  at.sin_family = AF_INET;
  at.sin_port = htons(static_cast<uint16_t>(server->Port()));
  at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
  const std::string request =
      "POST /v1/events HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
      "Content-Length: " +
      std::to_string(body.size()) + "\r\n\r\n" + body.substr(0, body.size() / 2);
  ASSERT_EQ(send(fd, request.data(), request.size(), 0), static_cast<ssize_t>(request.size()));
  close(fd);
  // The whole batch, sent again, goes in once.
  httplib::Result r = Post(body);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 200);
  EXPECT_EQ(store->EventCount(), 1);
}

TEST_F(CollectorHttp, TheReadSideWantsTheBearerToken) {
  ASSERT_EQ(Post(Batch(kInstall, {Event(1, "attempt_start", {{"area", 1}, {"stage", 2}}),
                                  Attempt(2, 2, "clear", 2, 1, {{1.0, 1.0}})})
                     .dump())
                ->status,
            200);
  EXPECT_EQ(client->Get("/v1/stages")->status, 401);
  EXPECT_EQ(client->Get("/v1/stages", {{"Authorization", "Bearer wrong-token-for-the-testX"}})->status, 401);
  httplib::Result r = client->Get("/v1/stages", {{"Authorization", "Bearer read-token-for-the-test"}});
  ASSERT_EQ(r->status, 200);
  const json stage = json::parse(r->body)["stages"][0];
  EXPECT_EQ(stage["area"], 1);
  EXPECT_EQ(stage["stage"], 2);
  EXPECT_EQ(stage["starts"], 1);
  EXPECT_EQ(stage["clears"], 1);
  EXPECT_EQ(stage["failures"], 0);
  for (const char* path : {"/v1/days", "/v1/geometry", "/v1/landings?area=1&stage=2"})
    EXPECT_EQ(client->Get(path)->status, 401) << path;
}

TEST_F(CollectorHttp, WithoutATokenTheReadSideStaysClosed) {
  server.reset();
  collector::ServerOptions options;
  options.token = "";
  std::string error;
  server = std::make_unique<collector_test::RunningCollector>(*store, options);
  client = std::make_unique<httplib::Client>("127.0.0.1", server->Port());
  EXPECT_EQ(client->Get("/v1/stages", {{"Authorization", "Bearer "}})->status, 403);
}

TEST_F(CollectorHttp, AnInstallSendingTooOftenIsSlowedDownAndOthersAreNot) {
  server.reset();
  collector::ServerOptions options;
  options.token = "t";
  options.batchesPerMinute = 1;
  options.burst = 3;
  server = std::make_unique<collector_test::RunningCollector>(*store, options);
  client = std::make_unique<httplib::Client>("127.0.0.1", server->Port());
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(Post(OneAttempt(i).dump())->status, 200);
  httplib::Result r = Post(OneAttempt(4).dump());
  EXPECT_EQ(r->status, 429);
  EXPECT_EQ(r->get_header_value("Retry-After"), "30");
  json other = OneAttempt(1);
  other["install"] = "ffffffffffffffffffffffffffffffff";
  EXPECT_EQ(Post(other.dump())->status, 200);
  EXPECT_EQ(store->EventCount(), 4);
}

TEST_F(CollectorHttp, OnlyTheGamesOriginsMayPostFromAPage) {
  server.reset();
  collector::ServerOptions options;
  options.token = "t";
  options.origins = {"https://play.example"};
  server = std::make_unique<collector_test::RunningCollector>(*store, options);
  client = std::make_unique<httplib::Client>("127.0.0.1", server->Port());
  httplib::Result preflight = client->Options("/v1/events", {{"Origin", "https://play.example"}});
  ASSERT_TRUE(preflight);
  EXPECT_EQ(preflight->status, 204);
  EXPECT_EQ(preflight->get_header_value("Access-Control-Allow-Origin"), "https://play.example");
  httplib::Result other = client->Post("/v1/events", {{"Origin", "https://elsewhere.example"}},
                                       OneAttempt().dump(), "text/plain");
  EXPECT_FALSE(other->has_header("Access-Control-Allow-Origin"));
}

TEST_F(CollectorHttp, ServesTheDashboardWithItsChartLibraryBuiltIn) {
  httplib::Result page = client->Get("/");
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  EXPECT_NE(page->body.find("/chart.umd.js"), std::string::npos);
  EXPECT_EQ(page->body.find("://"), std::string::npos);  // nothing from elsewhere
  httplib::Result chart = client->Get("/chart.umd.js");
  ASSERT_TRUE(chart);
  EXPECT_EQ(chart->status, 200);
  EXPECT_GT(chart->body.size(), 100000u);
}

}  // namespace
