// SceneLoadOperation: the handle of a scene load started with World::LoadSceneAsync. The World owns the
// loading side and completes the handle; callers keep the shared handle and poll it once a frame.
//
//   auto load = World::Current().LoadSceneAsync("GameScene");
//   while (!load->isDone()) co_await engine::NextFrame{};
#pragma once

#include <memory>
#include <string>

#include "engine/core/operation_status.h"

namespace engine {

class ObjectTreeSource;

class SceneLoadOperation {
 public:
  explicit SceneLoadOperation(std::string sceneName) : _sceneName(std::move(sceneName)) {}

  const std::string& SceneName() const { return _sceneName; }
  /// Succeeded once the scene has replaced the current one; Failed when it could not be read and the current
  /// scene stayed.
  OperationStatus Status() const {
    return _stage == Stage::Swapped  ? OperationStatus::Succeeded
           : _stage == Stage::Failed ? OperationStatus::Failed
                                     : OperationStatus::Pending;
  }
  bool isDone() const { return IsFinished(Status()); }
  bool isSuccess() const { return Status() == OperationStatus::Succeeded; }
  bool isFail() const { return Status() == OperationStatus::Failed; }

 private:
  friend class World;
  enum class Stage { Reading, Parsed, Swapped, Failed };

  std::string _sceneName;
  Stage _stage = Stage::Reading;
  std::shared_ptr<const ObjectTreeSource> _scene;  // set once parsed, dropped once swapped in
};

}  // namespace engine
