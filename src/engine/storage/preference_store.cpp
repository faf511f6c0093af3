#include "engine/storage/preference_store.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

#include "engine/assets/json_text.h"
#include "engine/core/environment.h"
#include "engine/core/log.h"
#include "engine/core/statics.h"
#include "engine/storage/file_writer.h"
#include "engine/storage/json_record.h"

namespace engine {

namespace {

// Well-formed UTF-8: no stray continuation bytes, no overlong forms, no surrogates, nothing past U+10FFFF.
bool IsUtf8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    unsigned char lead = byte(i);
    if (lead < 0x80) {
      ++i;
      continue;
    }
    size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || lead > 0xF4 || i + length > text.size()) return false;
    uint32_t code = lead & (0x7F >> length);
    for (size_t k = 1; k < length; ++k) {
      if ((byte(i + k) & 0xC0) != 0x80) return false;
      code = (code << 6) | (byte(i + k) & 0x3F);
    }
    static constexpr uint32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kSmallest[length] || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += length;
  }
  return true;
}

// The text with every byte that is not part of well-formed UTF-8 replaced by U+FFFD, so that one bad byte in
// one key costs that key its spelling, not the whole file.
std::string ReplaceBadUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  size_t i = 0;
  while (i < text.size()) {
    size_t length = 1;
    while (length <= 4 && i + length <= text.size() && !IsUtf8(text.substr(i, length))) ++length;
    if (length <= 4 && i + length <= text.size()) {
      out.append(text.substr(i, length));
      i += length;
    } else {
      out += "\xEF\xBF\xBD";
      ++i;
    }
  }
  return out;
}

}  // namespace

PreferenceStore& PreferenceStore::Current() { return Statics<PreferenceStore>(); }

PreferenceStore::PreferenceStore(std::string folder) : _folder(std::move(folder)), _folderKnown(true) {}

// The outcome of the last write is still owed to the log, and the callback holds this store.
PreferenceStore::~PreferenceStore() {
  if (_handedOver > _settled) Flush();
}

bool PreferenceStore::HasKey(std::string_view key) {
  EnsureLoaded();
  return _values.find(key) != _values.end();
}

std::string PreferenceStore::GetString(std::string_view key) {
  EnsureLoaded();
  auto it = _values.find(key);
  return it == _values.end() ? std::string() : it->second;
}

bool PreferenceStore::SetString(std::string_view key, std::string value) {
  EnsureLoaded();
  if (!IsUtf8(value)) {
    Log::Error("Preferences: the value for \"" + std::string(key) +
               "\" is not UTF-8 text and was not stored");
    return false;
  }
  auto it = _values.find(key);
  if (it != _values.end() && it->second == value) return true;
  _values.insert_or_assign(std::string(key), std::move(value));
  _dirty = true;
  return true;
}

void PreferenceStore::DeleteKey(std::string_view key) {
  EnsureLoaded();
  auto it = _values.find(key);
  if (it == _values.end()) return;
  _values.erase(it);
  _dirty = true;
}

std::string PreferenceStore::FilePath() {
  EnsureLoaded();
  return _folder.empty() ? std::string() : (std::filesystem::path(_folder) / kFileName).string();
}

bool PreferenceStore::Save() {
  EnsureLoaded();
  FileWriter::Deliver();  // a failed write handed over earlier leaves the store changed again
  if (!_dirty || _folder.empty()) return true;
  nlohmann::ordered_json object = nlohmann::ordered_json::object();
  for (const auto& [key, value] : _values) object[key] = value;
  // One key per line, so that a person can read and diff the file.
  std::string text = object.dump(2) + "\n";
  std::string error;
  if (!KeepPendingCopies(error)) {
    Log::Error("Preferences: cannot save " + FilePath() + ": " + error);
    return false;
  }
  _dirty = false;
  ++_writes;
  const size_t handover = ++_handedOver;
  FileWriter::Replace(FilePath(), std::move(text), [this, handover](const std::string& failure) {
    _settled = std::max(_settled, handover);
    if (failure.empty()) return;
    Log::Error("Preferences: cannot save " + FilePath() + ": " + failure);
    // Unless newer bytes are on their way (they hold every key too), the next Save must try again.
    if (handover == _handedOver) _dirty = true;
  });
  return !_dirty;
}

bool PreferenceStore::Flush() {
  FileWriter::Flush();
  return !_dirty;
}

void PreferenceStore::EnsureLoaded() {
  if (_loaded) return;
  _loaded = true;
  if (!_folderKnown) {
    _folder = Statics<Environment>().dataDir;
    _folderKnown = true;
  }
  if (!_folder.empty()) ReadFile();
}

