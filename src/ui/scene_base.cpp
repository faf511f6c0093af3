/*
 * Delegates the controller lookup to FindService; co_return makes the empty hooks coroutines.
 */
#include "ui/scene_base.h"

#include "engine/core/service_object.h"

namespace velmora {

SceneBase* SceneBase::Instance() { return engine::FindService<SceneBase>(); }

engine::Task SceneBase::StartScene() { co_return; }
engine::Task SceneBase::EndScene() { co_return; }

}  // namespace velmora
