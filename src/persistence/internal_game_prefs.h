// InternalGamePrefs: one InternalPrefsData kept as a JSON text under one key of the engine's PreferenceStore.
// The record is read on first use and held in memory for the life of the object; a set that really changes a
// value writes the whole record and saves the store at once. GamePrefs owns the game's one instance.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "persistence/internal_prefs_data.h"

namespace velmora {

class InternalGamePrefs {
 public:
  /// A stored text longer than this is taken for damage rather than a record and is never parsed.
  static constexpr size_t kMaxRecordBytes = 1u << 20;

  /// Keeps the storage key; the store is not read until the first operation.
  explicit InternalGamePrefs(std::string key);
  virtual ~InternalGamePrefs() = default;
  InternalGamePrefs(const InternalGamePrefs&) = delete;
  InternalGamePrefs& operator=(const InternalGamePrefs&) = delete;

  /// Writes the whole record under the key and saves the store. A failure logs one error line and keeps the
  /// values in memory, so the next Flash writes them again.
  virtual void Flash();

  bool HasKeyAsInt(const std::string& name);
  void SetInt(const std::string& name, int32_t value) { SetInt(name, value, true); }
  /// Sets an integer; when it changed and `flash` is true, writes the record.
  void SetInt(const std::string& name, int32_t value, bool flash);
  int32_t GetInt(const std::string& name, int32_t defaultValue);

  bool HasKeyAsString(const std::string& name);
  void SetString(const std::string& name, const std::string& value) { SetString(name, value, true); }
  void SetString(const std::string& name, const std::string& value, bool flash);
  std::string GetString(const std::string& name) { return GetString(name, ""); }
  std::string GetString(const std::string& name, const std::string& defaultValue);

  /// Applied to the record's JSON text just before it is stored, and to the stored text just before it is
  /// parsed. Either may throw; that counts as a failed write or an unreadable record.
  std::function<std::string(const std::string&)> onEncrypt;
  std::function<std::string(const std::string&)> onDecrypt;

 protected:
  /// Reads the record from the store. An absent or empty text gives an empty record. A damaged one gives the
  /// entries that can still be read (a pair with a readable name and a value of its map's type), has its text
  /// copied beside the store's file (PreferenceStore::KeepDamaged) and logs one exception line; the stored
  /// text itself is left as it is until the next write. A readable record with members this version does not
  /// know (a newer one wrote it) is read as far as it is known; its text is copied aside before the first
  /// write, which keeps the four maps only.
  virtual void Load();
  /// Loads the record through the virtual slot when none is held yet.
  InternalPrefsData& Prefs();

  std::unique_ptr<InternalPrefsData> prefs;
  std::string key;

 private:
  /// Before the first write over a record a newer version made: copies its text beside the store's file and
  /// says so, once.
  void KeepNewerRecord();

  std::optional<std::string> _newerText;     // the stored text, while its unknown members are not yet kept
  std::vector<std::string> _unknownMembers;  // their JSON paths
};

}  // namespace velmora
