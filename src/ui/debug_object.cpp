#include "ui/debug_object.h"

#include "engine/core/environment.h"
#include "engine/core/scene_object.h"
#include "engine/core/statics.h"
#include "engine/core/world.h"

namespace velmora {

void DebugObject::OnCreate() {
  if (engine::Statics<engine::Environment>().developmentBuild) return;
  // Hidden at once, so that nothing on it runs or draws before the end-of-frame destroy.
  Object().SetActive(false);
  GetWorld().Destroy(Object());
}

}  // namespace velmora
