// Replay files: every line is a well-formed event within range or the whole file is refused with a message.
#include <cmath>

#include "engine/app/replay.h"
#include "fuzz/fuzz_world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::Replay replay;
  std::string error;
  bool ok = replay.Parse(fuzz::Text(data, size), "fuzz.jsonl", error);
  if (!ok && error.empty()) __builtin_trap();
  if (ok)
    for (int64_t frame = 0; frame < 64; ++frame)
      for (const engine::InputEvent& e : replay.EventsAt(frame))
        if (!std::isfinite(e.position.x) || !std::isfinite(e.position.y)) __builtin_trap();
  return 0;
}
