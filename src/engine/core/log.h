// The engine's log: one line per message, at information, error or exception level. Every line goes to the
// current World's sink, which tests and the per-frame trace read; errors and exceptions also go to stderr,
// and information lines too when the program runs --verbose. Safe to call with no World.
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
  /// Whether information lines go to stderr as well (off by default: a player's terminal shows only
  /// problems).
  static void Verbose(bool on);
};

const char* ToString(LogLevel level);

}  // namespace engine
