// HttpPoster: sends one POST at a time without ever waiting for it. The caller polls it once a frame; the
// answer arrives frames later. Natively it is libcurl's multi interface; in the browser, fetch. The page can
// also hand it a request to send as the page is hidden (fetch with keep-alive), when frames stop.
#pragma once

#include <memory>
#include <optional>
#include <string>

namespace velmora {

struct HttpAnswer {
  /// The HTTP status, or 0 when no answer came (no connection, cut off, timed out).
  int status = 0;
  std::string body;
  /// Why there is no status, for the log.
  std::string error;
};

class HttpPoster {
 public:
  virtual ~HttpPoster() = default;
  /// Starts a POST of a JSON body; false while another one is still under way.
  virtual bool Post(const std::string& url, const std::string& body) = 0;
  /// Moves the request on without blocking; the answer once, when it has ended.
  virtual std::optional<HttpAnswer> Poll() = 0;
  virtual bool Busy() const = 0;
  /// Whether SendOnLeave does anything here (the browser), so the batch is made only where it can go.
  virtual bool SendsOnLeave() const { return false; }
  /// The request to send if the page is hidden before the next frame (the browser only); empty clears it.
  virtual void SendOnLeave(const std::string& /*url*/, const std::string& /*body*/) {}
  /// The answer to a request sent on leaving, once it has come back (the browser only).
  virtual std::optional<HttpAnswer> LeaveAnswer() { return std::nullopt; }
};

/// libcurl natively, fetch in the browser.
std::unique_ptr<HttpPoster> MakeHttpPoster();

}  // namespace velmora
