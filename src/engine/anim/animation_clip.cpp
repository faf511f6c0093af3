/*
 * Turns clip JSON into keyframed tracks and timed events, and works out a track's value at a given
 * time. LoadAsset reads a file and passes the JSON to FromJson, which reads the tracks, then the
 * events, then settles the length. The readers report bad input through Fail; FromJson turns the
 * resulting AnimDataError into one message and a null result, so a half-read clip never gets out.
 * Sample depends on what the readers enforce: at least one key, and key times that never decrease.
 */
#include "engine/anim/animation_clip.h"

#include <algorithm>
#include <cstdio>

#include "engine/anim/anim_json.h"
#include "engine/assets/resources.h"
#include "engine/render/sprite.h"

namespace engine {

namespace {

using namespace anim_json;
using Property = AnimationClip::Property;

struct PropertyInfo {
  const char* name;
  Property property;
  // 0 marks values that cannot be blended (sprite, active); ReadTrack makes such tracks stepped.
  int components;  // floats read per key
};
constexpr PropertyInfo kProperties[] = {
    {"position", Property::Position, 2},    {"position.x", Property::PositionX, 1},
    {"position.y", Property::PositionY, 1}, {"rotation", Property::Rotation, 1},
    {"scale", Property::Scale, 2},          {"color", Property::Color, 4},
    {"alpha", Property::Alpha, 1},          {"sprite", Property::Sprite, 0},
    {"active", Property::Active, 0},
};

const PropertyInfo& FindProperty(const Json& j, const std::string& pointer) {
  const std::string& name = Text(j, pointer);
  for (const PropertyInfo& p : kProperties)
    if (name == p.name) return p;
  // The list is built from the table, so a property added there appears in the message too.
  std::string names;
  for (const PropertyInfo& p : kProperties) names += (names.empty() ? "" : ", ") + std::string(p.name);
  Fail(pointer, "unknown property \"" + name + "\" (expected one of " + names + ")");
}

// Packs one key's JSON into a Value; slots the property does not use stay 0. The track is passed
// in because a sprite key appends to its sprites and stores only the index.
AnimationClip::Value ReadValue(const Json& j, const PropertyInfo& info, AnimationClip::Track& track,
                               const std::string& pointer) {
  AnimationClip::Value v{};
  switch (info.property) {
    case Property::Sprite: {
      if (j.is_null()) {
        // -1 stands for "no sprite"; Animator::Write hands the target a null frame for it.
        v[0] = -1;
        return v;
      }
      const std::string& path = Text(j, pointer);
      auto sprite = Resources::TryLoad<Sprite>(path);
      if (!sprite) Fail(pointer, "no sprite \"" + path + "\"");
      // The size before the push is the index of the sprite about to be added. Keys "a", null, "b"
      // store 0, -1, 1.
      v[0] = static_cast<float>(track.sprites.size());
      track.sprites.push_back(std::move(sprite));
      return v;
    }
    case Property::Active:
      v[0] = Bool(j, pointer) ? 1.0f : 0.0f;
      return v;
    case Property::Color: {
      // This reader only collects an error from the colour parser; references reported to it are
      // dropped.
      struct : FieldReader {
        void AddReference(std::string_view, int) override {}
      } reader;
      Color c;
      FieldTraits<Color>::Read(j, c, reader);
      if (reader.Failed()) Fail(pointer, reader.error);
      return {c.r, c.g, c.b, c.a};
    }
    case Property::Scale:
      // One number scales both axes, so 0.8 is stored as 0.8, 0.8. Anything else falls through to
      // the [x, y] check.
      if (j.is_number()) {
        v[0] = v[1] = Number(j, pointer);
        return v;
      }
      [[fallthrough]];
    default:
      if (info.components == 1) {
        v[0] = Number(j, pointer);
        return v;
      }
      if (!j.is_array() || j.size() != 2)
        Fail(pointer, std::string("expected [x, y]") +
                          (info.property == Property::Scale ? " or a number" : "") + ", got " +
                          DescribeJson(j));
      v[0] = Number(j[0], pointer + "/0");
      v[1] = Number(j[1], pointer + "/1");
      return v;
  }
}

AnimationClip::Track ReadTrack(const Json& j, const std::string& pointer) {
  Object(j, pointer);
  AnimationClip::Track track;
  if (const Json* path = Member(j, "path")) track.path = Text(*path, pointer + "/path");
  const Json* property = Member(j, "property");
  if (!property) Fail(pointer, "a track needs a \"property\"");
  const PropertyInfo& info = FindProperty(*property, pointer + "/property");
  track.property = info.property;
  // A value halfway between two sprite indices would mean nothing, so these tracks start out
  // stepped. An authored "linear" is accepted below but does not change that.
  track.stepped = info.components == 0;
  if (const Json* interpolation = Member(j, "interpolation")) {
    const std::string& mode = Text(*interpolation, pointer + "/interpolation");
    if (mode == "step")
      track.stepped = true;
    else if (mode != "linear")
      Fail(pointer + "/interpolation", "expected \"linear\" or \"step\", got \"" + mode + "\"");
  }
  const Json* keys = Member(j, "keys");
  // Sample reads the first and last key without checking, so an empty list must be refused here.
  if (!keys || !keys->is_array() || keys->empty())
    Fail(pointer, "a track needs \"keys\": [[time, value], ...]");
  for (size_t i = 0; i < keys->size(); ++i) {
    std::string at = pointer + "/keys/" + std::to_string(i);
    const Json& k = (*keys)[i];
    if (!k.is_array() || k.size() != 2) Fail(at, "expected [time, value], got " + DescribeJson(k));
    AnimationClip::Key key;
    key.time = Number(k[0], at + "/0");
    if (key.time < 0) Fail(at + "/0", "key times start at 0");
    // Equal times are allowed and make a jump: with two keys at 0.1, Sample heads for the first
    // one before 0.1 and continues from the second at 0.1.
    if (!track.keys.empty() && key.time < track.keys.back().time)
      Fail(at + "/0", "key times must not decrease");
    key.value = ReadValue(k[1], info, track, at + "/1");
    track.keys.push_back(key);
  }
  return track;
}

std::string Seconds(float s) {
  char buf[32];
  // %g drops trailing zeros, so half a second prints as 0.5 and not 0.500000.
  std::snprintf(buf, sizeof buf, "%g", static_cast<double>(s));
  return buf;
}

}  // namespace

AnimationClip::Value AnimationClip::Track::Sample(float time) const {
  // The first key after `time`; the pair around it interpolates.
  auto next =
      std::upper_bound(keys.begin(), keys.end(), time, [](float t, const Key& k) { return t < k.time; });
  if (next == keys.begin()) return keys.front().value;
  if (next == keys.end()) return keys.back().value;
  const Key& a = *(next - 1);
  if (stepped) return a.value;
  const Key& b = *next;
  // Here a.time <= time < b.time. Keys (0, 0.8) and (0.2, 1) sampled at 0.05 give t = 0.25 and the
  // value 0.85.
  float span = b.time - a.time;
  float t = span > 0 ? (time - a.time) / span : 1.0f;
  Value v;
  for (size_t i = 0; i < v.size(); ++i) v[i] = a.value[i] + (b.value[i] - a.value[i]) * t;
  return v;
}

std::shared_ptr<AnimationClip> AnimationClip::LoadAsset(const std::string& path, std::string& error) {
  Json json;
  if (!Resources::ReadJson(path, ".clip.json", json, error)) return nullptr;
  auto clip = FromJson(json, Resources::FileName(path, ".clip.json"), "", error);
  // FromJson named the clip after its file; a loaded asset goes by its resource path instead.
  if (clip) clip->_path = path;
  return clip;
}

std::shared_ptr<AnimationClip> AnimationClip::FromJson(const Json& json, const std::string& fileName,
                                                       const std::string& pointer, std::string& error) {
  auto clip = std::make_shared<AnimationClip>();
  // An inline clip has no path of its own, so it is named by its place, with "#/states/2/clip"
  // after the file name.
  clip->_path = fileName + (pointer.empty() ? "" : "#" + pointer);
  try {
    Object(json, "");
    float lastTime = 0;
    if (const Json* tracks = Member(json, "tracks")) {
      Array(*tracks, "/tracks");
      for (size_t i = 0; i < tracks->size(); ++i) {
        clip->_tracks.push_back(ReadTrack((*tracks)[i], "/tracks/" + std::to_string(i)));
        // Key times never decrease, so the last key is the track's latest.
        lastTime = std::max(lastTime, clip->_tracks.back().keys.back().time);
      }
    }
    if (const Json* events = Member(json, "events")) {
      Array(*events, "/events");
      for (size_t i = 0; i < events->size(); ++i) {
        std::string at = "/events/" + std::to_string(i);
        const Json& e = Object((*events)[i], at);
        Event event;
        event.time = NumberOr(e, "time", 0, at);
        if (event.time < 0) Fail(at + "/time", "event times start at 0");
        const Json* operation = Member(e, "operation");
        if (!operation) Fail(at, "an event needs an \"operation\"");
        event.operation = Text(*operation, at + "/operation");
        clip->_events.push_back(std::move(event));
        lastTime = std::max(lastTime, clip->_events.back().time);
      }
    }
    clip->_length = lastTime;
    if (const Json* length = Member(json, "length")) {
      // An authored length may end before the last key, which then still shapes the curve up to
      // the cut. Events past the end are refused instead.
      clip->_length = Number(*length, "/length");
      if (clip->_length < 0) Fail("/length", "a length is at least 0");
      for (size_t i = 0; i < clip->_events.size(); ++i)
        if (clip->_events[i].time > clip->_length)
          Fail("/events/" + std::to_string(i) + "/time",
               "the event lies after the clip's end (" + Seconds(clip->_length) + " s) and would never fire");
    }
    // Sorted only after the check above, whose messages count events in authored order. The stable
    // sort keeps events with equal times in that order, which is also the order they fire in.
    std::stable_sort(clip->_events.begin(), clip->_events.end(),
                     [](const Event& a, const Event& b) { return a.time < b.time; });
  } catch (const AnimDataError& e) {
    // Pointers raised while reading start at the clip's root, so the clip's own place goes in
    // front: "/states/2/clip" and "/tracks/0" become "/states/2/clip/tracks/0".
    std::string at = pointer + e.pointer;
    error = fileName + ": " + (at.empty() ? "" : at + ": ") + e.message;
    return nullptr;
  }
  return clip;
}

}  // namespace engine
