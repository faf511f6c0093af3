// velmora-collector: receives the games' play data, stores it (SQLite by default, PostgreSQL by connection
// string) and serves the studio's dashboard.
//   velmora-collector --listen 127.0.0.1:8787 --store sqlite:velmora-events.db --token-file token.txt
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <string>

#include "collector/collector_server.h"
#include "collector/stage_geometry.h"
#include "collector/store.h"

#ifndef VELMORA_ASSETS
#define VELMORA_ASSETS "assets"
#endif

namespace {

// The signal handler's only way to the server. It points at main's local object, owns nothing, and
// is null except while that server is bound and listening.
collector::CollectorServer* gServer = nullptr;

void OnStop(int) {
  if (gServer) gServer->Stop();
}

const char* kUsage =
    "usage: velmora-collector [--listen HOST:PORT] [--store sqlite:PATH | --store postgresql://...] "
    "[--token-file FILE] [--assets DIR] [--allow-origin ORIGIN]... [--rate BATCHES_PER_MINUTE]\n"
    "The read token comes from VELMORA_COLLECTOR_TOKEN or --token-file; without one the dashboard stays "
    "closed.";

int Fail(const std::string& message) {
  std::fprintf(stderr, "velmora-collector: %s\n", message.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::string listen = "127.0.0.1:8787", store = "sqlite:velmora-events.db", tokenFile,
              assets = VELMORA_ASSETS;
  collector::ServerOptions options;
  for (int i = 1; i < argc; ++i) {
    const std::string opt = argv[i];
    // Takes the next argument as the option's value and moves i onto it, so the loop's own step
    // lands on the next option. When no argument is left it returns false and leaves `out`
    // untouched.
    auto value = [&](std::string& out) {
      if (i + 1 >= argc) return false;
      out = argv[++i];
      return true;
    };
    std::string v;
    if (opt == "--listen") {
      if (!value(listen)) return Fail("--listen: missing HOST:PORT");
    } else if (opt == "--store") {
      if (!value(store)) return Fail("--store: missing value");
    } else if (opt == "--token-file") {
      if (!value(tokenFile)) return Fail("--token-file: missing FILE");
    } else if (opt == "--assets") {
      if (!value(assets)) return Fail("--assets: missing DIR");
    } else if (opt == "--allow-origin") {
      if (!value(v)) return Fail("--allow-origin: missing ORIGIN");
      options.origins.push_back(v);
    } else if (opt == "--rate") {
      if (!value(v)) return Fail("--rate: missing value");
      char* end = nullptr;
      options.batchesPerMinute = std::strtod(v.c_str(), &end);
      // The number must be the whole text: "30x" stops at x and is refused. The comparison is
      // negated so that NaN, which strtod accepts, is refused too.
      if (!end || *end || !(options.batchesPerMinute > 0)) return Fail("--rate: expected a number above 0");
      // Two minutes' worth of batches, but at least 1: a rate of 30 gives 60, while 0.1 would give
      // 0.2, and RateLimit::Take lets nothing through a bucket that cannot hold one whole batch.
      options.burst = std::max(1.0, options.batchesPerMinute * 2);
    } else if (opt == "--help" || opt == "-h") {
      std::puts(kUsage);
      return 0;
    } else {
      return Fail("unknown option \"" + opt + "\"\n" + kUsage);
    }
  }

  if (!tokenFile.empty()) {
    std::ifstream in(tokenFile);
    if (!in || !std::getline(in, options.token)) return Fail("--token-file: cannot read " + tokenFile);
    // Only the first line is the token, and a file with Windows line ends leaves a '\r' on it that
    // no sent token would match.
    while (!options.token.empty() && (options.token.back() == '\r' || options.token.back() == ' '))
      options.token.pop_back();
  } else if (const char* env = std::getenv("VELMORA_COLLECTOR_TOKEN")) {
    options.token = env;
  }
  if (options.token.empty())
    std::fprintf(stderr,
                 "velmora-collector: no read token (VELMORA_COLLECTOR_TOKEN or --token-file): the "
                 "dashboard and /v1/stages stay closed\n");

  // The last colon is the split, since an IPv6 host has colons of its own: "[::1]:8787" gives port
  // 8787 and host "[::1]", whose brackets come off below.
  const size_t colon = listen.rfind(':');
  int port = -1;
  if (colon == std::string::npos || colon == 0)
    return Fail("--listen: expected HOST:PORT, got \"" + listen + "\"");
  try {
    size_t used = 0;
    port = std::stoi(listen.substr(colon + 1), &used);
    // stoi stops quietly at the first character it cannot use: "80x" reads as 80 with 2 of 3
    // characters used, so it is turned back to -1. An empty or oversized number throws and ends as
    // -1 as well.
    if (used != listen.size() - colon - 1) port = -1;
  } catch (const std::exception&) {
    port = -1;
  }
  if (port < 0 || port > 65535)
    return Fail("--listen: expected a port from 0 to 65535, got \"" + listen + "\"");
  std::string host = listen.substr(0, colon);
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') host = host.substr(1, host.size() - 2);

  std::string error;
  std::unique_ptr<collector::Store> events = collector::OpenStore(store, error);
  if (!events) return Fail(error);

  std::vector<std::string> problems;
  options.geometry = collector::ReadStageGeometry(assets, problems);
  for (const std::string& p : problems)
    std::fprintf(stderr, "velmora-collector: stage geometry: %s\n", p.c_str());

  collector::CollectorServer server(*events, options);
  if (!server.Bind(host, port)) return Fail("cannot listen on " + listen);
  // Set before the handlers are installed, and cleared once Listen returns, so that a late signal
  // finds null and not a server about to be destroyed.
  gServer = &server;
  std::signal(SIGINT, OnStop);
  std::signal(SIGTERM, OnStop);
  // The one line scripts wait for: where to reach it (the port picked when 0 was asked).
  std::printf("velmora-collector: listening on http://%s:%d/ (%s)\n", host.c_str(), server.Port(),
              store.rfind("sqlite:", 0) == 0 ? store.c_str() : "postgresql");
  // A piped stdout is buffered in blocks, so without the flush a waiting script might not see the
  // line while the server runs.
  std::fflush(stdout);
  server.Listen();
  gServer = nullptr;
  return 0;
}
