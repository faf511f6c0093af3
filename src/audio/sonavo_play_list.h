// SonavoPlayList: an ordered list of tracks, for example an intro that plays once and a loop that follows it.
// A shared asset (assets/Audio/<name>.json) whose "track" entries are track asset paths or inline tracks:
//
//   { "track": [ "Audio/ThemeIntro", { "name": "ThemeLoop", "masterClip": "Audio/theme_master",
//                                      "detail": [ { "startTime": 4, "endTime": 20 } ], "loop": true } ] }
#pragma once

#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "audio/sonavo_track.h"

namespace velmora {

using SonavoTrackPtr = std::shared_ptr<const SonavoTrack>;
using SonavoPlayQueue = std::deque<SonavoTrackPtr>;

class SonavoPlayList {
 public:
  static std::shared_ptr<SonavoPlayList> LoadAsset(const std::string& path, std::string& error);
  const std::string& Path() const { return _path; }

  std::vector<SonavoTrackPtr> track;

  /// Every track has its clip (true for an empty list).
  bool IsInitialized() const;
  /// Builds the clips of the tracks that lack one, in order; stops at a track that fails and returns false.
  bool Initialize() const;
  /// A new queue of all tracks, in order.
  SonavoPlayQueue GetPlayQueue() const { return {track.begin(), track.end()}; }

 private:
  std::string _path;
};

}  // namespace velmora
