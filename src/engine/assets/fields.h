// Reflection of authored fields. Each component type lists its fields once, in a static Describe:
//
//   static void Describe(engine::Fields& f) { Base::Describe(f); f("radius", &CircleCollider::radius); }
//
// and that one list reads the fields from JSON, writes them back, and copies them from a template's prototype
// into every clone. Field types: numbers, bools, strings, Vec2/Vec3/Color/Rect, enums with names (see
// VELMORA_ENUM_NAMES), Ref<T> (a path into the template, "@Rabbit/Body" or "@Rabbit#Rabbit"), assets
// (std::shared_ptr<const T> loaded by path through Resources) and std::vector of any of these.
// A field named "type" is written "type_" in JSON, because "type" names the component type there.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/assets/json_text.h"
#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/core/ref.h"
#include "engine/core/scene_object.h"

namespace engine {

using Json = nlohmann::json;

/// What reading a field needs besides the JSON value: where errors go and where references are recorded.
class FieldReader {
 public:
  virtual ~FieldReader() = default;
  /// Records a reference to resolve once the whole tree exists; `index` is the element of an array field.
  virtual void AddReference(std::string_view path, int index) = 0;
  /// Loads an asset of type T by path, or returns null after setting the error.
  template <class T>
  std::shared_ptr<const T> LoadAsset(const std::string& path);
  void Fail(std::string message) {
    if (error.empty()) error = std::move(message);
  }
  bool Failed() const { return !error.empty(); }

  std::string error;  // the first problem found; the caller prefixes it with the file and JSON path
  std::string pointer;  // JSON pointer of the value being read, relative to the component
};

/// One authored field of a component type, with its type-erased operations.
struct FieldInfo {
  std::string name;
  std::string jsonKey;
  bool isReference = false;
  std::function<void(Component&, const Json&, FieldReader&)> read;
  std::function<Json(const Component&)> write;
  std::function<void(Component& dst, const Component& src)> copy;
  /// For reference fields: points element `index` (0 for a single Ref) at `target`, an object or component.
  /// Returns false when the target has no part of the field's type.
  std::function<bool(Component&, int index, RefTarget& target)> assign;
  /// For reference fields: whether `target` would be accepted (checked on a template's prototypes).
  std::function<bool(RefTarget& target)> accepts;
};

template <class V>
struct FieldTraits;  // specialised below for every supported field type

class Fields {
 public:
  template <class C, class V>
  Fields& operator()(std::string name, V C::*member);
  /// Registers an operation that animation events can call by name.
  template <class C>
  Fields& Operation(std::string name, void (C::*method)());

  const std::vector<FieldInfo>& List() const { return _fields; }
  const FieldInfo* Find(std::string_view jsonKey) const;
  const std::function<void(Component&)>* FindOperation(std::string_view name) const;

 private:
  std::vector<FieldInfo> _fields;
  std::vector<std::pair<std::string, std::function<void(Component&)>>> _operations;
};

// --- Field types -------------------------------------------------------------------------------------------

namespace detail {
template <class V>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};
template <class V>
struct IsRef<std::vector<V>> : IsRef<V> {};
}  // namespace detail

template <>
struct FieldTraits<bool> {
  static void Read(const Json& j, bool& v, FieldReader& r) {
    if (j.is_boolean()) v = j.get<bool>();
    else r.Fail("expected true or false, got " + DescribeJson(j));
  }
  static Json Write(const bool& v) { return v; }
};

template <class V>
  requires(std::is_arithmetic_v<V> && !std::is_same_v<V, bool>)
struct FieldTraits<V> {
  static void Read(const Json& j, V& v, FieldReader& r) {
    if (!j.is_number()) return r.Fail("expected a number, got " + DescribeJson(j));
    // Out-of-range values are refused rather than wrapped or turned into infinity, which would reach physics.
    if constexpr (std::is_integral_v<V>) {
      int64_t n = 0;
      if (!j.is_number_integer()) return r.Fail("expected a whole number, got " + DescribeJson(j));
      if (!JsonToInteger(j, std::numeric_limits<V>::lowest(),
                         static_cast<int64_t>(std::min<uint64_t>(std::numeric_limits<V>::max(), INT64_MAX)),
                         n))
        return r.Fail("expected a whole number that fits the field, got " + DescribeJson(j));
      v = static_cast<V>(n);
    } else {
      double d = j.get<double>();
      if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<V>::max()))
        return r.Fail("expected a number that fits the field, got " + DescribeJson(j));
      v = static_cast<V>(d);
    }
  }
  static Json Write(const V& v) { return v; }
};

