/*
 * Turns JSON into a track and, on request, joins its slices into one clip. LoadAsset reads the
 * file and leaves validation to FromJson, whose errors are relative to the track object, so the
 * caller puts the file or list position in front. Initialize calls CreateClip, which works out the
 * length and hands the clip a callback that copies the slices from the master later.
 */
#include "audio/sonavo_track.h"

#include <algorithm>

#include "engine/assets/json_text.h"
#include "engine/assets/resources.h"
#include "engine/core/log.h"

namespace velmora {

namespace {

std::string Describe(const nlohmann::json& j) { return engine::DescribeJson(j); }

// Slices past ten minutes are taken for a typo: the track would be cut into one buffer of that length.
constexpr float kLongestSliceTime = 600;

// An absent key counts as success and leaves `out` at the caller's default. `at` is the parent's
// JSON path, so a bad start in the second slice is reported under /detail/1/startTime.
bool ReadSeconds(const nlohmann::json& parent, const char* key, float& out, const std::string& at,
                 std::string& error) {
  auto it = parent.find(key);
  if (it == parent.end()) return true;
  if (!it->is_number()) {
    error = at + "/" + key + ": expected seconds, got " + Describe(*it);
    return false;
  }
  // The conversion comes first because the range tests read the value it writes. Both ends are
  // allowed: 0 and 600 pass.
  if (!engine::JsonToFloat(*it, out) || out < 0 || out > kLongestSliceTime) {
    error = at + "/" + key + ": expected seconds from 0 to " +
            std::to_string(static_cast<int>(kLongestSliceTime)) + ", got " + Describe(*it);
    return false;
  }
  return true;
}

}  // namespace

// A non-null clip makes the track initialised at once, without a master or slices. The name is
// read before the pointer is moved away.
std::shared_ptr<SonavoTrack> SonavoTrack::CreateTrack(ClipPtr clip, bool loop) {
  auto track = std::make_shared<SonavoTrack>();
  track->_name = clip ? clip->Name() : "";
  track->_clip = std::move(clip);
  track->loop = loop;
  return track;
}

std::shared_ptr<SonavoTrack> SonavoTrack::CreateTrack(ClipPtr masterClip,
                                                      std::vector<SonavoTrackDetail> details, bool loop) {
  auto track = std::make_shared<SonavoTrack>();
  track->_name = masterClip ? masterClip->Name() : "";
  track->masterClip = std::move(masterClip);
  track->detail = std::move(details);
  track->loop = loop;
  return track;
}

std::shared_ptr<SonavoTrack> SonavoTrack::LoadAsset(const std::string& path, std::string& error) {
  nlohmann::json j;
  if (!engine::Resources::ReadJson(path, ".json", j, error)) return nullptr;
  std::string file = engine::Resources::FileName(path, ".json");
  std::string why;
  auto track = FromJson(j, path.substr(path.find_last_of('/') + 1), why);
  if (!track) {
    error = file + ": " + why;
    return nullptr;
  }
  // Only a track loaded from its own asset gets a path; an inline one from FromJson keeps it
  // empty.
  track->_path = path;
  return track;
}

std::shared_ptr<SonavoTrack> SonavoTrack::FromJson(const nlohmann::json& j, std::string name,
                                                   std::string& error) {
  if (!j.is_object()) {
    error = "expected a track object, got " + Describe(j);
    return nullptr;
  }
  auto track = std::make_shared<SonavoTrack>();
  track->_name = std::move(name);
  if (auto it = j.find("name"); it != j.end()) {
    if (!it->is_string()) {
      error = "/name: expected a text, got " + Describe(*it);
      return nullptr;
    }
    track->_name = it->get<std::string>();
  }
  // A null master is accepted like a missing one: the track loads, but Initialize will refuse it.
  if (auto it = j.find("masterClip"); it != j.end() && !it->is_null()) {
    if (!it->is_string()) {
      error = "/masterClip: expected an audio clip path, got " + Describe(*it);
      return nullptr;
    }
    track->masterClip = engine::Resources::Load<engine::AudioClip>(it->get<std::string>(), &error);
    if (!track->masterClip) return nullptr;
  }
  if (auto it = j.find("detail"); it != j.end()) {
    if (!it->is_array()) {
      error = "/detail: expected an array of slices, got " + Describe(*it);
      return nullptr;
    }
    for (size_t i = 0; i < it->size(); ++i) {
      const nlohmann::json& slice = (*it)[i];
      std::string at = "/detail/" + std::to_string(i);
      if (!slice.is_object()) {
        error = at + ": expected { \"startTime\": s, \"endTime\": s }, got " + Describe(slice);
        return nullptr;
      }
      SonavoTrackDetail d;
      if (!ReadSeconds(slice, "startTime", d.startTime, at, error) ||
          !ReadSeconds(slice, "endTime", d.endTime, at, error))
        return nullptr;
      // A slice that ends before it starts is accepted; GetSampleLength counts it as 0, so it adds
      // nothing to the clip.
      track->detail.push_back(d);
    }
  }
  if (auto it = j.find("loop"); it != j.end()) {
    if (!it->is_boolean()) {
      error = "/loop: expected true or false, got " + Describe(*it);
      return nullptr;
    }
    track->loop = it->get<bool>();
  }
  return track;
}

int SonavoTrack::GetTrackSampleLength(int frequency, int channels) const {
  int total = 0;
  // Each slice is rounded by itself: two of 0.5 s at 11025 Hz give 5512 + 5512 = 11024 frames,
  // although one second holds 11025.
  for (const SonavoTrackDetail& d : detail) total += d.GetSampleLength(frequency, channels);
  return total;
}

SonavoTrack::ClipPtr SonavoTrack::CreateClip() const {
  const int f = masterClip->Frequency();
  const int c = masterClip->Channels();
  // Bad slices are reported here, at build time, because CopyData in the callback does not log.
  // They do not stop the build and keep their length as silence.
  for (const SonavoTrackDetail& d : detail)
    if (d.IsOutside(*masterClip)) d.ReportOutside(*masterClip);
  // The slices are written one after another; values past the clip's frames (the per-slice roundings of
  // values and of frames can differ) are dropped, and frames no slice reaches stay silent.
  auto make = [master = masterClip, detail = detail, f, c](std::span<float> out) {
    // The callback holds its own copies of the master pointer and the slices, so it can run
    // without this track, and later changes to `detail` do not reach it.
    size_t pos = 0;
    for (const SonavoTrackDetail& d : detail) {
      // `pos` advances by the untrimmed count and can pass the end; leaving here keeps the
      // unsigned subtraction below from wrapping.
      if (pos >= out.size()) break;
      size_t values = static_cast<size_t>(d.GetSampleLength(f, c));
      // One stereo slice of 0.5 s at 11025 Hz gives a clip of 5512 frames, or 11024 values, but
      // counts 11025 values here, so the last one is trimmed.
      d.CopyData(*master, out.subspan(pos, std::min(values, out.size() - pos)));
      pos += values;
    }
  };
  // The length is counted in frames, hence the overload that assumes one channel.
  auto clip = engine::AudioClip::CreateDeferred(_name, GetTrackSampleLength(f), c, f, std::move(make));
  if (!clip) engine::Log::Error("audio: the track \"" + _name + "\" has no samples (its slices are empty)");
  return clip;
}

bool SonavoTrack::Initialize() const {
  // CreateClip dereferences the master unchecked, so this test must come first.
  if (!masterClip) {
    engine::Log::Exception("master clip not found.");
    return false;
  }
  // Held in a local so that a failed build leaves any earlier clip in place. Calling this on a
  // ready track builds a new clip and replaces the old one; play lists test IsInitialized first.
  ClipPtr built = CreateClip();
  if (!built) return false;
  _clip = std::move(built);
  return true;
}

}  // namespace velmora
