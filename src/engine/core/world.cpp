// World: objects and their handles, scenes and the frame phases App::RunFrame calls (world.h says what each
// promises).
//
// Index of this file:
// [SECTION] The current World
// [SECTION] Handles
// [SECTION] Objects
// [SECTION] Scenes
// [SECTION] Frame phases
#include "engine/core/world.h"

#include <algorithm>
#include <cassert>
#include <utility>

namespace engine {

//------------------------------------------------------------------------------------------------------------
// [SECTION] The current World
//------------------------------------------------------------------------------------------------------------

namespace {
World* gCurrent = nullptr;  // the one current World; a new World replaces it until destroyed
}

RefTarget* detail::Resolve(Handle h) { return gCurrent ? gCurrent->Resolve(h) : nullptr; }

// Remembers the World it replaces and hands the place back when destroyed, so nested Worlds must
// end in the reverse order of their creation.
World::World(const ComponentRegistry& registry) : _registry(registry), _previous(gCurrent) {
  gCurrent = this;
}

World::~World() {
  // Objects go first, with their hooks, so that OnDestroy may still use process state.
  auto kept = _keptRoots;
  // Both root lists are copied because DestroyTree removes each root from the originals during the
  // loops.
  auto roots = _sceneRoots;
  for (SceneObject* o : roots) DestroyTree(*o);
  for (SceneObject* o : kept) DestroyTree(*o);
  _retiredTasks.clear();
  // Cleared before the previous World takes over again, so destructors of process state still run
  // with this World in place.
  _statics.Clear();
  gCurrent = _previous;
}

World& World::Current() {
  assert(gCurrent && "no World exists: make one before using objects, Statics or Time");
  return *gCurrent;
}

bool World::HasCurrent() { return gCurrent != nullptr; }

//------------------------------------------------------------------------------------------------------------
// [SECTION] Handles
//------------------------------------------------------------------------------------------------------------

RefTarget* World::Resolve(Handle h) const {
  // Index 0 stands for no object. A slot's generation moves on when its target goes, so handle {5,
  // 3} stops resolving once slot 5 is at generation 4, even if a new object lives there.
  if (h.index == 0 || h.index >= _slots.size()) return nullptr;
  const Slot& s = _slots[h.index];
  return s.generation == h.generation ? s.target : nullptr;
}

void World::Register(RefTarget& target) {
  uint32_t index;
  if (!_freeSlots.empty()) {
    index = _freeSlots.back();
    _freeSlots.pop_back();
  } else {
    index = static_cast<uint32_t>(_slots.size());
    _slots.push_back({});
  }
  _slots[index].target = &target;
  target._handle = {index, _slots[index].generation};
}

void World::Unregister(RefTarget& target) {
  Handle h = target._handle;
  // A second call for the same target ends here, since the first one cleared its handle; otherwise
  // the slot would enter the free list twice and be given to two targets.
  if (h.index == 0 || h.index >= _slots.size() || _slots[h.index].generation != h.generation) return;
  _slots[h.index].target = nullptr;
  ++_slots[h.index].generation;
  _freeSlots.push_back(h.index);
  target._handle = {};
}

//------------------------------------------------------------------------------------------------------------
// [SECTION] Objects
//------------------------------------------------------------------------------------------------------------

SceneObject& World::Assemble(std::string name, SceneObject* parent) {
  auto owned = std::make_unique<SceneObject>(*this, std::move(name));
  SceneObject& o = *owned;
  // The object's position in _objects, which lets DestroyTree remove it without a search; it must
  // be updated whenever the object moves in that list.
  o._poolIndex = _objects.size();
  _objects.push_back(std::move(owned));
  ++_objectCount;
  Register(o);
  // The object is not built yet, so adding a component here runs no hooks; they wait for Awaken.
  o.AddComponent(std::make_unique<Transform>());
  if (parent) {
    o._parent = parent;
    parent->_children.push_back(&o);
    // A new object is active in itself, so its state in the hierarchy is simply its parent's.
    o._activeInHierarchy = parent->_activeInHierarchy;
  } else {
    _sceneRoots.push_back(&o);
  }
  return o;
}

SceneObject& World::Create(std::string name, SceneObject* parent) {
  SceneObject& o = Assemble(std::move(name), parent);
  Awaken(o);
  return o;
}

SceneObject* World::Clone(const ObjectTreeSource& templ, SceneObject* parent) {
  return templ.Instantiate(*this, parent);
}

// Runs the creation hooks of an assembled tree, parents before children. An inactive object is
// marked built but gets no hooks until OnActiveChanged finds it active. The loops go by index and
// read the size anew because a hook may add components or children and so move the vectors'
// storage.
void World::Awaken(SceneObject& root) {
  root._built = true;
  if (root._activeInHierarchy) {
    for (size_t i = 0; i < root._components.size(); ++i) Activate(*root._components[i]);
  }
  for (size_t i = 0; i < root._children.size(); ++i) Awaken(*root._children[i]);
}

void World::OnComponentAdded(Component& c) {
  Register(c);
  if (As<Transform>(&c)) return;  // transforms have no hooks
  c._hookIndex = _components.size();
  _components.push_back(&c);
  // Queued even when the object is inactive or unbuilt; RunStarts holds it back until it may
  // start.
  _pendingStart.emplace_back(&c);
  if (c._object->_built) Activate(c);
}

// Safe to repeat: the flags let OnCreate run once and OnActivate once per activation, and they are
// set before the hook so that a nested call does not run it again. A disabled component on an
// active object still gets OnCreate.
void World::Activate(Component& c) {
  if (c._destroying || !c._object->_activeInHierarchy) return;
  if (!c._created) {
    c._created = true;
    c.OnCreate();
  }
  // Checked after OnCreate, which may have disabled or destroyed the component.
  if (!c._activated && c.IsActiveAndEnabled() && !c._destroying) {
    c._activated = true;
    c.OnActivate();
  }
}

void World::Deactivate(Component& c) {
  // OnDeactivate runs only as the counterpart of an earlier OnActivate.
  if (c._activated && !c.IsActiveAndEnabled()) {
    c._activated = false;
    c.OnDeactivate();
  }
}

void World::OnActiveChanged(SceneObject& object) {
  if (!object._built) return;
  for (size_t i = 0; i < object._components.size(); ++i) {
    Component& c = *object._components[i];
    // The second condition catches a disabled component whose object becomes active for the first
    // time: it still needs its OnCreate.
    if (c.IsActiveAndEnabled() || (object._activeInHierarchy && !c._created))
      Activate(c);
    else
      Deactivate(c);
  }
}

// Only queues the object; hooks and deletion happen in DrainDestroys. Queueing it twice does no
// harm, because the later entry finds it gone or already being destroyed.
void World::Destroy(SceneObject& object) {
  if (object._destroying) return;
  _pendingDestroyObjects.emplace_back(&object);
}

void World::Destroy(Component& component) {
  if (component._destroying) return;
  assert(!As<Transform>(&component) && "a transform goes with its object: destroy the object");
  _pendingDestroyComponents.emplace_back(&component);
}

// Runs the hooks and frees the whole subtree before returning, so plain pointers and references
// into it are invalid afterwards.
void World::DestroyNow(SceneObject& object) {
  if (!object._destroying) DestroyTree(object);
}

void World::DetachRoot(SceneObject& object) {
  std::erase(_sceneRoots, &object);
  std::erase(_keptRoots, &object);
}

// Runs the closing hooks and cancels the tasks but does not free the component; the caller
// unregisters and deletes it. The flag comes first so that Get no longer finds the component while
// its hooks run.
void World::DestroyComponent(Component& c) {
  c._destroying = true;
  if (c._activated) {
    c._activated = false;
    c.OnDeactivate();
  }
  if (c._created) c.OnDestroy();
  for (auto& [task, handle] : c._tasks) {
    // Handles of these tasks may still sit in the wait queues. The cancelled record makes
    // ResumeTasks pass over them, even after the coroutine frames are gone.
    if (handle.Record()) handle.Record()->End(OperationStatus::Cancelled);
    _retiredTasks.push_back(std::move(task));  // the frame may be the one running right now
  }
  c._tasks.clear();
  if (!As<Transform>(&c)) {
    // Emptied instead of erased, so that a RunHook walk in progress keeps its positions; Compact
    // closes the gap later.
    _components[c._hookIndex] = nullptr;
    _holes = true;
  }
}

// Works in stages: collect the tree with parents first, run the hooks of all collected objects,
// detach the root, then free from the last collected to the first. No object is freed before the
// hooks have run, so a hook can still reach its parents and children.
void World::DestroyTree(SceneObject& root) {
  std::vector<SceneObject*> order;
  std::vector<SceneObject*> stack{&root};
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    if (o->_destroying) continue;
    o->_destroying = true;
    order.push_back(o);
    // Pushed in reverse so that the first child is popped first.
    for (auto it = o->_children.rbegin(); it != o->_children.rend(); ++it) stack.push_back(*it);
  }
  for (SceneObject* o : order)
    for (size_t i = o->_components.size(); i-- > 0;)
      if (!o->_components[i]->_destroying) DestroyComponent(*o->_components[i]);