template <>
struct FieldTraits<std::string> {
  static void Read(const Json& j, std::string& v, FieldReader& r) {
    if (j.is_string()) v = j.get<std::string>();
    else r.Fail("expected a text, got " + DescribeJson(j));
  }
  static Json Write(const std::string& v) { return v; }
};

void ReadFloats(const Json& j, float* out, int minCount, int maxCount, FieldReader& r, const char* what);

template <>
struct FieldTraits<Vec2> {
  static void Read(const Json& j, Vec2& v, FieldReader& r) { ReadFloats(j, &v.x, 2, 2, r, "[x, y]"); }
  static Json Write(const Vec2& v) { return Json::array({v.x, v.y}); }
};
template <>
struct FieldTraits<Vec3> {
  static void Read(const Json& j, Vec3& v, FieldReader& r) {
    v.z = 0;
    ReadFloats(j, &v.x, 2, 3, r, "[x, y] or [x, y, z]");
  }
  static Json Write(const Vec3& v) { return Json::array({v.x, v.y, v.z}); }
};
template <>
struct FieldTraits<Rect> {
  static void Read(const Json& j, Rect& v, FieldReader& r) { ReadFloats(j, &v.x, 4, 4, r, "[x, y, width, height]"); }
  static Json Write(const Rect& v) { return Json::array({v.x, v.y, v.width, v.height}); }
};
/// Colours: "#RRGGBB", "#RRGGBBAA" or [r, g, b] / [r, g, b, a] with components 0..1.
template <>
struct FieldTraits<Color> {
  static void Read(const Json& j, Color& v, FieldReader& r);
  static Json Write(const Color& v);
};

/// Enum names: declare next to the enum, in its namespace:
///   VELMORA_ENUM_NAMES(ItemTypeEnum, {ItemTypeEnum::Apple, "Apple"})
template <class E>
struct EnumName {
  E value;
  const char* name;
};
#define VELMORA_ENUM_NAMES(E, ...)                                      \
  inline std::span<const ::engine::EnumName<E>> EnumNames(E) {           \
    static constexpr ::engine::EnumName<E> kNames[] = {__VA_ARGS__};    \
    return kNames;                                                      \
  }

template <class E>
const char* EnumToString(E value) {
  for (const auto& n : EnumNames(E{}))
    if (n.value == value) return n.name;
  return "?";
}

template <class E>
  requires std::is_enum_v<E>
struct FieldTraits<E> {
  static void Read(const Json& j, E& v, FieldReader& r) {
    if (j.is_number_integer()) {
      using U = std::underlying_type_t<E>;
      int64_t n = 0;
      if (!JsonToInteger(j, std::numeric_limits<U>::lowest(),
                         static_cast<int64_t>(std::numeric_limits<U>::max()), n))
        return r.Fail("expected a value of the enum, got " + DescribeJson(j));
      v = static_cast<E>(n);
      return;
    }
    if (j.is_string()) {
      for (const auto& n : EnumNames(E{}))
        if (j.get<std::string>() == n.name) {
          v = n.value;
          return;
        }
    }
    std::string names;
    for (const auto& n : EnumNames(E{})) names += (names.empty() ? "" : ", ") + std::string(n.name);
    r.Fail("expected one of " + names + ", got " + DescribeJson(j));
  }
  static Json Write(const E& v) { return EnumToString(v); }
};

template <class T>
struct FieldTraits<Ref<T>> {
  static void Read(const Json& j, Ref<T>& v, FieldReader& r, int index = 0) {
    v = Ref<T>{};
    if (j.is_null()) return;
    if (!j.is_string() || j.get_ref<const std::string&>().rfind('@', 0) != 0)
      return r.Fail("expected a reference like \"@Path/To/Object\", got " + DescribeJson(j));
    r.AddReference(std::string_view(j.get_ref<const std::string&>()).substr(1), index);
  }
  static Json Write(const Ref<T>& v) {
    T* t = v.Get();
    if (!t) return nullptr;
    if constexpr (std::is_same_v<T, SceneObject>) return "@" + t->Name();
    else return "@" + t->Object().Name();
  }
  static bool Accepts(RefTarget& target) {
    if (dynamic_cast<T*>(&target)) return true;
    if constexpr (!std::is_same_v<T, SceneObject>) {
      if (auto* o = dynamic_cast<SceneObject*>(&target)) return o->Get<T>() != nullptr;
    }
    return false;
  }
  static bool Assign(Ref<T>& v, RefTarget& target) {
    if (auto* t = dynamic_cast<T*>(&target)) {
      v = t;
      return true;
    }
    if constexpr (!std::is_same_v<T, SceneObject>) {
      if (auto* o = dynamic_cast<SceneObject*>(&target)) {
        v = o->Get<T>();
        return static_cast<bool>(v);
      }
    }
    return false;
  }
};

