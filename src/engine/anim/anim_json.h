// Reading helpers shared by the clip and controller loaders (internal to src/engine/anim). A problem is
// thrown as AnimDataError with the JSON pointer of the value at fault and caught by the loader, which turns
// it into the one-line message "Anim/X.clip.json: /tracks/0/keys/1: expected a number, got "a"". Nothing
// leaves the loader.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <utility>

#include "engine/assets/fields.h"
#include "engine/assets/json_text.h"

namespace engine::anim_json {

struct AnimDataError {
  std::string pointer;
  std::string message;
};

[[noreturn]] inline void Fail(std::string pointer, std::string message) {
  throw AnimDataError{std::move(pointer), std::move(message)};
}

inline const Json* Member(const Json& object, const char* key) {
  auto it = object.find(key);
  return it == object.end() ? nullptr : &*it;
}

inline float Number(const Json& j, const std::string& pointer) {
  float f = 0;
  if (!JsonToFloat(j, f)) Fail(pointer, "expected a number that fits a float, got " + DescribeJson(j));
  return f;
}

inline const std::string& Text(const Json& j, const std::string& pointer) {
  if (!j.is_string()) Fail(pointer, "expected a text, got " + DescribeJson(j));
  return j.get_ref<const std::string&>();
}

inline bool Bool(const Json& j, const std::string& pointer) {
  if (!j.is_boolean()) Fail(pointer, "expected true or false, got " + DescribeJson(j));
  return j.get<bool>();
}

inline float NumberOr(const Json& object, const char* key, float fallback, const std::string& pointer) {
  const Json* j = Member(object, key);
  return j ? Number(*j, pointer + "/" + key) : fallback;
}

inline bool BoolOr(const Json& object, const char* key, bool fallback, const std::string& pointer) {
  const Json* j = Member(object, key);
  return j ? Bool(*j, pointer + "/" + key) : fallback;
}

inline const Json& Array(const Json& j, const std::string& pointer) {
  if (!j.is_array()) Fail(pointer, "expected an array, got " + DescribeJson(j));
  return j;
}

inline const Json& Object(const Json& j, const std::string& pointer) {
  if (!j.is_object()) Fail(pointer, "expected an object, got " + DescribeJson(j));
  return j;
}

}  // namespace engine::anim_json