bool PreferenceStore::ReadFile() {
  namespace fs = std::filesystem;
  std::string path = FilePath();
  FileWriter::Wait(path);  // a store over the same file may have handed bytes to the writer
  std::error_code ec;
  if (!fs::exists(path, ec)) return true;  // first run
  // A damaged file is copied aside before anything can replace it, and reported in one line; whatever can
  // still be read from it is kept, so the next save loses as little as possible.
  auto damaged = [&](const std::string& why) {
    const std::string prefix = std::string(kFileName) + ".damaged-";
    std::string copyError;
    std::string copy = WriteCopy(prefix, nullptr, copyError);
    if (copy.empty()) _pendingCopies.push_back({prefix, std::nullopt});
    Log::Error("Preferences: cannot read all of " + path + ": " + why + "; " +
               (copy.empty()
                    ? "could not keep a copy (" + copyError + "), so the file stays until one is kept"
                    : "kept a copy in " + copy) +
               "; " + std::to_string(_values.size()) + " value(s) read");
    return false;
  };
  auto size = fs::file_size(path, ec);
  if (ec) return damaged(ec.message());
  if (size > kMaxFileBytes)
    return damaged("the file is larger than " + std::to_string(kMaxFileBytes) + " bytes");
  std::ifstream in(path, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  if (!in && !in.eof()) return damaged("read error");
  std::string text = buffer.str();
  std::string problem;
  if (!IsUtf8(text)) {
    problem = "bytes that are not UTF-8 text (read as U+FFFD)";
    text = ReplaceBadUtf8(text);
  }
  nlohmann::json parsed;
  std::string error;
  if (!ParseJson(text, parsed, error)) return damaged(problem.empty() ? error : problem + ", " + error);
  if (!parsed.is_object())
    return damaged("expected an object of texts, got " + detail::DescribeJsonValue(parsed));
  int skipped = 0;
  for (const auto& [key, value] : parsed.items()) {
    if (value.is_string())
      _values.emplace(key, value.get<std::string>());
    else
      ++skipped;
  }
  if (skipped > 0)
    problem += (problem.empty() ? "" : ", ") + std::to_string(skipped) + " value(s) that are not texts";
  if (!problem.empty()) return damaged(problem);
  return true;
}

std::string PreferenceStore::CopyPath(std::string_view prefix) {
  if (_folder.empty()) return {};
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
  namespace fs = std::filesystem;
  // Copies made within one second are numbered after the highest number already there, so a newer copy never
  // takes the name (and the place in the order) of an older one that was pruned.
  std::string file = std::string(prefix) + stamp;
  int highest = 0;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(_folder, ec)) {
    std::string other = entry.path().filename().string();
    if (!other.starts_with(file)) continue;
    highest = std::max(highest, other.size() == file.size() ? 1 : std::atoi(other.c_str() + file.size() + 1));
  }
  if (highest > 0) file += "-" + std::to_string(highest + 1);
  return (fs::path(_folder) / file).string();
}

void PreferenceStore::PruneCopies(std::string_view prefix) {
  namespace fs = std::filesystem;
  std::vector<fs::path> copies;
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(_folder, ec))
    if (entry.path().filename().string().starts_with(prefix)) copies.push_back(entry.path());
  if (copies.size() <= static_cast<size_t>(kDamagedCopies)) return;
  // Oldest first: by the time stamp in the name, then by the number added to copies made in the same second.
  auto order = [&](const fs::path& p) {
    std::string rest = p.filename().string().substr(prefix.size());
    size_t dash = rest.find('-');
    int n = dash == std::string::npos ? 1 : std::atoi(rest.c_str() + dash + 1);
    return std::make_pair(rest.substr(0, dash), n);
  };
  std::sort(copies.begin(), copies.end(),
            [&](const fs::path& a, const fs::path& b) { return order(a) < order(b); });
  for (size_t i = 0; i + kDamagedCopies < copies.size(); ++i) fs::remove(copies[i], ec);
}

std::string PreferenceStore::WriteCopy(std::string_view prefix, const std::string* text, std::string& error) {
  namespace fs = std::filesystem;
  std::string path = CopyPath(prefix);
  if (path.empty()) {
    error = "no data folder";
    return {};
  }
  std::error_code ec;
  fs::create_directories(_folder, ec);
  // A copy counts only once all of it is on the disk: a full disk must not leave a truncated copy that looks
  // like the player's data while the one whole copy is replaced.
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  bool whole = fd >= 0;
  if (whole && text) {
    whole = detail::WriteAll(fd, *text);
  } else if (whole) {
    FileWriter::Wait(FilePath());
    std::ifstream in(FilePath(), std::ios::binary);
    std::string chunk(size_t{1} << 16, '\0');
    whole = static_cast<bool>(in);
    while (whole && !in.eof()) {
      in.read(chunk.data(), static_cast<std::streamsize>(chunk.size()));
      whole =
          !in.bad() && detail::WriteAll(fd, std::string_view(chunk.data(), static_cast<size_t>(in.gcount())));
    }
    if (!whole && (in.bad() || !in.is_open())) errno = EIO;
  }
  whole = whole && ::fsync(fd) == 0;
  if (!whole) error = std::strerror(errno);
  if (fd >= 0 && ::close(fd) != 0 && whole) {
    error = std::strerror(errno);
    whole = false;
  }
  if (!whole) {
    ::unlink(path.c_str());
    return {};
  }
  PruneCopies(prefix);
  return path;
}

bool PreferenceStore::KeepPendingCopies(std::string& error) {
  while (!_pendingCopies.empty()) {
    const PendingCopy& pending = _pendingCopies.front();
    std::string why;
    std::string copy = WriteCopy(pending.prefix, pending.text ? &*pending.text : nullptr, why);
    if (copy.empty()) {
      error = "no whole copy of the earlier " + pending.prefix.substr(0, pending.prefix.size() - 1) +
              " could be kept beside it (" + why + "), and the file is the only one there is";
      return false;
    }
    Log::Info("Preferences: kept a copy in " + copy);
    _pendingCopies.erase(_pendingCopies.begin());
  }
  return true;
}

std::string PreferenceStore::KeepCopy(std::string_view name, std::string_view kind, std::string_view text) {
  EnsureLoaded();
  if (_folder.empty()) return {};
  std::string prefix = std::string(name) + "." + std::string(kind) + "-";
  std::string whole(text), why;
  std::string path = WriteCopy(prefix, &whole, why);
  if (path.empty()) _pendingCopies.push_back({prefix, std::move(whole)});
  return path;
}

}  // namespace engine