/// Assets are shared, immutable and loaded by path (without extension) through Resources.
template <class T>
struct FieldTraits<std::shared_ptr<const T>> {
  static void Read(const Json& j, std::shared_ptr<const T>& v, FieldReader& r) {
    if (j.is_null()) {
      v = nullptr;
      return;
    }
    if (!j.is_string()) return r.Fail("expected an asset path, got " + DescribeJson(j));
    v = r.LoadAsset<T>(j.get<std::string>());
  }
  static Json Write(const std::shared_ptr<const T>& v) {
    if (!v) return nullptr;
    return v->Path();
  }
};

template <class V>
struct FieldTraits<std::vector<V>> {
  static void Read(const Json& j, std::vector<V>& v, FieldReader& r) {
    if (!j.is_array()) return r.Fail("expected an array, got " + DescribeJson(j));
    v.assign(j.size(), V{});
    std::string base = r.pointer;
    for (size_t i = 0; i < j.size() && !r.Failed(); ++i) {
      r.pointer = base + "/" + std::to_string(i);
      if constexpr (detail::IsRef<V>::value) FieldTraits<V>::Read(j[i], v[i], r, static_cast<int>(i));
      else FieldTraits<V>::Read(j[i], v[i], r);
    }
    if (!r.Failed()) r.pointer = base;
  }
  static Json Write(const std::vector<V>& v) {
    Json out = Json::array();
    for (const V& e : v) out.push_back(FieldTraits<V>::Write(e));
    return out;
  }
};

// --- Fields implementation ---------------------------------------------------------------------------------

template <class C, class V>
Fields& Fields::operator()(std::string name, V C::*member) {
  static_assert(std::is_base_of_v<Component, C>, "fields belong to components");
  FieldInfo info;
  info.jsonKey = name == "type" ? "type_" : name;
  info.name = std::move(name);
  info.read = [member](Component& c, const Json& j, FieldReader& r) {
    FieldTraits<V>::Read(j, static_cast<C&>(c).*member, r);
  };
  info.write = [member](const Component& c) { return FieldTraits<V>::Write(static_cast<const C&>(c).*member); };
  info.copy = [member](Component& dst, const Component& src) {
    static_cast<C&>(dst).*member = static_cast<const C&>(src).*member;
  };
  if constexpr (detail::IsRef<V>::value) {
    info.isReference = true;
    if constexpr (requires(V v) { v.Get(); }) {
      info.assign = [member](Component& c, int, RefTarget& t) {
        return FieldTraits<V>::Assign(static_cast<C&>(c).*member, t);
      };
      info.accepts = [](RefTarget& t) { return FieldTraits<V>::Accepts(t); };
    } else {
      using E = typename V::value_type;
      info.assign = [member](Component& c, int index, RefTarget& t) {
        auto& vec = static_cast<C&>(c).*member;
        if (index < 0 || static_cast<size_t>(index) >= vec.size()) return false;
        return FieldTraits<E>::Assign(vec[static_cast<size_t>(index)], t);
      };
      info.accepts = [](RefTarget& t) { return FieldTraits<E>::Accepts(t); };
    }
  }
  _fields.push_back(std::move(info));
  return *this;
}

template <class C>
Fields& Fields::Operation(std::string name, void (C::*method)()) {
  _operations.emplace_back(std::move(name), [method](Component& c) { (static_cast<C&>(c).*method)(); });
  return *this;
}

}  // namespace engine

#include "engine/assets/resources.h"

template <class T>
std::shared_ptr<const T> engine::FieldReader::LoadAsset(const std::string& path) {
  std::string err;
  auto asset = Resources::Load<T>(path, &err);
  if (!asset) Fail(err);
  return asset;
}
