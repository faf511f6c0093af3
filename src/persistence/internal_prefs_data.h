// InternalPrefsData: the game's saved record, one map of named values per value type. Owned by the
// InternalGamePrefs that loaded it; stored as one JSON text with the members in the order below.
#pragma once

#include <cstdint>
#include <string>

#include "persistence/serializable_dictionary.h"

namespace velmora {

class InternalPrefsData {
 public:
  // One concrete type per map, so that each member of the stored text has a type of its own.
  class IntDictionary : public SerializableDictionary<std::string, int32_t> {};
  class FloatDictionary : public SerializableDictionary<std::string, float> {};
  class BoolDictionary : public SerializableDictionary<std::string, bool> {};
  class StringDictionary : public SerializableDictionary<std::string, std::string> {};

  // The maps are separate name spaces: one name may hold an integer and a text at once. The float and bool
  // maps have no accessors in the game but are always written, as the format has them.
  IntDictionary intValues;
  FloatDictionary floatValues;
  BoolDictionary boolValues;
  StringDictionary stringValues;

  template <class F>
  void DescribeRecord(F& f) {
    f("intValues", intValues);
    f("floatValues", floatValues);
    f("boolValues", boolValues);
    f("stringValues", stringValues);
  }
};

}  // namespace velmora
