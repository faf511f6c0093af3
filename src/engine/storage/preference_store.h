// PreferenceStore: the persistent key → text store that game settings and save records live in. Each World
// owns one (engine::Statics), over the file prefs.json in Environment::dataDir, read on first use; changes
// stay in memory until Save(), which hands the whole text to the FileWriter: the file is replaced atomically
// off the frame, so a crash or power cut leaves the old file or the new one, never a mix. With no data folder
// (a bare World in a test) the store lives in memory only.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class PreferenceStore {
 public:
  /// The current World's store, over prefs.json in Environment::dataDir.
  static PreferenceStore& Current();

  /// A store over Environment::dataDir, looked up on first use.
  PreferenceStore() = default;
  /// A store over prefs.json in `folder` (tools and tests that run without a World).
  explicit PreferenceStore(std::string folder);
  ~PreferenceStore();
  PreferenceStore(const PreferenceStore&) = delete;
  PreferenceStore& operator=(const PreferenceStore&) = delete;

  bool HasKey(std::string_view key);
  /// The text under `key`, or "" when there is none.
  std::string GetString(std::string_view key);
  /// Keeps `value` under `key` until the next Save. Refuses (one error line, returns false) a value that is
  /// not valid UTF-8, because the file is JSON and could not hold it unchanged.
  bool SetString(std::string_view key, std::string value);
  void DeleteKey(std::string_view key);
  /// Hands every key to the file writer if anything changed since the last save. A write that fails is
  /// reported when its outcome arrives (the next frame, Save or Flush): one error line, and the values stay
  /// pending, so the next Save tries again. Returns false when the save was refused at once (logged the same
  /// way), or when the write is already known to have failed (the page writes on the spot).
  bool Save();
  /// Waits until what Save handed over is on disk (or failed), reports it, and returns whether every change
  /// is saved. For the end of the program and for tests; a reader of the file needs no Flush.
  bool Flush();

  /// How many times Save has handed the file's text over since the store was made (a save with no change
  /// hands nothing).
  size_t Writes() const { return _writes; }

  /// The file behind the store; empty when it lives in memory only.
  std::string FilePath();

  /// Keeps `text`, found damaged, in a file beside prefs.json named "<name>.damaged-<UTC time>", so that
  /// nothing the player had is lost when the next save replaces it; only the newest kDamagedCopies of a name
  /// are kept. Returns the copy's path, or "" when the store has no folder or the copy could not be written
  /// in full (a full disk). Then no partial copy is left, and Save refuses to replace prefs.json until a
  /// later attempt (made by each Save) has kept the whole text: the file is then the only copy there is.
  std::string KeepDamaged(std::string_view name, std::string_view text) {
    return KeepCopy(name, "damaged", text);
  }
  /// KeepDamaged for any reason a text must outlive the next save: the file is "<name>.<kind>-<UTC time>".
  std::string KeepCopy(std::string_view name, std::string_view kind, std::string_view text);
  static constexpr int kDamagedCopies = 3;

  static constexpr const char* kFileName = "prefs.json";
  /// A prefs.json larger than this is taken for damage, not data: the store never writes one.
  static constexpr size_t kMaxFileBytes = 16u << 20;

 private:
  void EnsureLoaded();
  bool ReadFile();
  std::string CopyPath(std::string_view prefix);
  void PruneCopies(std::string_view prefix);
  /// Writes one pending copy in full; "" when it could not be (nothing partial is left).
  std::string WriteCopy(std::string_view prefix, const std::string* text, std::string& error);
  bool KeepPendingCopies(std::string& error);

  // A copy that could not be written yet, retried before each save. Without a text it is prefs.json itself,
  // still on disk because nothing may replace it first.
  struct PendingCopy {
    std::string prefix;  // "<name>.<kind>-"
    std::optional<std::string> text;
  };
  std::vector<PendingCopy> _pendingCopies;

  std::string _folder;
  bool _folderKnown = false;
  bool _loaded = false;
  bool _dirty = false;
  size_t _writes = 0;
  size_t _handedOver = 0;  // texts given to the file writer, counted
  size_t _settled = 0;     // the newest of them whose outcome has arrived
  std::map<std::string, std::string, std::less<>> _values;
};

}  // namespace engine
