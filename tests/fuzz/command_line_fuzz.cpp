// The command line: arguments are the input split at NUL bytes; every combination is accepted into sane
// options or refused with a message naming the option.
#include <cmath>
#include <vector>

#include "engine/app/command_line.h"
#include "fuzz/fuzz_world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> parts{"velmora"};
  std::string current;
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      parts.push_back(current);
      current.clear();
    } else {
      current += static_cast<char>(data[i]);
    }
  }
  parts.push_back(current);
  std::vector<const char*> argv;
  for (const auto& p : parts) argv.push_back(p.c_str());
  engine::AppOptions options;
  std::string error;
  if (!engine::ParseCommandLine(static_cast<int>(argv.size()), argv.data(), options, error)) {
    if (error.empty()) __builtin_trap();
    return 0;
  }
  if (options.width <= 0 || options.height <= 0) __builtin_trap();
  if (options.safeArea) {
    const engine::Rect& r = *options.safeArea;
    if (!std::isfinite(r.x) || !std::isfinite(r.y) || !(r.width > 0) || !(r.height > 0)) __builtin_trap();
  }
  return 0;
}
