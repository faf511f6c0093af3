/*
 * Reads a play list from JSON and prepares its tracks' clips. Loading is all or nothing: the first
 * bad entry drops the whole list and reports its index. Clips are cut later by Initialize, which
 * skips tracks that already have one.
 */
#include "audio/sonavo_play_list.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/assets/resources.h"

namespace velmora {

std::shared_ptr<SonavoPlayList> SonavoPlayList::LoadAsset(const std::string& path, std::string& error) {
  nlohmann::json j;
  if (!engine::Resources::ReadJson(path, ".json", j, error)) return nullptr;
  std::string file = engine::Resources::FileName(path, ".json");
  if (!j.is_object()) {
    error = file + ": expected a JSON object { \"track\": [...] }";
    return nullptr;
  }
  auto list = std::make_shared<SonavoPlayList>();
  list->_path = path;
  // A missing "track" gives a valid empty list, while an explicit null is kept and fails the array
  // check.
  const nlohmann::json tracks = j.value("track", nlohmann::json::array());
  if (!tracks.is_array()) {
    error = file + ": /track: expected an array of tracks";
    return nullptr;
  }
  for (size_t i = 0; i < tracks.size(); ++i) {
    const nlohmann::json& entry = tracks[i];
    std::string at = file + ": /track/" + std::to_string(i);
    std::string why;
    SonavoTrackPtr t;
    if (entry.is_string()) {
      t = engine::Resources::Load<SonavoTrack>(entry.get<std::string>(), &why);
    } else {
      // Entry 1 of "Audio/Theme" gets the default name "Theme#1". Without a slash, npos + 1 wraps
      // to 0 and the whole path is used.
      std::string name = path.substr(path.find_last_of('/') + 1) + "#" + std::to_string(i);
      t = SonavoTrack::FromJson(entry, name, why);
    }
    if (!t) {
      error = at + ": " + why;
      return nullptr;
    }
    list->track.push_back(std::move(t));
  }
  return list;
}

bool SonavoPlayList::IsInitialized() const {
  return std::all_of(track.begin(), track.end(), [](const SonavoTrackPtr& t) { return t->IsInitialized(); });
}

bool SonavoPlayList::Initialize() const {
  // Clips built before a failure stay on their tracks, so a later call goes on from the one that
  // failed.
  for (const SonavoTrackPtr& t : track)
    if (!t->IsInitialized() && !t->Initialize()) return false;
  return true;
}

}  // namespace velmora
