#include "ui/scene_base.h"

#include "engine/core/statics.h"

namespace velmora {

namespace {
struct SceneBaseInstance {
  engine::Ref<SceneBase> instance;
};
}  // namespace

SceneBase* SceneBase::Instance() {
  auto& cache = engine::Statics<SceneBaseInstance>().instance;
  if (!cache) cache = engine::World::Current().FindFirst<SceneBase>();
  return cache.Get();
}

engine::Task SceneBase::StartScene() { co_return; }
engine::Task SceneBase::EndScene() { co_return; }

}  // namespace velmora