  if (root._parent)
    std::erase(root._parent->_children, &root);
  else
    DetachRoot(root);
  root._parent = nullptr;

  // Going backwards frees children before their parents.
  for (auto it = order.rbegin(); it != order.rend(); ++it) {
    SceneObject* o = *it;
    for (auto& c : o->_components) Unregister(*c);
    Unregister(*o);
    size_t index = o->_poolIndex;
    // The last object takes the freed place, and its index is corrected: removing index 1 of 5
    // moves the object at 4 to 1. The order of _objects therefore means nothing.
    std::swap(_objects[index], _objects.back());
    _objects[index]->_poolIndex = index;
    _objects.pop_back();  // deletes the object and its components
    --_objectCount;
  }
}

// Moves the whole tree, since lifetime across scenes is decided at the root; a child passed in
// keeps its root and siblings too.
void World::KeepAcrossScenes(SceneObject& object) {
  SceneObject& root = object.Root();
  if (IsKeptAcrossScenes(root)) return;
  std::erase(_sceneRoots, &root);
  _keptRoots.push_back(&root);
}

bool World::IsKeptAcrossScenes(const SceneObject& object) const {
  const SceneObject* root = &object;
  while (root->_parent) root = root->_parent;
  return std::find(_keptRoots.begin(), _keptRoots.end(), root) != _keptRoots.end();
}

