// SVG pictures as authored or damaged: the natural size is read from the <svg> tag or the file is refused.
#include <cmath>

#include "engine/render/sprite.h"
#include "fuzz/fuzz_world.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::SharedWorld();
  fuzz::Reset();
  engine::Resources::AddText("Fuzz/Picture.svg", fuzz::Text(data, size));
  std::string error;
  auto sprite = engine::Sprite::LoadAsset("Fuzz/Picture", error);
  if (!sprite) {
    if (error.empty()) __builtin_trap();
    return 0;
  }
  engine::Vec2 s = sprite->Size();
  if (!std::isfinite(s.x) || !std::isfinite(s.y) || !(s.x > 0) || !(s.y > 0) ||
      !std::isfinite(sprite->Aspect()))
    __builtin_trap();
  return 0;
}
