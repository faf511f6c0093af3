#include "engine/assets/resources.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/assets/json_text.h"

namespace engine {

Resources::Cache& Resources::GetCache() {
  Cache& c = Statics<Cache>();
  if (c.root.empty()) c.root = VELMORA_SOURCE_ASSETS;
  return c;
}

void Resources::Root(std::string directory) {
  Cache& c = GetCache();
  c.root = std::move(directory);
  c.assets.clear();
}

const std::string& Resources::Root() { return GetCache().root; }

bool Resources::IsSafePath(std::string_view path) {
  if (path.empty() || path.front() == '/' || path.find('\\') != std::string_view::npos ||
      path.find('\0') != std::string_view::npos)
    return false;
  size_t start = 0;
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
    const std::string& path = entry.first.second;
    return fileName.size() > path.size() && fileName.starts_with(path) && fileName[path.size()] == '.';
  });
  c.texts[std::move(fileName)] = std::move(text);
}

void Resources::Unload() { GetCache().assets.clear(); }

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
  std::ifstream in(std::filesystem::path(c.root) / name, std::ios::binary);
  if (!in) {
    error = name + ": not found in " + c.root;
    return false;
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  out = ss.str();
  return true;
}

bool Resources::ReadJson(const std::string& path, std::string_view extension, nlohmann::json& out,
                         std::string& error) {
  std::string text;
  return ReadText(path, extension, text, error) && ParseJsonFile(text, FileName(path, extension), out, error);
}

}  // namespace engine
