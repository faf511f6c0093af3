// The collector's request reader takes whatever the network brings: any bytes are read into a batch or
// refused with a reason, never a crash; and a batch it accepts keeps the limits the stores rely on.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "collector/event_batch.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  collector::Batch batch;
  std::string error;
  const bool read =
      collector::ReadBatch(std::string_view(reinterpret_cast<const char*>(data), size), batch, error);
  if (read != error.empty()) __builtin_trap();  // a refusal always says why, an acceptance never does
  if (!read) return 0;
  if (batch.events.empty() || batch.events.size() > collector::kMaxEvents) __builtin_trap();
  for (const collector::Event& e : batch.events) {
    if (e.seq < 1 || e.day.size() != 10 || e.params.size() > collector::kMaxEventBytes) __builtin_trap();
    if (e.attempt && (e.attempt->landings.size() > collector::kMaxLandings || e.attempt->stage < 1))
      __builtin_trap();
  }
  return 0;
}
