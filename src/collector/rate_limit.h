// How often one install may send: a bucket per install that holds `burst` batches and refills at `perMinute`.
// A game catching up on a long offline stretch is slowed down (answered 429, and it backs off), never cut
// off.
#pragma once

#include <algorithm>
#include <chrono>
#include <mutex>
#include <string>
#include <unordered_map>

namespace collector {

class RateLimit {
 public:
  using Clock = std::chrono::steady_clock;
  explicit RateLimit(double perMinute, double burst) : _perSecond(perMinute / 60), _burst(burst) {}

  /// Takes one batch from the install's bucket; false when it is empty.
  bool Take(const std::string& install, Clock::time_point now = Clock::now()) {
    std::lock_guard<std::mutex> lock(_mutex);
    if (_buckets.size() > 100000) Forget(now);
    auto [it, added] = _buckets.try_emplace(install, Bucket{_burst, now});
    Bucket& b = it->second;
    const double seconds = std::chrono::duration<double>(now - b.at).count();
    b.tokens = std::min(_burst, b.tokens + seconds * _perSecond);
    b.at = now;
    if (b.tokens < 1) return false;
    b.tokens -= 1;
    return true;
  }

 private:
  struct Bucket {
    double tokens;
    Clock::time_point at;
  };
  // Full buckets carry no information: dropping them bounds the memory a flood of made-up installs can take.
  void Forget(Clock::time_point now) {
    for (auto it = _buckets.begin(); it != _buckets.end();) {
      const double seconds = std::chrono::duration<double>(now - it->second.at).count();
      if (it->second.tokens + seconds * _perSecond >= _burst)
        it = _buckets.erase(it);
      else
        ++it;
    }
  }

  std::mutex _mutex;
  double _perSecond, _burst;
  std::unordered_map<std::string, Bucket> _buckets;
};

}  // namespace collector
