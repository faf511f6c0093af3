// prefs.json as the disk may hold it: any bytes, read as far as they go, with a copy kept beside when
// damaged.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/storage/preference_store.h"
#include "fuzz/fuzz_world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::SharedWorld();
  fuzz::Reset();
  static const std::string folder = [] {
    // In memory where the system offers it: every save syncs the disk, which would set the pace otherwise.
    std::filesystem::path base =
        std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
    std::string f = base / ("velmora-fuzz-prefs-" + std::to_string(getpid()));
    std::filesystem::create_directories(f);
    return f;
  }();
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator(folder, ec)) std::filesystem::remove(e.path(), ec);
  std::ofstream(folder + "/prefs.json", std::ios::binary)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  engine::PreferenceStore store(folder);
  std::string kept = store.GetString("GamePrefs");
  store.SetString("fuzz", "written");
  if (!store.Save() || !store.Flush()) return 0;
  engine::PreferenceStore reread(folder);
  if (reread.GetString("fuzz") != "written" || reread.GetString("GamePrefs") != kept) __builtin_trap();
  return 0;
}
