// SceneLoadOperation: the handle of a scene load started with World::LoadSceneAsync. The World owns the
// loading side and completes the handle; callers keep the shared handle and poll it once a frame.
//
//   auto load = World::Current().LoadSceneAsync("GameScene");
//   while (!load->isDone()) co_await engine::NextFrame{};
#pragma once

#include <memory>
#include <string>

namespace engine {

class ObjectTreeSource;

class SceneLoadOperation {
 public:
  explicit SceneLoadOperation(std::string sceneName) : _sceneName(std::move(sceneName)) {}

  const std::string& SceneName() const { return _sceneName; }
  /// The scene has replaced the current one, or the load failed and the current scene stayed.
  bool isDone() const { return _stage == Stage::Swapped || _stage == Stage::Failed; }
  bool isSuccess() const { return _stage == Stage::Swapped; }
  bool isFail() const { return _stage == Stage::Failed; }

 private:
  friend class World;
  enum class Stage { Reading, Parsed, Swapped, Failed };

  std::string _sceneName;
  Stage _stage = Stage::Reading;
  std::shared_ptr<const ObjectTreeSource> _scene;  // set once parsed, dropped once swapped in
};

}  // namespace engine
