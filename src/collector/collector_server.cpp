/*
 * Takes event batches over HTTP, hands them to the store, and answers the dashboard's queries from
 * it. The constructor registers every route, so a caller only has to Bind, then Listen. A post
 * passes through the content type, the parser, the rate limit and the store in that order, and the
 * first refusal ends it. The data queries share one token check, which writes its own refusal.
 */
#include "collector/collector_server.h"

#include <httplib.h>

#include <algorithm>

namespace collector {

namespace {

void Json(httplib::Response& res, int status, const nlohmann::json& body) {
  res.status = status;
  res.set_content(body.dump(), "application/json");
}

void Refuse(httplib::Response& res, int status, const std::string& reason) {
  Json(res, status, {{"error", reason}});
}

// Compares in time that does not depend on where the texts first differ.
bool SameSecret(const std::string& given, const std::string& token) {
  if (given.size() != token.size()) return false;  // the length is no secret worth hiding
  unsigned char diff = 0;
  // Gathers the differing bits of every byte without leaving the loop early; one mismatch anywhere
  // keeps diff from being zero.
  for (size_t i = 0; i < token.size(); ++i) diff |= static_cast<unsigned char>(given[i] ^ token[i]);
  return diff == 0;
}

// Accepts one to four digits, so std::stoi can neither throw nor overflow: "0012" gives 12, while
// "-1", "12345" and an empty text are refused with `out` untouched.
bool ParseWhole(const std::string& text, int& out) {
  if (text.empty() || text.size() > 4) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  out = std::stoi(text);
  return true;
}

}  // namespace

// The limiter reads from _options, not from the moved-from parameter, so _options must stay
// declared before _rate in the class.
CollectorServer::CollectorServer(Store& store, ServerOptions options)
    : _store(store),
      _options(std::move(options)),
      _rate(_options.batchesPerMinute, _options.burst),
      _server(std::make_unique<httplib::Server>()) {
  Routes();
}

// Defined here because the header only forward-declares httplib::Server, and the unique_ptr needs
// the complete type to delete it.
CollectorServer::~CollectorServer() = default;

bool CollectorServer::Bind(const std::string& host, int port) {
  // With port 0 the system chooses, and the result is kept so that Port() can report it; a
  // negative result means the bind failed.
  if (port == 0) {
    _port = _server->bind_to_any_port(host);
    return _port > 0;
  }
  _port = port;
  return _server->bind_to_port(host, port);
}

void CollectorServer::Listen() { _server->listen_after_bind(); }

void CollectorServer::Stop() { _server->stop(); }

bool CollectorServer::Running() const { return _server->is_running(); }

void CollectorServer::Routes() {
  httplib::Server& s = *_server;
  s.set_payload_max_length(kMaxRequestBytes);
  s.set_read_timeout(10, 0);
  s.set_write_timeout(10, 0);
  s.set_keep_alive_max_count(100);
  s.set_tcp_nodelay(true);  // an answer is one small write: never held back for a delayed ACK

  // An origin must match a listed one exactly. An unlisted one is not refused here: it gets no
  // header, so a browser keeps the answer from the page. Vary stops a cache from reusing one
  // origin's answer for another.
  auto allowOrigin = [this](const httplib::Request& req, httplib::Response& res) {
    const std::string origin = req.get_header_value("Origin");
    if (origin.empty()) return;
    if (std::find(_options.origins.begin(), _options.origins.end(), origin) == _options.origins.end()) return;
    res.set_header("Access-Control-Allow-Origin", origin);
    res.set_header("Vary", "Origin");
  };
  // On false the refusal is already written, so a handler must return without touching the
  // response.
  auto authorised = [this](const httplib::Request& req, httplib::Response& res) {
    // Must come before the comparison: an empty token would equal the empty rest of a bare "Bearer
    // " header.
    if (_options.token.empty()) {
      Refuse(res, 403, "the read side is closed: no read token is configured");
      return false;
    }
    const std::string header = req.get_header_value("Authorization");
    const std::string prefix = "Bearer ";
    if (header.rfind(prefix, 0) != 0 || !SameSecret(header.substr(prefix.size()), _options.token)) {
      res.set_header("WWW-Authenticate", "Bearer");
      Refuse(res, 401, "a valid Authorization: Bearer token is needed");
      return false;
    }
    return true;
  };

  // Answers the browser's preflight, which a cross-origin post with a JSON content type triggers;
  // the browser may reuse the answer for up to a day.
  s.Options("/v1/events", [allowOrigin](const httplib::Request& req, httplib::Response& res) {
    allowOrigin(req, res);
    res.set_header("Access-Control-Allow-Methods", "POST");
    res.set_header("Access-Control-Allow-Headers", "Content-Type");
    res.set_header("Access-Control-Max-Age", "86400");
    res.status = 204;
  });

  s.Post("/v1/events", [this, allowOrigin](const httplib::Request& req, httplib::Response& res) {
    allowOrigin(req, res);
    // text/plain is what a page sends to skip the preflight; the body is JSON either way.
    const std::string type = req.get_header_value("Content-Type");
    if (type.rfind("application/json", 0) != 0 && type.rfind("text/plain", 0) != 0)
      return Refuse(res, 415, "the body must be JSON (application/json or text/plain)");
    Batch batch;
    std::string error;
    if (!ReadBatch(req.body, batch, error)) return Refuse(res, 400, error);
    // The limit is counted per install, an id known only once the batch has been read, so a
    // malformed batch uses up none of the allowance.
    if (!_rate.Take(batch.install)) {
      res.set_header("Retry-After", "30");
      return Refuse(res, 429, "too many batches from this install; try again later");
    }
    IngestResult result;
    // The client gets a general 503; the text the store leaves in `error` is not passed on.
    if (!_store.Ingest(batch, result, error)) return Refuse(res, 503, "the store is not available now");
    Json(res, 200, {{"accepted", result.accepted}, {"duplicates", result.duplicates}});
  });

  s.Get("/v1/stages", [this, authorised](const httplib::Request& req, httplib::Response& res) {
    if (authorised(req, res)) Json(res, 200, {{"stages", _store.Stages()}});
  });
  s.Get("/v1/days", [this, authorised](const httplib::Request& req, httplib::Response& res) {
    if (authorised(req, res)) Json(res, 200, {{"days", _store.Days()}});
  });
  s.Get("/v1/geometry", [this, authorised](const httplib::Request& req, httplib::Response& res) {
    if (authorised(req, res)) Json(res, 200, {{"stages", _options.geometry}});
  });
  s.Get("/v1/landings", [this, authorised](const httplib::Request& req, httplib::Response& res) {
    if (!authorised(req, res)) return;
    int area = 0, stage = 0;
    // A missing parameter reads as an empty text, which ParseWhole refuses, so it ends in the same
    // 400 as a malformed one.
    if (!ParseWhole(req.get_param_value("area"), area) || !ParseWhole(req.get_param_value("stage"), stage))
      return Refuse(res, 400, "area and stage must be whole numbers");
    Json(res, 200,
         {{"area", area}, {"stage", stage}, {"failedLandings", _store.FailedLandings(area, stage)}});
  });
  // Browsers ask for an icon the dashboard does not have.
  s.Get("/favicon.ico", [](const httplib::Request&, httplib::Response& res) { res.status = 204; });
  s.Get("/healthz",
        [](const httplib::Request&, httplib::Response& res) { res.set_content("ok\n", "text/plain"); });

  for (size_t i = 0; i < kDashboardFileCount; ++i) {
    const DashboardFile& f = kDashboardFiles[i];
    // Capturing by reference works because f names an element of a global array, which outlives
    // the server's handlers; the loop index is not captured.
    s.Get(f.path, [&f](const httplib::Request&, httplib::Response& res) {
      res.set_header("Content-Security-Policy",
                     "default-src 'self'; style-src 'self' 'unsafe-inline'; img-src 'self' data:");
      res.set_content(reinterpret_cast<const char*>(f.data), f.size, f.type);
    });
  }
}

}  // namespace collector
