// The engine's log: one line per message, at information, error or exception level. Lines go to stderr and to
// the current World's sink, which tests and the per-frame trace read. Safe to call with no World.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Error, Exception };

struct LogLine {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  static void Info(std::string_view text);
  static void Error(std::string_view text);
  static void Exception(std::string_view text);
  static void Write(LogLevel level, std::string_view text);

  /// Lines logged since the current World was made (empty with no World).
  static const std::vector<LogLine>& Lines();
  /// True when some line since the current World was made equals `text`.
  static bool Contains(std::string_view text);
  /// Whether lines also go to stderr; tests that expect errors may turn it off.
  static void EchoToStderr(bool on);
};

const char* ToString(LogLevel level);

}  // namespace engine
