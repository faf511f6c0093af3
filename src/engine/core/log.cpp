/*
 * Sends a message down two independent paths: stderr, gated by two process-wide switches, and the
 * current World's sink, which ignores those switches. Lines and Contains read back from the sink.
 */
#include "engine/core/log.h"

#include <cstdio>

#include "engine/core/world.h"

namespace engine {

namespace {
bool gEcho = true;  // process-wide output switches, not game state
bool gVerbose = false;
// Gives Lines something to return a reference to when no World exists.
const std::vector<LogLine> kNoLines;
}  // namespace

const char* ToString(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return "info";
    case LogLevel::Error:
      return "error";
    case LogLevel::Exception:
      return "exception";
  }
  return "?";
}

void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }
void Log::Exception(std::string_view text) { Write(LogLevel::Exception, text); }

void Log::Write(LogLevel level, std::string_view text) {
  // Turning echo off silences verbose output too. The print passes an explicit length because a
  // string_view need not end in a null.
  if (gEcho && (gVerbose || level != LogLevel::Info))
    std::fprintf(stderr, "[%s] %.*s\n", ToString(level), static_cast<int>(text.size()), text.data());
  if (World::HasCurrent()) World::Current().LogSink().push_back({level, std::string(text)});
}

const std::vector<LogLine>& Log::Lines() {
  return World::HasCurrent() ? World::Current().LogSink() : kNoLines;
}

// Matches a whole line, not a part: "load" does not find "load failed".
bool Log::Contains(std::string_view text) {
  for (const LogLine& l : Lines())
    if (l.text == text) return true;
  return false;
}

void Log::EchoToStderr(bool on) { gEcho = on; }

void Log::Verbose(bool on) { gVerbose = on; }

}  // namespace engine
