#include "persistence/internal_game_prefs.h"

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <exception>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/assets/json_text.h"
#include "engine/core/log.h"
#include "engine/storage/json_record.h"
#include "engine/storage/preference_store.h"

namespace velmora {

InternalGamePrefs::InternalGamePrefs(std::string key) : key(std::move(key)) {}

InternalPrefsData& InternalGamePrefs::Prefs() {
  if (!prefs) Load();
  assert(prefs && "InternalGamePrefs::Load must leave a record in prefs");
  return *prefs;
}

namespace {

// Reads, from a record that failed the strict read, every entry that still makes sense: a pair whose name is
// a text and whose value has its map's type. One bad value then costs that entry, not the player's progress.
// Pairs are taken position by position, as the strict reader does, so the names stay with their values.
InternalPrefsData Salvage(const std::string& text) {
  InternalPrefsData record;
  nlohmann::json root;
  std::string ignored;
  if (!engine::ParseJson(text, root, ignored) || !root.is_object()) return record;
  auto readMap = [&](const char* member, auto& map, auto readValue) {
    auto it = root.find(member);
    if (it == root.end() || !it->is_object()) return;
    auto keys = it->find("keys");
    auto values = it->find("values");
    if (keys == it->end() || values == it->end() || !keys->is_array() || !values->is_array()) return;
    for (size_t i = 0; i < std::min(keys->size(), values->size()); ++i) {
      const nlohmann::json& k = (*keys)[i];
      using Value = std::remove_cvref_t<decltype(*map.Find(""))>;
      Value v{};
      if (k.is_string() && readValue((*values)[i], v)) map.Set(k.get<std::string>(), std::move(v));
    }
  };
  readMap("intValues", record.intValues, [](const nlohmann::json& j, int32_t& v) {
    int64_t n = 0;
    if (!engine::JsonToInteger(j, INT32_MIN, INT32_MAX, n)) return false;
    v = static_cast<int32_t>(n);
    return true;
  });
  readMap("floatValues", record.floatValues, [](const nlohmann::json& j, float& v) {
    if (j.is_null()) {  // how the writer stores NaN
      v = std::numeric_limits<float>::quiet_NaN();
      return true;
    }
    return engine::JsonToFloat(j, v);
  });
  readMap("boolValues", record.boolValues, [](const nlohmann::json& j, bool& v) {
    if (!j.is_boolean()) return false;
    v = j.get<bool>();
    return true;
  });
  readMap("stringValues", record.stringValues, [](const nlohmann::json& j, std::string& v) {
    if (!j.is_string()) return false;
    v = j.get<std::string>();
    return true;
  });
  return record;
}

// The members of a readable record that this version does not know, as JSON paths ("/achievements",
// "/intValues/max"): a newer version wrote them, and the next write, which has the four maps only, drops
// them.
std::vector<std::string> UnknownMembers(const std::string& text) {
  std::vector<std::string> unknown;
  nlohmann::json root;
  std::string ignored;
  if (!engine::ParseJson(text, root, ignored) || !root.is_object()) return unknown;
  InternalPrefsData known;
  for (const auto& item : root.items()) {
    // Named copies, not a structured binding: the page's compiler cannot capture a binding in a lambda.
    const std::string& name = item.key();
    const nlohmann::json& value = item.value();
    bool map = false;
    auto visit = [&](const char* member, auto&) { map |= name == member; };
    known.DescribeRecord(visit);
    if (!map) {
      unknown.push_back("/" + name);
      continue;
    }
    if (value.is_object())
      for (const auto& [inner, ignoredValue] : value.items())
        if (inner != "keys" && inner != "values") unknown.push_back("/" + name + "/" + inner);
  }
  return unknown;
}

size_t Entries(const InternalPrefsData& r) {
  return r.intValues.Count() + r.floatValues.Count() + r.boolValues.Count() + r.stringValues.Count();
}

}  // namespace

void InternalGamePrefs::Load() {
  prefs = std::make_unique<InternalPrefsData>();
  engine::PreferenceStore& store = engine::PreferenceStore::Current();
  if (!store.HasKey(key)) return;
  std::string error;
  std::string text = store.GetString(key);
  // The size is checked before any transform or parse: a runaway text should cost a length test, nothing
  // more.
  auto tooLong = [&](const std::string& t) {
    if (t.size() <= kMaxRecordBytes) return false;
    error = "the text is " + std::to_string(t.size()) + " bytes, more than a record can be";
    return true;
  };
  std::string plain;
  bool decoded = false;
  try {
    if (!tooLong(text)) {
      plain = onDecrypt ? onDecrypt(text) : text;
      decoded = true;
      if (!tooLong(plain))
        if (std::optional<InternalPrefsData> read = engine::JsonRecord::Read<InternalPrefsData>(plain, error))
          *prefs = std::move(*read);
    }
  } catch (const std::exception& e) {
    error = e.what();
  }
  if (error.empty()) {
    _unknownMembers = UnknownMembers(plain);
    if (!_unknownMembers.empty()) _newerText = std::move(text);
    return;
  }
  if (decoded && plain.size() <= kMaxRecordBytes) *prefs = Salvage(plain);
  // The stored text is copied aside before the next write replaces it, so a damaged record is never lost.
  std::string copy = store.KeepDamaged(key, text);
  engine::Log::Exception(key + ": the stored record is damaged (" + engine::Excerpt(error) + "); " +
                         (copy.empty()
                              ? std::string("no copy could be kept yet, so the store keeps it until one is")
                              : "its text is kept in " + copy) +
                         "; " + std::to_string(Entries(*prefs)) + " value(s) could be read");
}

void InternalGamePrefs::KeepNewerRecord() {
  if (!_newerText) return;
  std::string members;
  for (const std::string& m : _unknownMembers) members += (members.empty() ? "" : ", ") + m;
  // The store refuses to replace its file until this copy is whole, so nothing is lost even on a full disk.
  std::string copy = engine::PreferenceStore::Current().KeepCopy(key, "newer", *_newerText);
  engine::Log::Error(key + ": the stored record has members this version does not know (" +
                     engine::Excerpt(members) + "); " +
                     (copy.empty() ? std::string("its text stays where it is until a copy can be kept")
                                   : "its text is kept in " + copy) +
                     ", as this version saves only its own");
  _newerText.reset();
  _unknownMembers.clear();
}

void InternalGamePrefs::Flash() {
  InternalPrefsData& record = Prefs();
  std::string text = engine::JsonRecord::Write(record);
  if (onEncrypt) {
    try {
      text = onEncrypt(text);
    } catch (const std::exception& e) {
      engine::Log::Error(key + ": the record was not saved: " + e.what());
      return;
    }
  }
  KeepNewerRecord();
  // The store logs its own failures; either way the record in memory keeps its values for the next Flash.
  engine::PreferenceStore& store = engine::PreferenceStore::Current();
  if (store.SetString(key, std::move(text))) store.Save();
}

bool InternalGamePrefs::HasKeyAsInt(const std::string& name) { return Prefs().intValues.ContainsKey(name); }

void InternalGamePrefs::SetInt(const std::string& name, int32_t value, bool flash) {
  if (HasKeyAsInt(name) && *prefs->intValues.Find(name) == value) return;
  prefs->intValues.Set(name, value);
  if (flash) Flash();
}

int32_t InternalGamePrefs::GetInt(const std::string& name, int32_t defaultValue) {
  return HasKeyAsInt(name) ? *prefs->intValues.Find(name) : defaultValue;
}

bool InternalGamePrefs::HasKeyAsString(const std::string& name) {
  return Prefs().stringValues.ContainsKey(name);
}

void InternalGamePrefs::SetString(const std::string& name, const std::string& value, bool flash) {
  if (HasKeyAsString(name) && *prefs->stringValues.Find(name) == value) return;
  prefs->stringValues.Set(name, value);
  if (flash) Flash();
}

std::string InternalGamePrefs::GetString(const std::string& name, const std::string& defaultValue) {
  return HasKeyAsString(name) ? *prefs->stringValues.Find(name) : defaultValue;
}

}  // namespace velmora
