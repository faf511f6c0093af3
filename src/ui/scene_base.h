// SceneBase: the base of each scene's controller (one per scene). It gives the controller a findable single
// instance and an initialised flag; the instance is cached in process state and found again after it dies.
#pragma once

#include "engine/core/component.h"
#include "engine/core/task.h"

namespace velmora {

class SceneBase : public engine::Component {
 public:
  /// The first active SceneBase (or subclass) in the loaded scenes, cached; null when there is none.
  static SceneBase* Instance();

  virtual bool IsInitialized() const { return _isInitialized; }
  virtual void Initialize() { _isInitialized = true; }
  /// Scene entry and exit hooks; they finish at once.
  virtual engine::Task StartScene();
  virtual engine::Task EndScene();

 protected:
  void IsInitialized(bool value) { _isInitialized = value; }

 private:
  bool _isInitialized = false;
};

}  // namespace velmora
