// PlayDataOutbox: the play data waiting for the studio's collector, kept as JSON lines in the data folder
// (analytics/outbox.jsonl) so that nothing is lost while the collector is away or the game is closed. Each
// event gets the install's next sequence number, which the collector uses to keep one copy of anything sent
// twice. The outbox holds at most `cap` events: past that the oldest are dropped and counted, and the count
// travels with every batch so the studio knows what it missed. Owned by PlayData; plain files, no World.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <vector>

namespace velmora {

class PlayDataOutbox {
 public:
  static constexpr size_t kDefaultCap = 5000;

  /// Reads what an earlier run left in `folder` (created on the first write). `restartAt` is the first
  /// number handed out when the folder holds no state at all: 1 for a new install, something past every
  /// number the install can have used when its outbox was lost (the collector keeps one copy per install and
  /// number, so a restart at 1 would make new events look like ones it already has).
  explicit PlayDataOutbox(std::filesystem::path folder, size_t cap = kDefaultCap, int64_t restartAt = 1);

  /// Stores `event` (an object) with the next sequence number as "seq" and returns that number.
  int64_t Append(nlohmann::json event);
  /// Up to `max` of the oldest events, oldest first.
  std::vector<nlohmann::json> Oldest(size_t max) const;
  /// Removes every event whose sequence number is at most `seq` (the collector has them).
  void Acknowledge(int64_t seq);
  /// Counts events that will never be sent (a batch the collector refused) as dropped, and removes them.
  void Discard(int64_t throughSeq);

  size_t Size() const { return _events.size(); }
  /// Events dropped since the install began: over the cap, or refused by the collector.
  int64_t Dropped() const { return _dropped; }
  int64_t NextSequence() const { return _nextSeq; }

 private:
  void Load(int64_t restartAt);
  void WriteState() const;
  void WriteEvents() const;
  size_t RemoveThrough(int64_t seq);

  std::filesystem::path _folder;
  size_t _cap;
  std::deque<nlohmann::json> _events;
  int64_t _nextSeq = 1;
  int64_t _dropped = 0;
};

}  // namespace velmora
