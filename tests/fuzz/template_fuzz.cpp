// Templates and scenes from in-memory text: the loader must refuse every bad tree with a message, never
// crash. The input may name other in-memory files (Fuzz/A nests Fuzz/B), which the input itself supplies
// after a form-feed byte, so that nesting, cycles and overrides across files are explored too.
#include "engine/assets/template.h"
#include "fuzz/fuzz_world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::SharedWorld();
  fuzz::Reset();
  std::string text = fuzz::Text(data, size);
  std::string second;
  if (size_t cut = text.find('\f'); cut != std::string::npos) {
    second = text.substr(cut + 1);
    text.resize(cut);
  }
  engine::Resources::AddText("Fuzz/A.json", text);
  engine::Resources::AddText("Fuzz/B.json", second);
  std::string error;
  auto t = engine::Resources::TryLoad<engine::Template>("Fuzz/A", error);
  if (!t && error.empty()) __builtin_trap();  // a refusal always says why
  return 0;
}
