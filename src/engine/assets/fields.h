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

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

// Only the name of the JSON type: reading and writing values happens in fields.cpp, so that the many files
// that describe components do not compile the JSON library. A file that looks inside values includes it
// itself.
#include <nlohmann/json_fwd.hpp>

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

  std::string error;    // the first problem found; the caller prefixes it with the file and JSON path
  std::string pointer;  // JSON pointer of the value being read, relative to the component
};

/// One authored field of a component type, with its type-erased operations.
struct FieldInfo {
  std::string name;
  std::string jsonKey;
  bool isReference = false;
  std::function<void(Component&, const Json&, FieldReader&)> read;
  /// Replaces `out` with the field's value as it would be authored.
  std::function<void(const Component&, Json& out)> write;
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

// --- Reading and writing one value (fields.cpp) ------------------------------------------------------------
//
// One non-template function per kind of value; the FieldTraits below only say which kind a C++ type is and
// where its parts are, so the JSON work is compiled once.

std::string DescribeJson(const Json& v);  // for messages: a short rendering of what was found (json_text.cpp)

void ReadBool(const Json& j, bool& v, FieldReader& r);
void WriteBool(bool v, Json& out);

void ReadNumber(const Json& j, char& v, FieldReader& r);
void ReadNumber(const Json& j, signed char& v, FieldReader& r);
void ReadNumber(const Json& j, unsigned char& v, FieldReader& r);
void ReadNumber(const Json& j, short& v, FieldReader& r);
void ReadNumber(const Json& j, unsigned short& v, FieldReader& r);
void ReadNumber(const Json& j, int& v, FieldReader& r);
void ReadNumber(const Json& j, unsigned& v, FieldReader& r);
void ReadNumber(const Json& j, long& v, FieldReader& r);
void ReadNumber(const Json& j, unsigned long& v, FieldReader& r);
void ReadNumber(const Json& j, long long& v, FieldReader& r);
void ReadNumber(const Json& j, unsigned long long& v, FieldReader& r);
void ReadNumber(const Json& j, float& v, FieldReader& r);
void ReadNumber(const Json& j, double& v, FieldReader& r);
void WriteNumber(int64_t v, Json& out);
void WriteNumber(uint64_t v, Json& out);
void WriteNumber(double v, Json& out);

void ReadText(const Json& j, std::string& v, FieldReader& r);
void WriteText(std::string_view v, Json& out);
void WriteNull(Json& out);

/// Between `minCount` and `maxCount` floats from a JSON array into `out`; `what` names the shape for
/// messages.
void ReadFloats(const Json& j, float* out, int minCount, int maxCount, FieldReader& r, const char* what);
void WriteFloats(const float* v, int count, Json& out);

/// An enum value by name (or as its number); `names` is the enum's table with the values widened.
struct EnumEntry {
  int64_t value;
  const char* name;
};
/// Returns false (after failing `r`) when the value is neither a number nor one of the names.
/// A number must lie within [lowest, highest], the enum's underlying type.
bool ReadEnum(const Json& j, std::span<const EnumEntry> names, int64_t lowest, int64_t highest,
              int64_t& value, FieldReader& r);

/// "@Path/To#Type" references; the path after the '@' is handed to `r.AddReference`. Null reads as empty.
void ReadReference(const Json& j, int index, FieldReader& r);
/// Asset paths: a text sets `path`; null means no asset; anything else fails `r`.
enum class AssetValue { Path, None, Invalid };
AssetValue ReadAssetPath(const Json& j, std::string& path, FieldReader& r);

/// Arrays: `resize` is told the length before `readElement` is called for each element, in order, with the
/// reader's pointer set to the element; stops at the first failure.
void ReadArray(const Json& j, FieldReader& r, const std::function<void(size_t count)>& resize,
               const std::function<void(const Json& element, size_t index)>& readElement);
void WriteArray(size_t count, const std::function<void(size_t index, Json& out)>& writeElement, Json& out);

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
  static void Read(const Json& j, bool& v, FieldReader& r) { ReadBool(j, v, r); }
  static void Write(const bool& v, Json& out) { WriteBool(v, out); }
};

template <class V>
requires(std::is_arithmetic_v<V> && !std::is_same_v<V, bool>) struct FieldTraits<V> {
  static void Read(const Json& j, V& v, FieldReader& r) { ReadNumber(j, v, r); }
  static void Write(const V& v, Json& out) {
    if constexpr (std::is_floating_point_v<V>)
      WriteNumber(static_cast<double>(v), out);
    else if constexpr (std::is_signed_v<V>)
      WriteNumber(static_cast<int64_t>(v), out);
    else
      WriteNumber(static_cast<uint64_t>(v), out);
  }
};

