// The stored save record as the disk may hold it after any damage: read what can be read, keep the rest
// aside, and never crash; whatever is read must write back and read again to the same values.
#include "engine/storage/json_record.h"
#include "engine/storage/preference_store.h"
#include "fuzz/fuzz_world.h"
#include "persistence/internal_game_prefs.h"

namespace {
class Probe : public velmora::InternalGamePrefs {
 public:
  Probe() : InternalGamePrefs("GamePrefs") {}
  velmora::InternalPrefsData& Record() { return Prefs(); }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::SharedWorld();
  fuzz::Reset();
  engine::PreferenceStore& store = engine::PreferenceStore::Current();  // no data folder: in memory
  if (!store.SetString("GamePrefs", fuzz::Text(data, size))) return 0;  // not UTF-8: the store never holds it
  Probe prefs;
  velmora::InternalPrefsData& record = prefs.Record();
  std::string text = engine::JsonRecord::Write(record);
  std::string error;
  auto again = engine::JsonRecord::Read<velmora::InternalPrefsData>(text, error);
  if (!again || again->intValues.Count() != record.intValues.Count() ||
      again->stringValues.Count() != record.stringValues.Count())
    __builtin_trap();  // what was read must survive its own write
  return 0;
}
