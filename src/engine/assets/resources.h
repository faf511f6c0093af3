// Resources: authored data loaded by path without extension, relative to the assets folder.
// `Resources::Load<Template>("Popup/ResultPopup")` reads assets/Popup/ResultPopup.json once per World and
// shares it. Paths are relative with no "..": anything else is refused with an error. Failures log one line
// naming the file and return null; they never throw.
//
// An asset type T provides `static std::shared_ptr<T> LoadAsset(const std::string& path, std::string& error)`
// and `const std::string& Path() const`.
#pragma once

#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <set>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/statics.h"

namespace engine {

class Resources {
 public:
  /// The assets folder of the current World (default: the source tree's assets/).
  static void Root(std::string directory);
  static const std::string& Root();

  template <class T>
  static std::shared_ptr<const T> Load(const std::string& path, std::string* error = nullptr);
  /// Loads without logging a failure (for callers that decide what a missing asset means).
  template <class T>
  static std::shared_ptr<const T> TryLoad(const std::string& path) {
    std::string ignored;
    return LoadImpl<T>(path, ignored);
  }
  /// The same, giving the failure's message to the caller instead of the log.
  template <class T>
  static std::shared_ptr<const T> TryLoad(const std::string& path, std::string& error) {
    return LoadImpl<T>(path, error);
  }

  /// Reads `path` + `extension` ("Stages/Stage01", ".json"). In-memory texts added with AddText come first.
  static bool ReadText(const std::string& path, std::string_view extension, std::string& out,
                       std::string& error);
  /// ReadText, then the one JSON reader (ParseJsonFile): every error names the file. For loaders of JSON
  /// assets.
  static bool ReadJson(const std::string& path, std::string_view extension, nlohmann::json& out,
                       std::string& error);
  /// Starts reading and parsing the JSON files `paths` + `extension` on worker threads, for a loader about
  /// to load them one after the other: ReadJson then takes each one's outcome (waiting for it if need be),
  /// the same as it would have read itself. Does nothing where there are no threads.
  static void ReadAhead(const std::vector<std::string>& paths, std::string_view extension);
  /// Whether an asset exists at `path` + `extension`.
  static bool Exists(const std::string& path, std::string_view extension);
  /// The file name of an asset, for messages: "Stages/Stage03.json".
  static std::string FileName(const std::string& path, std::string_view extension);
  /// Registers an in-memory file ("Tests/Box.json"), used by tests and tools instead of files on disk. An
  /// asset loaded from that file before is read again at its next Load; assets that nested it keep theirs.
  static void AddText(std::string fileName, std::string text);
  /// Relative, non-empty, no "..", no backslashes and no leading "/".
  static bool IsSafePath(std::string_view path);
  /// Forgets every cached asset (the next Load reads the files again).
  static void Unload();

 private:
  /// Assets that load assets (templates nesting templates) go at most this deep, so a long chain of files
  /// cannot exhaust the stack.
  static constexpr size_t kMaxNesting = 32;

  struct Cache {
    std::string root;
    std::map<std::pair<std::type_index, std::string>, std::shared_ptr<const void>> assets;
    std::set<std::pair<std::type_index, std::string>> loading;  // cycle guard for nested templates
    std::map<std::string, std::string> texts;
    struct JsonAhead;
    std::map<std::string, std::shared_ptr<JsonAhead>> ahead;  // by file name, until ReadJson takes it
  };
  static Cache& GetCache();

  template <class T>
  static std::shared_ptr<const T> LoadImpl(const std::string& path, std::string& error);
};

template <class T>
std::shared_ptr<const T> Resources::Load(const std::string& path, std::string* error) {
  std::string err;
  auto asset = LoadImpl<T>(path, err);
  if (!asset) {
    Log::Error(err);
    if (error) *error = err;
  }
  return asset;
}

template <class T>
std::shared_ptr<const T> Resources::LoadImpl(const std::string& path, std::string& error) {
  if (!IsSafePath(path)) {
    error = "refused asset path \"" + path + "\": paths are relative to the assets folder, without \"..\"";
    return nullptr;
  }
  Cache& cache = GetCache();
  auto key = std::make_pair(std::type_index(typeid(T)), path);
  if (auto it = cache.assets.find(key); it != cache.assets.end())
    return std::static_pointer_cast<const T>(it->second);
  if (cache.loading.size() >= kMaxNesting) {
    error = path + ": assets nested more than " + std::to_string(kMaxNesting) + " deep";
    return nullptr;
  }
  if (!cache.loading.insert(key).second) {
    error = path + ": the asset refers to itself";
    return nullptr;
  }
  // The guard is released however the load ends, so one failure cannot make every later load look circular.
  struct Release {
    std::pair<std::type_index, std::string>& key;
    ~Release() { GetCache().loading.erase(key); }
  } release{key};
  std::shared_ptr<T> loaded = T::LoadAsset(path, error);
  if (!loaded) return nullptr;
  std::shared_ptr<const T> shared = std::move(loaded);
  GetCache().assets[key] = shared;
  return shared;
}

}  // namespace engine
