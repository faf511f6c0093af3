// SonavoTrack: one playable piece of music — a clip given directly, or one built at run time by joining
// slices cut from a master recording — and whether it loops. Tracks are shared assets
// (assets/Audio/<name>.json):
//
//   { "masterClip": "Audio/theme_master", "detail": [ { "startTime": 0, "endTime": 4 } ], "loop": false }
//
// The built clip is a cache of the authored slices: Initialize makes it once and it stays with the track for
// the rest of the process, which is why a const track can be initialised. Its samples are cut from the master
// only when they are first needed (a run nobody hears never needs them), straight into the clip.
#pragma once

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

#include "audio/sonavo_track_detail.h"
#include "engine/audio/audio_clip.h"

namespace velmora {

class SonavoTrack {
 public:
  using ClipPtr = std::shared_ptr<const engine::AudioClip>;

  static std::shared_ptr<SonavoTrack> CreateTrack(ClipPtr clip, bool loop);
  /// A track to be cut from `masterClip`; its clip is built by Initialize.
  static std::shared_ptr<SonavoTrack> CreateTrack(ClipPtr masterClip, std::vector<SonavoTrackDetail> details,
                                                  bool loop);
  static std::shared_ptr<SonavoTrack> LoadAsset(const std::string& path, std::string& error);
  /// Reads a track from its JSON form; `name` names the built clip. On failure sets `error` (a JSON path).
  static std::shared_ptr<SonavoTrack> FromJson(const nlohmann::json& j, std::string name, std::string& error);

  const std::string& Path() const { return _path; }
  const std::string& Name() const { return _name; }

  ClipPtr masterClip;
  std::vector<SonavoTrackDetail> detail;
  bool loop = false;

  const ClipPtr& clip() const { return _clip; }
  bool IsInitialized() const { return _clip != nullptr; }
  /// Builds the clip from the slices. Without a master clip logs "master clip not found." (exception level),
  /// leaves the clip as it was and returns false.
  bool Initialize() const;

 private:
  int GetTrackSampleLength(int frequency) const { return GetTrackSampleLength(frequency, 1); }
  int GetTrackSampleLength(int frequency, int channels) const;
  ClipPtr CreateClip() const;

  std::string _path;
  std::string _name;
  mutable ClipPtr _clip;
};

}  // namespace velmora