std::vector<SceneObject*> World::Roots() const {
  std::vector<SceneObject*> out = _sceneRoots;
  out.insert(out.end(), _keptRoots.begin(), _keptRoots.end());
  return out;
}

// Searches depth first, scene roots before kept ones, so a scene object wins over a kept one of
// the same name. An inactive object hides its whole subtree, because its children are never
// pushed.
SceneObject* World::FindObject(std::string_view name) const {
  std::vector<SceneObject*> stack = Roots();
  std::reverse(stack.begin(), stack.end());
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    if (!o->_activeInHierarchy || o->_destroying) continue;
    if (o->_name == name) return o;
    for (auto it = o->_children.rbegin(); it != o->_children.rend(); ++it) stack.push_back(*it);
  }
  return nullptr;
}

//------------------------------------------------------------------------------------------------------------
// [SECTION] Scenes
//------------------------------------------------------------------------------------------------------------

void World::ReplaceScene(const std::string& name, const ObjectTreeSource& scene) {
  auto old = _sceneRoots;
  for (SceneObject* o : old)
    if (!o->_destroying) DestroyTree(*o);
  // Set between teardown and build: hooks of the old objects still see the old name, those of the
  // new objects the new one.
  _sceneName = name;
  scene.Instantiate(*this, nullptr, /*asScene=*/true);
}

// There is one pending place, so a later request before the next boundary replaces the earlier
// one.
void World::RequestScene(std::string name, std::shared_ptr<const ObjectTreeSource> scene) {
  _pendingSceneName = std::move(name);
  _pendingScene = std::move(scene);
}

std::shared_ptr<const SceneLoadOperation> World::LoadSceneAsync(const std::string& name) {
  auto load = std::make_shared<SceneLoadOperation>(name);
  std::string problem = _sceneReader ? _sceneReader->CheckName(name) : "this world reads no scenes";
  if (!problem.empty()) {
    Log::Error("cannot load scene \"" + name + "\": " + problem);
    // A refused load still returns an operation, already failed, and is never queued, so callers
    // need no null check.
    load->_stage = SceneLoadOperation::Stage::Failed;
    return load;
  }
  _sceneLoads.push_back(load);
  return load;
}

void World::ApplyPendingScene() {
  if (_pendingScene) {
    // Taken out of the member before the swap, so a request made by a hook during ReplaceScene
    // stays pending for the next boundary.
    auto scene = std::move(_pendingScene);
    _pendingScene = nullptr;
    ReplaceScene(_pendingSceneName, *scene);
  }
  // A load parsed at an earlier boundary swaps in now; one started this frame is parsed now. Loads that the
  // new scene's hooks start are queued behind and wait for the next boundary.
  auto loads = std::exchange(_sceneLoads, {});
  for (const auto& load : loads) {
    using Stage = SceneLoadOperation::Stage;
    // A load takes two boundaries: parsed at one, swapped in at the next. If several are parsed,
    // they swap in order and the last one remains.
    if (load->_stage == Stage::Parsed) {
      ReplaceScene(load->_sceneName, *load->_scene);
      // The caller may hold the operation for long; this lets go of the parsed scene.
      load->_scene = nullptr;
      load->_stage = Stage::Swapped;
    } else if (_sceneReader && (load->_scene = _sceneReader->Read(load->_sceneName))) {
      load->_stage = Stage::Parsed;
      _sceneLoads.push_back(load);
    } else {
      load->_stage = Stage::Failed;  // the reader logged what is wrong with the file
    }
  }
}

//------------------------------------------------------------------------------------------------------------
// [SECTION] Frame phases
//------------------------------------------------------------------------------------------------------------

