// AnimationClip: keyframed tracks and timed events, an immutable asset shared by every Animator that plays it
// ("Anim/PopupOpen" → assets/Anim/PopupOpen.clip.json; a controller may also hold a clip inline). A clip only
// describes motion: the Animator binds each track to an object (a child path under the animated object) and
// writes the sampled values; events name an operation that the Animator calls on its own object.
//
//   { "length": 0.2,
//     "tracks": [ { "path": "Panel", "property": "scale", "keys": [[0, 0.8], [0.2, 1]] },
//                 { "property": "alpha", "keys": [[0, 0], [0.2, 1]], "interpolation": "linear" },
//                 { "path": "Body", "property": "sprite", "keys": [[0, "Sprites/rabbit_walk1"], [0.1, null]]
//                 } ],
//     "events": [ { "time": 0.2, "operation": "OnOpen" } ] }
//
// Properties: "position" [x, y], "position.x", "position.y", "rotation" (degrees about z), "scale" (a number
// or [x, y]), "color" ("#RRGGBBAA" or [r, g, b, a]) and "alpha" (of the object's IColorTarget), "sprite" (of
// its ISpriteTarget; a path or null) and "active". Interpolation is "linear" (default) or "step"; sprite and
// active tracks always step. Times are in seconds; before its first key a track holds the first value, after
// its last the last value.
#pragma once

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/assets/fields.h"

namespace engine {

class Sprite;

class AnimationClip {
 public:
  enum class Property { Position, PositionX, PositionY, Rotation, Scale, Color, Alpha, Sprite, Active };
  using Value = std::array<float, 4>;  // sprite tracks: index into Track::sprites; active: 0 or 1

  struct Key {
    float time = 0;
    Value value{};
  };
  struct Track {
    std::string path;  // child of the animated object ("Body/Eye"); empty for the object itself
    Property property = Property::Position;
    bool stepped = false;
    std::vector<Key> keys;  // sorted by time, at least one
    std::vector<std::shared_ptr<const engine::Sprite>> sprites;
    /// The track's value at `time` seconds.
    Value Sample(float time) const;
  };
  struct Event {
    float time = 0;  // seconds, within [0, length]
    std::string operation;
  };

  static std::shared_ptr<AnimationClip> LoadAsset(const std::string& path, std::string& error);
  /// Builds a clip from parsed JSON. Errors name `fileName` and the JSON pointer, `pointer` being where the
  /// clip sits in that file ("" for a clip file, "/states/2/clip" for a clip inside a controller).
  static std::shared_ptr<AnimationClip> FromJson(const Json& json, const std::string& fileName,
                                                 const std::string& pointer, std::string& error);

  const std::string& Path() const { return _path; }
  /// Seconds; at least the time of the last key or event when not authored.
  float Length() const { return _length; }
  const std::vector<Track>& Tracks() const { return _tracks; }
  /// Sorted by time.
  const std::vector<Event>& Events() const { return _events; }

 private:
  std::string _path;
  float _length = 0;
  std::vector<Track> _tracks;
  std::vector<Event> _events;
};

}  // namespace engine
