/*
 * Reads the text and JSON behind assets for the World whose Statics hold the Cache. A read looks
 * first among the texts added in memory, then in the root folder on disk. ReadAhead leaves a job
 * per file in `ahead`; worker threads fill the jobs without touching the Cache, and ReadJson later
 * takes a job out instead of reading the file itself. A failed read returns false with a message
 * for the caller.
 */
#include "engine/assets/resources.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#ifndef __EMSCRIPTEN__
#include <future>
#include <thread>
#endif

#include "engine/assets/json_text.h"

namespace engine {

#ifndef __EMSCRIPTEN__
// A file read and parsed ahead on a worker: its outcome once `ready` holds.
struct Resources::Cache::JsonAhead {
  // Members are initialized in the order they are declared, so the promise must stay above the
  // future made from it.
  std::promise<void> promise;
  std::shared_future<void> ready = promise.get_future().share();
  // The worker writes these three before it sets the promise, and ReadJson looks at them only
  // after waiting on `ready`; that order replaces a lock.
  bool ok = false;
  nlohmann::json value;
  std::string error;
};
#else
struct Resources::Cache::JsonAhead {};
#endif

namespace {

bool ReadFile(const std::string& root, const std::string& name, std::string& out, std::string& error) {
  std::ifstream in(std::filesystem::path(root) / name, std::ios::binary);
  if (!in) {
    error = name + ": not found in " + root;
    return false;
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return true;
}

}  // namespace

Resources::Cache& Resources::GetCache() {
  Cache& c = Statics<Cache>();
  // An empty root stands for the default, so Root("") brings the source tree's folder back at the
  // next call.
  if (c.root.empty()) c.root = VELMORA_SOURCE_ASSETS;
  return c;
}

void Resources::Root(std::string directory) {
  Cache& c = GetCache();
  c.root = std::move(directory);
  c.assets.clear();
  c.ahead.clear();
}

const std::string& Resources::Root() { return GetCache().root; }

bool Resources::IsSafePath(std::string_view path) {
  if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos ||
      path.find('\0') != std::string_view::npos)
    return false;
  size_t start = 0;
  // The bound is <= so that a trailing slash still yields a last, empty part: in "Popup/" `start`
  // becomes 6, the size, and the path is refused.
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    std::string_view part = path.substr(start, end == std::string_view::npos ? path.npos : end - start);
    if (part.empty() || part == "." || part == "..") return false;
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return true;
}

std::string Resources::FileName(const std::string& path, std::string_view extension) {
  return path + std::string(extension);
}

void Resources::AddText(std::string fileName, std::string text) {
  Cache& c = GetCache();
  // An asset already loaded from this file (a check at start-up may have read it) is read again from the
  // new text at its next Load.
  std::erase_if(c.assets, [&](const auto& entry) {
    // Keys hold the path without extension, so "Tests/Box.json" drops "Tests/Box" for every type
    // it was loaded as, but not "Tests/Bo", where an 'x' follows instead of a dot.
    const std::string& path = entry.first.second;
    return fileName.size() > path.size() && fileName.starts_with(path) && fileName[path.size()] == '.';
  });
  // A job started earlier may hold the old content, and ReadJson would take it before looking at
  // `texts`.
  c.ahead.erase(fileName);
  c.texts[std::move(fileName)] = std::move(text);
}

void Resources::Unload() {
  GetCache().assets.clear();
  GetCache().ahead.clear();
}

bool Resources::Exists(const std::string& path, std::string_view extension) {
  if (!IsSafePath(path)) return false;
  std::string name = FileName(path, extension);
  Cache& c = GetCache();
  if (c.texts.count(name)) return true;
  // A name the file system refuses (a part longer than 255 bytes, say) is simply not there.
  std::error_code ec;
  return std::filesystem::is_regular_file(std::filesystem::path(c.root) / name, ec);
}

bool Resources::ReadText(const std::string& path, std::string_view extension, std::string& out,
                         std::string& error) {
  std::string name = FileName(path, extension);
  if (!IsSafePath(path)) {
    error = "refused asset path \"" + path + "\": paths are relative to the assets folder, without \"..\"";
    return false;
  }
  Cache& c = GetCache();
  if (auto it = c.texts.find(name); it != c.texts.end()) {
    out = it->second;
    return true;
  }
  return ReadFile(c.root, name, out, error);
}

void Resources::ReadAhead(const std::vector<std::string>& paths, std::string_view extension) {
#ifndef __EMSCRIPTEN__
  Cache& c = GetCache();
  std::vector<std::pair<std::string, std::shared_ptr<Cache::JsonAhead>>> jobs;
  for (const std::string& path : paths) {
    if (!IsSafePath(path)) continue;  // refused as ReadJson would refuse it
    std::string name = FileName(path, extension);
    // An asset already loaded from the file is not read again, and neither is an in-memory text.
    const bool loaded = std::any_of(c.assets.begin(), c.assets.end(),
                                    [&](const auto& entry) { return entry.first.second == path; });
    if (loaded || c.texts.count(name) || c.ahead.count(name)) continue;
    auto job = std::make_shared<Cache::JsonAhead>();
    // The Cache and the worker share the job, so clearing `ahead` while a worker runs still leaves
    // it a live object to write to.
    c.ahead[name] = job;
    jobs.emplace_back(std::move(name), std::move(job));
  }
  if (jobs.empty()) return;
  // A few threads, each taking every n-th file: a list of stages is tens of small files.
  const size_t threads =
      std::min<size_t>(jobs.size(), std::clamp(std::thread::hardware_concurrency(), 2u, 5u) - 1);
  // Between 1 and 4 threads run: 8 cores clamp to 5 and give 4, an unknown count of 0 clamps to 2
  // and gives 1. The count is taken before this move empties `jobs`.
  auto share = std::make_shared<const decltype(jobs)>(std::move(jobs));
  for (size_t first = 0; first < threads; ++first)
    std::thread([share, first, threads, root = c.root] {
      // With 4 threads and 10 files the first thread takes 0, 4 and 8, so no two threads write the
      // same job.
      for (size_t i = first; i < share->size(); i += threads) {
        const auto& [name, job] = (*share)[i];
        std::string text;
        job->ok = ReadFile(root, name, text, job->error) && ParseJsonFile(text, name, job->value, job->error);
        job->promise.set_value();
      }
    }).detach();
#else
  (void)paths, (void)extension;  // the page has one thread
#endif
}

bool Resources::ReadJson(const std::string& path, std::string_view extension, nlohmann::json& out,
                         std::string& error) {
#ifndef __EMSCRIPTEN__
  Cache& c = GetCache();
  // An unsafe path skips the lookup and falls through to ReadText, which words the refusal.
  if (auto it = IsSafePath(path) ? c.ahead.find(FileName(path, extension)) : c.ahead.end();
      it != c.ahead.end()) {
    std::shared_ptr<Cache::JsonAhead> job = std::move(it->second);
    // An outcome serves one read; a later ReadJson of the same file reads it afresh.
    c.ahead.erase(it);
    job->ready.wait();
    if (!job->ok) {
      error = std::move(job->error);
      return false;
    }
    out = std::move(job->value);
    return true;
  }
#endif
  std::string text;
  return ReadText(path, extension, text, error) && ParseJsonFile(text, FileName(path, extension), out, error);
}

}  // namespace engine
