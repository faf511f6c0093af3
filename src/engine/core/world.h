// World: the running program's object graph and its process state. It owns every SceneObject (the current
// scene's and those kept across scene changes), the handle table behind Ref, the task queues, the clocks and
// the Statics store. Exactly one World is current at a time; a test that makes its own World gets a fresh
// process.
//
// The World does not run frames by itself: App::RunFrame calls the phases below in the documented order.
// Destroy() is deferred to DrainDestroys(), the one place in a frame where objects go away.
#pragma once

#include <coroutine>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/core/object_tree_source.h"
#include "engine/core/ref.h"
#include "engine/core/scene_load_operation.h"
#include "engine/core/scene_object.h"
#include "engine/core/screen.h"
#include "engine/core/statics_store.h"
#include "engine/core/task.h"
#include "engine/core/time.h"

namespace engine {

class ComponentRegistry;

class World {
 public:
  friend class SceneObject;

  /// Makes this World current. `registry` names the component types templates may use; it must outlive the
  /// World.
  explicit World(const ComponentRegistry& registry);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  static World& Current();
  static bool HasCurrent();

  const ComponentRegistry& Registry() const { return _registry; }
  StaticsStore& Statics() { return _statics; }
  TimeState& Clock() { return _time; }
  ScreenState& Screen() { return _screen; }
  std::vector<LogLine>& LogSink() { return _log; }

  // --- Objects -------------------------------------------------------------------------------------------
  /// A new empty object, a root of the current scene unless `parent` is given.
  SceneObject& Create(std::string name, SceneObject* parent = nullptr);
  /// Instantiates `templ`. As a root it keeps the template's position; under `parent` it keeps its local
  /// placement. Returns null (and logs the template's error) when the template is unusable.
  SceneObject* Clone(const ObjectTreeSource& templ, SceneObject* parent = nullptr);
  /// Destroys at the end of the frame; the object and its descendants keep working until then.
  void Destroy(SceneObject& object);
  void Destroy(Component& component);
  /// Destroys at once. Safe inside hooks: iteration skips the hole.
  void DestroyNow(SceneObject& object);
  /// Moves the root of `object` to the set that survives scene changes.
  void KeepAcrossScenes(SceneObject& object);
  bool IsKeptAcrossScenes(const SceneObject& object) const;

  /// Root objects of the current scene, then those kept across scenes.
  std::vector<SceneObject*> Roots() const;
  /// The first active-and-enabled component of type T, in creation order.
  template <class T>
  T* FindFirst(bool includeInactive = false) const {
    for (Component* c : _components)
      if (c && !c->_destroying && (includeInactive || c->IsActiveAndEnabled()))
        if (auto* t = As<T>(c)) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindAll(bool includeInactive = false) const {
    std::vector<T*> out;
    for (Component* c : _components)
      if (c && !c->_destroying && (includeInactive || c->IsActiveAndEnabled()))
        if (auto* t = As<T>(c)) out.push_back(t);
    return out;
  }
  /// The first active root-or-descendant object named `name`, or null.
  SceneObject* FindObject(std::string_view name) const;

  // --- Scenes --------------------------------------------------------------------------------------------
  const std::string& SceneName() const { return _sceneName; }
  /// Destroys the current scene's objects now and builds `scene` in their place. Kept objects survive.
  void ReplaceScene(const std::string& name, const ObjectTreeSource& scene);
  /// Asks for a scene swap at the end of this frame (the frame loop calls ApplyPendingScene).
  void RequestScene(std::string name, std::shared_ptr<const ObjectTreeSource> scene);
  bool HasPendingScene() const { return _pendingScene != nullptr || !_sceneLoads.empty(); }
  /// Starts loading assets/Scenes/`name`.json to replace the current scene. The file is read and parsed at
  /// the end of this frame and swapped in at the end of the next, so neither frame does both; objects kept
  /// across scenes and their tasks carry on. An unknown name logs one error line and gives a handle that is
  /// already done and failed; a malformed file fails at the first boundary. Either way the current scene
  /// stays.
  std::shared_ptr<const SceneLoadOperation> LoadSceneAsync(const std::string& name);
  /// Where LoadSceneAsync reads scenes; the App installs the assets folder's reader. Not owned.
  void Scenes(const SceneReader* reader) { _sceneReader = reader; }

  // --- Frame phases, called by App::RunFrame in this order ------------------------------------------------
  void RunFixedStepHooks();
  void RunStarts();
  void RunFrameHooks();
  void ResumeTasks(detail::TaskQueue queue);
  void RunLateFrameHooks();
  void DrainDestroys();
  void ApplyPendingScene();

  // --- Engine internals ----------------------------------------------------------------------------------
  RefTarget* Resolve(Handle h) const;
  void Register(RefTarget& target);
  void Unregister(RefTarget& target);
  void OnComponentAdded(Component& c);
  void OnActiveChanged(SceneObject& object);
  void Schedule(detail::TaskQueue queue, std::coroutine_handle<> h,
                const std::shared_ptr<detail::TaskRecord>& r);
  void ScheduleWhenDone(std::coroutine_handle<> h, const std::shared_ptr<detail::TaskRecord>& r,
                        const std::shared_ptr<detail::TaskRecord>& awaited);
  /// A new object with only its transform and no hooks run yet, for building a tree before Awaken.
  SceneObject& Assemble(std::string name, SceneObject* parent);
  /// Runs OnCreate/OnActivate for a freshly assembled subtree (clones and new objects).
  void Awaken(SceneObject& root);
  size_t LiveObjectCount() const { return _objectCount; }

 private:
  struct Slot {
    RefTarget* target = nullptr;
    uint32_t generation = 1;
  };
  struct Waiting {
    std::coroutine_handle<> handle;
    std::shared_ptr<detail::TaskRecord> record;
    std::shared_ptr<detail::TaskRecord> awaited;  // for waits on another task
  };

  void DestroyTree(SceneObject& object);
  void DetachRoot(SceneObject& object);
  void DestroyComponent(Component& c);
  void RunHook(void (Component::*hook)());
  void Activate(Component& c);
  void Deactivate(Component& c);
  void Compact();

  const ComponentRegistry& _registry;
  World* _previous;
  StaticsStore _statics;
  TimeState _time;
  ScreenState _screen;
  std::vector<LogLine> _log;

  std::vector<Slot> _slots{Slot{}};  // slot 0 stays empty so a zero handle never resolves
  std::vector<uint32_t> _freeSlots;
  std::vector<std::unique_ptr<SceneObject>> _objects;  // owner of every object; order is irrelevant
  std::vector<SceneObject*> _sceneRoots;               // roots of the current scene, in creation order
  std::vector<SceneObject*> _keptRoots;                // roots kept across scene changes
  size_t _objectCount = 0;

  std::vector<Component*> _components;  // hook order; null holes are compacted after the frame
  std::vector<Ref<Component>> _pendingStart;
  std::vector<Ref<SceneObject>> _pendingDestroyObjects;
  std::vector<Ref<Component>> _pendingDestroyComponents;
  std::vector<Waiting> _nextFrame, _endOfFrame, _whenDone;
  std::vector<Task> _retiredTasks;  // frames of destroyed components, freed at the end of the frame
  bool _holes = false;

  std::string _sceneName;
  std::string _pendingSceneName;
  std::shared_ptr<const ObjectTreeSource> _pendingScene;
  const SceneReader* _sceneReader = nullptr;
  std::vector<std::shared_ptr<SceneLoadOperation>> _sceneLoads;  // in the order they were started
};

}  // namespace engine
