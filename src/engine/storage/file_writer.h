// FileWriter: replaces whole files without holding up the frame. A save's text is finished on the frame;
// writing it to a temporary file, syncing it, renaming it over the old one and syncing the folder (tens of
// milliseconds on a slow disk) happens on one worker thread. Every replacement is atomic: a crash at any
// moment leaves the old file or the new one, never a mix.
//
// Newer bytes for a path replace bytes still waiting for it, so a burst of saves costs one write. Whoever
// reads a file back waits first (Wait), and sees what was last handed over. The outcome of a write reaches
// its `done` callback on the frame loop: App::RunFrame delivers finished writes every frame, and Flush
// delivers at once. The process waits for queued writes before it ends.
//
// The page has no threads: there a write is made on the spot and `done` runs before Replace returns.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace engine {

class FileWriter {
 public:
  /// Called with "" once the file is in place, or with what went wrong; the old file is then untouched.
  using Done = std::function<void(const std::string& error)>;

  /// Queues `bytes` to replace the file at `path` (its folder is made if missing). Bytes still waiting for
  /// the same path are dropped in favour of these; their callbacks get the outcome of this write.
  static void Replace(std::string path, std::string bytes, Done done = {});
  /// Blocks until nothing is queued or being written for `path`. Delivers nothing.
  static void Wait(const std::string& path);
  /// Blocks until every queued write is made, then runs the callbacks of all finished writes.
  static void Flush();
  /// Runs the callbacks of the writes finished since the last delivery, on the calling thread.
  static void Deliver();

  /// The replacement itself, made on the calling thread: temporary file, sync, rename, sync of the folder.
  /// False with `error` set when the file could not be replaced.
  static bool ReplaceNow(const std::string& path, std::string_view bytes, std::string& error);
};

namespace detail {
/// Writes all of `text` to `fd`, resuming after signals and short writes.
bool WriteAll(int fd, std::string_view text);
}  // namespace detail

}  // namespace engine
