// PlayDataUploader: moves the outbox to the collector in batches of at most 100 events, oldest first: when
// asked (a stage's end, the page being hidden), every minute while events wait, and again after a failure,
// waiting twice as long each time (2 s up to 5 minutes). A batch leaves the outbox only once the collector
// has acknowledged it, so a cut connection or a collector that is down loses nothing; a batch sent again
// after a lost answer is recognised by the collector from its sequence numbers. Update is called once a frame
// and never waits. Owned by PlayData; it is given the clock so tests can move it.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>

#include "analytics/http_poster.h"
#include "analytics/play_data_outbox.h"

namespace velmora {

/// What every batch says about where it comes from.
struct PlayDataOrigin {
  std::string install;
  std::string session;
  std::string build;
  std::string platform;
};

class PlayDataUploader {
 public:
  static constexpr size_t kBatchSize = 100;
  static constexpr double kInterval = 60;   // seconds between sends while events wait
  static constexpr double kFirstRetry = 2;  // seconds after the first failure
  static constexpr double kLongestRetry = 300;

  PlayDataUploader(PlayDataOutbox& outbox, HttpPoster& poster, PlayDataOrigin origin, std::string url);

  /// Sends what waits as soon as no request is under way and no retry delay is running.
  void SendSoon() { _asked = true; }
  /// `now`: seconds on a steady clock.
  void Update(double now);
  /// The batch for the browser to send if the page is hidden; refreshed as the outbox changes.
  void PrepareLeave();

  /// The JSON body of a batch of `events`.
  nlohmann::json Batch(const std::vector<nlohmann::json>& events) const;
  int Failures() const { return _failures; }
  bool InFlight() const { return _inFlightThrough >= 0; }

 private:
  void Answered(const HttpAnswer& answer, int64_t through, double now);

  PlayDataOutbox& _outbox;
  HttpPoster& _poster;
  PlayDataOrigin _origin;
  std::string _url;
  bool _asked = true;  // what an earlier run left goes out at the start
  double _nextPeriodic = -1;
  double _retryAt = 0;
  double _retryDelay = 0;
  int _failures = 0;
  int64_t _inFlightThrough = -1;
  int64_t _leaveThrough = -1;
  bool _reported = false;
};

}  // namespace velmora
