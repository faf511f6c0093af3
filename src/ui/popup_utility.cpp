/*
 * Holds the popup settings and layer canvases in one process-wide record, and turns failures to
 * find templates into a null, an error line or the end of the run. Creating a popup goes from its
 * class to a registered name, to a template path, and then to a layer root that is reused while
 * its canvas lives. CreatePopupRoot throws when that root cannot be made; PopupRoot and MakePopup
 * turn the exception into an exit request.
 */
#include "ui/popup_utility.h"

#include <cassert>

#include "engine/assets/component_registry.h"
#include "engine/core/environment.h"
#include "engine/core/statics.h"

namespace velmora {

namespace {

struct PopupSettings {
  std::string resourcePath = "Popup/";
  // Built from the member above it, so the declaration order matters. Changing resourcePath later
  // leaves this path as it was.
  std::string rootTemplatePath = resourcePath + "PopupRoot";
  int popupOrder = 50;
  std::map<PopupType, engine::Ref<engine::Canvas>> roots;
};

PopupSettings& Settings() { return engine::Statics<PopupSettings>(); }

std::string LayerName(PopupType type) {
  for (const auto& n : EnumNames(PopupType{}))
    if (n.value == type) return n.name;
  // A value with no listed name is written as its number, so 7 gives "7".
  return std::to_string(static_cast<int>(type));
}

}  // namespace

std::string& PopupUtility::ResourcePath() { return Settings().resourcePath; }
std::string& PopupUtility::RootTemplatePath() { return Settings().rootTemplatePath; }
int& PopupUtility::PopupOrder() { return Settings().popupOrder; }
std::map<PopupType, engine::Ref<engine::Canvas>>& PopupUtility::PopupRoots() { return Settings().roots; }

std::string PopupUtility::ClassName(const std::type_info& type) {
  const engine::ComponentType* registered = engine::World::Current().Registry().Find(std::type_index(type));
  // With asserts compiled out, an unregistered class yields an empty name instead of stopping
  // here.
  assert(registered && "popup classes must be registered with the component registry");
  return registered ? registered->name : std::string();
}

std::shared_ptr<const engine::Template> PopupUtility::LoadTemplate(const std::string& path) {
  if (!engine::Resources::Exists(path, ".json")) return nullptr;
  return engine::Resources::Load<engine::Template>(path);
}

bool PopupUtility::CheckTemplate(const std::string& path, const std::string& className,
                                 bool (*hasClass)(const engine::Template&), std::string& error) {
  auto templ = engine::Resources::TryLoad<engine::Template>(path, error);
  if (!templ) return false;
  // The class test comes in as a plain function pointer, so this one body serves every T that
  // CheckTemplates is given.
  if (hasClass(*templ)) return true;
  error = engine::Resources::FileName(path, ".json") + ": the root object has no " + className;
  return false;
}

engine::Canvas& PopupUtility::CreatePopupRoot(PopupType type) {
  PopupSettings& s = Settings();
  if (auto it = s.roots.find(type); it != s.roots.end() && it->second) return *it->second;

  auto templ = LoadTemplate(s.rootTemplatePath);
  engine::World& world = engine::World::Current();
  engine::SceneObject* clone = templ ? world.Clone(*templ) : nullptr;
  engine::Canvas* canvas = clone ? clone->Get<engine::Canvas>() : nullptr;
  if (!canvas) {
    // A clone without a Canvas is removed before throwing, so a failed attempt leaves no stray
    // object in the world.
    if (clone) world.DestroyNow(*clone);
    throw NullReferenceException("Popup Root Prafab Not Found. " + s.rootTemplatePath);
  }
  if (type == PopupType::DontDestroy) world.KeepAcrossScenes(canvas->Object());
  canvas->Object().Name(LayerName(type) + "PopupRoot");
  // Dialog (2) with the default order of 50 draws at 52, and Error (99) at 149.
  canvas->sortingOrder = static_cast<int>(type) + s.popupOrder;
  // Stored once the root is complete; this also replaces an entry whose canvas has died.
  s.roots[type] = canvas;
  return *canvas;
}

// Catches this one exception type; any other leaving CreatePopupRoot would terminate the process,
// because the function is noexcept.
engine::Canvas* PopupUtility::PopupRoot(PopupType type) noexcept {
  try {
    return &CreatePopupRoot(type);
  } catch (const NullReferenceException& e) {
    EndRunWithoutRoot(e);
    return nullptr;
  }
}

void PopupUtility::EndRunWithoutRoot(const NullReferenceException& e) noexcept {
  engine::Log::Error(e.what());
  auto& exit = engine::Statics<engine::Environment>().exitRequest;
  // The first reason stands: a run that is already ending says why it first had to.
  if (!exit)
    exit = engine::Environment::ExitRequest{1, engine::Resources::FileName(RootTemplatePath(), ".json") +
                                                   ": no popup layer root (a Canvas) to open popups in"};
}

}  // namespace velmora
