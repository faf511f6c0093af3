#include "analytics/play_data_outbox.h"

#include <algorithm>
#include <fstream>
#include <string>

#include "engine/core/log.h"

namespace velmora {

namespace {

constexpr const char* kEventsFile = "outbox.jsonl";
constexpr const char* kStateFile = "outbox-state.json";

// Writes beside the target and renames over it, so a crash leaves the old file or the new one, never half.
bool WriteWhole(const std::filesystem::path& path, const std::string& text) {
  std::error_code ec;
  std::filesystem::create_directories(path.parent_path(), ec);
  std::filesystem::path temp = path;
  temp += ".tmp";
  {
    std::ofstream out(temp, std::ios::trunc | std::ios::binary);
    if (!(out << text) || !out.flush()) return false;
  }
  std::filesystem::rename(temp, path, ec);
  return !ec;
}

}  // namespace

PlayDataOutbox::PlayDataOutbox(std::filesystem::path folder, size_t cap, int64_t restartAt)
    : _folder(std::move(folder)), _cap(cap == 0 ? 1 : cap) {
  Load(std::max<int64_t>(1, restartAt));
}

void PlayDataOutbox::Load(int64_t restartAt) {
  std::ifstream state(_folder / kStateFile);
  if (!state && !std::filesystem::exists(_folder / kEventsFile)) _nextSeq = restartAt;
  if (state) {
    nlohmann::json j = nlohmann::json::parse(state, nullptr, false);
    if (j.is_object()) {
      _nextSeq = std::max<int64_t>(1, j.value("nextSeq", int64_t{1}));
      _dropped = std::max<int64_t>(0, j.value("dropped", int64_t{0}));
    }
  }
  std::ifstream in(_folder / kEventsFile);
  std::string line;
  while (std::getline(in, line)) {
    // A run that ended mid-write leaves a torn last line; the events before it are whole.
    nlohmann::json event = nlohmann::json::parse(line, nullptr, false);
    if (!event.is_object() || !event.contains("seq") || !event["seq"].is_number_integer()) continue;
    const int64_t seq = event["seq"].get<int64_t>();
    if (!_events.empty() && seq <= _events.back()["seq"].get<int64_t>()) continue;
    // A lost state file must never hand out a number the collector has already seen.
    _nextSeq = std::max(_nextSeq, seq + 1);
    _events.push_back(std::move(event));
  }
  while (_events.size() > _cap) {
    _events.pop_front();
    ++_dropped;
  }
}

int64_t PlayDataOutbox::Append(nlohmann::json event) {
  const int64_t seq = _nextSeq++;
  event["seq"] = seq;
  _events.push_back(event);
  // The number is taken before the event is written: a crash between the two wastes a number, never reuses
  // one.
  WriteState();
  if (_events.size() > _cap) {
    while (_events.size() > _cap) {
      _events.pop_front();
      ++_dropped;
    }
    WriteState();
    WriteEvents();
    return seq;
  }
  std::error_code ec;
  std::filesystem::create_directories(_folder, ec);
  std::ofstream out(_folder / kEventsFile, std::ios::app | std::ios::binary);
  if (!(out << event.dump() << '\n'))
    engine::Log::Error("play data: cannot write " + (_folder / kEventsFile).string());
  return seq;
}

std::vector<nlohmann::json> PlayDataOutbox::Oldest(size_t max) const {
  std::vector<nlohmann::json> out;
  for (size_t i = 0; i < _events.size() && i < max; ++i) out.push_back(_events[i]);
  return out;
}

size_t PlayDataOutbox::RemoveThrough(int64_t seq) {
  size_t removed = 0;
  while (!_events.empty() && _events.front()["seq"].get<int64_t>() <= seq) {
    _events.pop_front();
    ++removed;
  }
  return removed;
}

void PlayDataOutbox::Acknowledge(int64_t seq) {
  if (RemoveThrough(seq) > 0) WriteEvents();
}

void PlayDataOutbox::Discard(int64_t throughSeq) {
  const size_t removed = RemoveThrough(throughSeq);
  if (removed == 0) return;
  _dropped += static_cast<int64_t>(removed);
  WriteState();
  WriteEvents();
}

void PlayDataOutbox::WriteState() const {
  nlohmann::json state{{"nextSeq", _nextSeq}, {"dropped", _dropped}};
  if (!WriteWhole(_folder / kStateFile, state.dump()))
    engine::Log::Error("play data: cannot write " + (_folder / kStateFile).string());
}

void PlayDataOutbox::WriteEvents() const {
  std::string text;
  for (const nlohmann::json& event : _events) text += event.dump() + '\n';
  if (!WriteWhole(_folder / kEventsFile, text))
    engine::Log::Error("play data: cannot write " + (_folder / kEventsFile).string());
}

}  // namespace velmora
