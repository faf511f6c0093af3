/*
 * Creates textures that carry a width and height but ignore the pixel pointer, so size-based
 * drawing code still works.
 */
#include "engine/render/null_render_device.h"

namespace engine {

namespace {

class SizeOnlyTexture final : public Texture {
 public:
  SizeOnlyTexture(int w, int h) : Texture(w, h) {}
};

}  // namespace

std::unique_ptr<Texture> NullRenderDevice::CreateTexture(int width, int height, const uint8_t*) {
  return std::make_unique<SizeOnlyTexture>(width, height);
}

}  // namespace engine
