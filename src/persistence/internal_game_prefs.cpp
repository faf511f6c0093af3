#include "persistence/internal_game_prefs.h"

#include <cassert>
#include <exception>
#include <optional>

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

void InternalGamePrefs::Load() {
  prefs = std::make_unique<InternalPrefsData>();
  engine::PreferenceStore& store = engine::PreferenceStore::Current();
  if (!store.HasKey(key)) return;
  std::string error;
  // The size is checked before any transform or parse: a runaway text should cost a length test, nothing more.
  auto tooLong = [&](const std::string& text) {
    if (text.size() <= kMaxRecordBytes) return false;
    error = "the text is " + std::to_string(text.size()) + " bytes, more than a record can be";
    return true;
  };
  try {
    std::string text = store.GetString(key);
    if (!tooLong(text)) {
      if (onDecrypt) text = onDecrypt(text);
      if (!tooLong(text))
        if (std::optional<InternalPrefsData> read = engine::JsonRecord::Read<InternalPrefsData>(text, error))
          *prefs = std::move(*read);
    }
  } catch (const std::exception& e) {
    error = e.what();
  }
  if (!error.empty())
    engine::Log::Exception(key + ": the stored record is unreadable (" + error + "); starting with no saved values");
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

bool InternalGamePrefs::HasKeyAsString(const std::string& name) { return Prefs().stringValues.ContainsKey(name); }

void InternalGamePrefs::SetString(const std::string& name, const std::string& value, bool flash) {
  if (HasKeyAsString(name) && *prefs->stringValues.Find(name) == value) return;
  prefs->stringValues.Set(name, value);
  if (flash) Flash();
}

std::string InternalGamePrefs::GetString(const std::string& name, const std::string& defaultValue) {
  return HasKeyAsString(name) ? *prefs->stringValues.Find(name) : defaultValue;
}

}  // namespace velmora
