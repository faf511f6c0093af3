/*
 * Moves queued events to the collector with at most one polled request under way, all driven from
 * Update. Posting a batch records its last sequence number, and the answer decides whether the
 * events up to that number are acknowledged, discarded or kept for a later try. Separately, the
 * poster may hold a leave batch built from the same oldest events, which is rebuilt after answers
 * that change the queue.
 */
#include "analytics/play_data_uploader.h"

#include <algorithm>

#include "engine/core/log.h"

namespace velmora {

PlayDataUploader::PlayDataUploader(PlayDataOutbox& outbox, HttpPoster& poster, PlayDataOrigin origin,
                                   std::string url)
    : _outbox(outbox), _poster(poster), _origin(std::move(origin)), _url(std::move(url)) {}

nlohmann::json PlayDataUploader::Batch(const std::vector<nlohmann::json>& events) const {
  return {{"install", _origin.install},   {"session", _origin.session},   {"build", _origin.build},
          {"platform", _origin.platform}, {"dropped", _outbox.Dropped()}, {"events", events}};
}

void PlayDataUploader::PrepareLeave() {
  if (!_poster.SendsOnLeave()) return;
  std::vector<nlohmann::json> events = _outbox.Oldest(kBatchSize);
  // With nothing waiting, -1 keeps a later leave answer from acknowledging anything.
  _leaveThrough = events.empty() ? -1 : events.back()["seq"].get<int64_t>();
  _poster.SendOnLeave(_url, events.empty() ? std::string() : Batch(events).dump());
}

void PlayDataUploader::Update(double now) {
  if (_nextPeriodic < 0) _nextPeriodic = now + kInterval;
  // Both routes may carry the same events. Acknowledging a number twice is harmless, because the
  // second call finds nothing left to remove.
  if (std::optional<HttpAnswer> left = _poster.LeaveAnswer()) {
    if (left->status >= 200 && left->status < 300 && _leaveThrough >= 0) _outbox.Acknowledge(_leaveThrough);
    PrepareLeave();
  }
  if (InFlight()) {
    std::optional<HttpAnswer> answer = _poster.Poll();
    if (!answer) return;
    const int64_t through = _inFlightThrough;
    // Cleared before the answer is handled, so the code below can post the next batch in this same
    // call.
    _inFlightThrough = -1;
    Answered(*answer, through, now);
  }
  if (_outbox.Size() == 0) {
    _asked = false;
    return;
  }
  if (now < _retryAt) return;
  if (!_asked && now < _nextPeriodic) return;
  std::vector<nlohmann::json> events = _outbox.Oldest(kBatchSize);
  const int64_t through = events.back()["seq"].get<int64_t>();
  // A post that does not start leaves the request flag and timers alone, so the next Update tries
  // again.
  if (!_poster.Post(_url, Batch(events).dump())) return;
  _inFlightThrough = through;
  _asked = false;
  _nextPeriodic = now + kInterval;
}

void PlayDataUploader::Answered(const HttpAnswer& answer, int64_t through, double now) {
  const int status = answer.status;
  if (status >= 200 && status < 300) {
    _outbox.Acknowledge(through);
    _failures = 0;
    _retryDelay = 0;
    _reported = false;
    // More may wait behind a full batch.
    if (_outbox.Size() > 0) _asked = true;
    PrepareLeave();
    return;
  }
  // A refusal that no resend can change (the batch itself is wrong) would block every later event: it is
  // dropped, and counted with the dropped ones.
  if (status >= 400 && status < 500 && status != 408 && status != 429) {
    engine::Log::Error("play data: the collector refused a batch (" + std::to_string(status) +
                       "): " + answer.body.substr(0, 200));
    _outbox.Discard(through);
    PrepareLeave();
    return;
  }
  ++_failures;
  // Successive failures wait 2, 4, 8 and so on to 256 seconds, then stay at 300.
  _retryDelay = _retryDelay <= 0 ? kFirstRetry : std::min(_retryDelay * 2, kLongestRetry);
  _retryAt = now + _retryDelay;
  _asked = true;
  if (!_reported)
    engine::Log::Info("play data: the collector is not reachable (" +
                      (status ? "status " + std::to_string(status) : answer.error) + "); trying again later");
  _reported = true;  // one line per outage, not one per retry
}

}  // namespace velmora