template <>
struct FieldTraits<std::string> {
  static void Read(const Json& j, std::string& v, FieldReader& r) { ReadText(j, v, r); }
  static void Write(const std::string& v, Json& out) { WriteText(v, out); }
};

template <>
struct FieldTraits<Vec2> {
  static void Read(const Json& j, Vec2& v, FieldReader& r) { ReadFloats(j, &v.x, 2, 2, r, "[x, y]"); }
  static void Write(const Vec2& v, Json& out) { WriteFloats(&v.x, 2, out); }
};
template <>
struct FieldTraits<Vec3> {
  static void Read(const Json& j, Vec3& v, FieldReader& r) {
    v.z = 0;
    ReadFloats(j, &v.x, 2, 3, r, "[x, y] or [x, y, z]");
  }
  static void Write(const Vec3& v, Json& out) { WriteFloats(&v.x, 3, out); }
};
template <>
struct FieldTraits<Rect> {
  static void Read(const Json& j, Rect& v, FieldReader& r) {
    ReadFloats(j, &v.x, 4, 4, r, "[x, y, width, height]");
  }
  static void Write(const Rect& v, Json& out) { WriteFloats(&v.x, 4, out); }
};
/// Colours: "#RRGGBB", "#RRGGBBAA" or [r, g, b] / [r, g, b, a] with components 0..1.
template <>
struct FieldTraits<Color> {
  static void Read(const Json& j, Color& v, FieldReader& r);
  static void Write(const Color& v, Json& out);
};

/// Enum names: declare next to the enum, in its namespace:
///   VELMORA_ENUM_NAMES(ItemTypeEnum, {ItemTypeEnum::Apple, "Apple"})
template <class E>
struct EnumName {
  E value;
  const char* name;
};
#define VELMORA_ENUM_NAMES(E, ...)                                   \
  inline std::span<const ::engine::EnumName<E>> EnumNames(E) {       \
    static constexpr ::engine::EnumName<E> kNames[] = {__VA_ARGS__}; \
    return kNames;                                                   \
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
    int64_t value = 0;
    using U = std::underlying_type_t<E>;
    // Out-of-range numbers are refused rather than wrapped into some other value of the enum.
    if (ReadEnum(j, Entries(), std::numeric_limits<U>::lowest(),
                 static_cast<int64_t>(std::numeric_limits<U>::max()), value, r))
      v = static_cast<E>(value);
  }
  static void Write(const E& v, Json& out) { WriteText(EnumToString(v), out); }

 private:
  // The enum's name table with its values widened, built once.
  static std::span<const EnumEntry> Entries() {
    static const std::vector<EnumEntry> entries = [] {
      std::vector<EnumEntry> out;
      for (const auto& n : EnumNames(E{}))
        out.push_back({static_cast<int64_t>(static_cast<std::underlying_type_t<E>>(n.value)), n.name});
      return out;
    }();
    return entries;
  }
};

template <class T>
struct FieldTraits<Ref<T>> {
  static void Read(const Json& j, Ref<T>& v, FieldReader& r, int index = 0) {
    v = Ref<T>{};
    ReadReference(j, index, r);
  }
  static void Write(const Ref<T>& v, Json& out) {
    T* t = v.Get();
    if (!t) return WriteNull(out);
    if constexpr (std::is_same_v<T, SceneObject>)
      WriteText("@" + t->Name(), out);
    else
      WriteText("@" + t->Object().Name(), out);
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
    std::string path;
    switch (ReadAssetPath(j, path, r)) {
      case AssetValue::Path:
        v = r.LoadAsset<T>(path);
        break;
      case AssetValue::None:
        v = nullptr;
        break;
      case AssetValue::Invalid:
        break;
    }
  }
  static void Write(const std::shared_ptr<const T>& v, Json& out) {
    if (!v) return WriteNull(out);
    WriteText(v->Path(), out);
  }
};

template <class V>
struct FieldTraits<std::vector<V>> {
  static void Read(const Json& j, std::vector<V>& v, FieldReader& r) {
    ReadArray(
        j, r, [&v](size_t count) { v.assign(count, V{}); },
        [&v, &r](const Json& element, size_t i) {
          if constexpr (detail::IsRef<V>::value)
            FieldTraits<V>::Read(element, v[i], r, static_cast<int>(i));
          else
            FieldTraits<V>::Read(element, v[i], r);
        });
  }
  static void Write(const std::vector<V>& v, Json& out) {
    WriteArray(
        v.size(), [&v](size_t i, Json& element) { FieldTraits<V>::Write(v[i], element); }, out);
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
  info.write = [member](const Component& c, Json& out) {
    FieldTraits<V>::Write(static_cast<const C&>(c).*member, out);
  };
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