void World::RunHook(void (Component::*hook)()) {
  // Components added during the walk wait for their OnStart; holes left by DestroyNow are skipped.
  const size_t count = _components.size();
  for (size_t i = 0; i < count; ++i) {
    Component* c = _components[i];
    // Tested right before each call, so a component that an earlier hook in this walk disabled or
    // destroyed is skipped at once.
    if (c && c->_started && !c->_destroying && c->_enabled && c->_object->_activeInHierarchy) (c->*hook)();
  }
}

void World::RunFixedStepHooks() { RunHook(&Component::OnFixedStep); }
void World::RunFrameHooks() { RunHook(&Component::OnFrame); }
void World::RunLateFrameHooks() { RunHook(&Component::OnLateFrame); }

void World::RunStarts() {
  // Components created by an OnStart start in this same pass, like the ones before them.
  std::vector<Ref<Component>> waiting;
  for (size_t i = 0; i < _pendingStart.size(); ++i) {
    Component* c = _pendingStart[i].Get();
    if (!c || c->_started || c->_destroying) continue;
    // Not ready yet: kept for the next call, in the same order.
    if (!c->IsActiveAndEnabled() || !c->_object->_built) {
      waiting.push_back(c);
      continue;
    }
    c->_started = true;
    c->OnStart();
  }
  // Nothing is lost here, because the loop also visited the entries appended while it ran.
  _pendingStart = std::move(waiting);
}

void World::Schedule(detail::TaskQueue queue, std::coroutine_handle<> h,
                     const std::shared_ptr<detail::TaskRecord>& r) {
  assert(r && "tasks run through Component::StartTask");
  (queue == detail::TaskQueue::NextFrame ? _nextFrame : _endOfFrame).push_back({h, r, nullptr});
}

void World::ScheduleWhenDone(std::coroutine_handle<> h, const std::shared_ptr<detail::TaskRecord>& r,
                             const std::shared_ptr<detail::TaskRecord>& awaited) {
  assert(r && "tasks run through Component::StartTask");
  _whenDone.push_back({h, r, awaited});
}

void World::ResumeTasks(detail::TaskQueue queue) {
  auto resume = [](const Waiting& w) {
    // Tested at the moment of resuming, since a task earlier in the batch may have destroyed this
    // one's component.
    if (!IsFinished(w.record->status)) w.handle.resume();
  };
  if (queue == detail::TaskQueue::EndOfFrame) {
    // The queue is moved out first, so a task that awaits again lands in the next batch; otherwise
    // an endless loop around one await would never leave this pass.
    auto batch = std::move(_endOfFrame);
    _endOfFrame.clear();
    for (const Waiting& w : batch) resume(w);
    return;
  }
  auto batch = std::move(_nextFrame);
  _nextFrame.clear();
  for (const Waiting& w : batch) resume(w);
  // Waits on other tasks: checked after the frame's steps so that a task that ended just now releases them.
  auto waits = std::move(_whenDone);
  _whenDone.clear();
  for (Waiting& w : waits) {
    if (IsFinished(w.record->status)) continue;
    // Each wait is looked at once per pass: if A waits for B and stands before it in the list, A
    // goes on in the next pass even when B ends in this one.
    if (!w.awaited || IsFinished(w.awaited->status))
      resume(w);
    else
      _whenDone.push_back(std::move(w));
  }
}

// Carries out the queued destroys, components first. Component destroys requested by hooks in here
// stay queued for the next call. It must not run from inside a task, because it frees retired
// coroutine frames.
void World::DrainDestroys() {
  auto components = std::move(_pendingDestroyComponents);
  _pendingDestroyComponents.clear();
  for (auto& ref : components) {
    Component* c = ref.Get();
    if (!c || c->_destroying) continue;
    DestroyComponent(*c);
    SceneObject& o = *c->_object;
    Unregister(*c);
    // Looked up only now, because the hooks may have changed the component list.
    auto it = std::find_if(o._components.begin(), o._components.end(), [&](auto& p) { return p.get() == c; });
    o._components.erase(it);
  }
  // Destroys requested by OnDestroy hooks are drained in the same pass.
  while (!_pendingDestroyObjects.empty()) {
    auto objects = std::move(_pendingDestroyObjects);
    _pendingDestroyObjects.clear();
    for (auto& ref : objects)
      if (SceneObject* o = ref.Get(); o && !o->_destroying) DestroyTree(*o);
  }
  _retiredTasks.clear();
  Compact();
}

// Closes the gaps and keeps the hook order: [A, null, C] becomes [A, C], and C's index goes from 2
// to 1. Running it during a RunHook walk would shift components past the walk's position.
void World::Compact() {
  if (!_holes) return;
  size_t out = 0;
  for (size_t i = 0; i < _components.size(); ++i) {
    if (!_components[i]) continue;
    _components[i]->_hookIndex = out;
    _components[out++] = _components[i];
  }
  _components.resize(out);
  _holes = false;
}

}  // namespace engine
