// PopupUtility: creates popup layer roots on demand and popups of a given class from their stored templates
// ("Popup/" + the class's registered name). Its settings and the map of roots are process state (Statics).
//
//   auto* popup = PopupUtility::CreatePopup<ResultPopup>();   // cloned under its layer root, initialised
//   popup->Open();                                             // the caller opens it
#pragma once

#include <map>
#include <stdexcept>
#include <string>

#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/widgets/canvas.h"
#include "ui/popup_base.h"

namespace velmora {

/// Raised when a required authored object is missing (the layer-root template).
class NullReferenceException : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class PopupUtility {
 public:
  PopupUtility() = delete;

  /// Prefix of every popup template path; writable.
  static std::string& ResourcePath();
  /// Path of the layer-root template, computed once from the initial ResourcePath; writable.
  static std::string& RootTemplatePath();
  /// Added to a PopupType value to give its root's drawing order; writable.
  static int& PopupOrder();
  /// The root canvas made for each layer. Entries whose canvas was destroyed count as absent.
  static std::map<PopupType, engine::Ref<engine::Canvas>>& PopupRoots();

  /// The live root canvas of `type`, created from the root template if needed.
  /// Throws NullReferenceException when the root template is missing.
  static engine::Canvas& CreatePopupRoot(PopupType type);

  /// CreatePopupRoot for callers that must not throw (frame hooks): a missing root template is authored data
  /// the game cannot run without, so the run ends with exit code 1 and one line naming the file; null then.
  static engine::Canvas* PopupRoot(PopupType type) noexcept;
  /// CreatePopup<T> on the same terms: null when T's template is missing (logged, as CreatePopup does) or
  /// when the layer root cannot be made (the run ends, as with PopupRoot).
  template <class T>
  static T* MakePopup() noexcept {
    try {
      return CreatePopup<T>();
    } catch (const NullReferenceException& e) {
      EndRunWithoutRoot(e);
      return nullptr;
    }
  }

  /// Whether the layer-root template and the template of each class T load and have their class on the
  /// root object; otherwise false with one line naming the first file that does not. The game checks the
  /// popups it uses at start-up, so that a missing one ends the run before its first frame.
  template <class... T>
  static bool CheckTemplates(std::string& error) {
    return CheckTemplate(
               RootTemplatePath(), "Canvas",
               [](const engine::Template& t) { return t.RootPrototype<engine::Canvas>() != nullptr; },
               error) &&
           (CheckTemplate(
                ResourcePath() + ClassName(typeid(T)), ClassName(typeid(T)),
                [](const engine::Template& t) { return t.RootPrototype<T>() != nullptr; }, error) &&
            ...);
  }

  /// A new popup of class T under its layer's root, initialised but not opened; null (and one error line)
  /// when no template is stored for T.
  template <class T>
  static T* CreatePopup() {
    std::string path = ResourcePath() + ClassName(typeid(T));
    auto templ = LoadTemplate(path);
    const T* prototype = templ ? templ->RootPrototype<T>() : nullptr;
    if (!prototype) {
      engine::Log::Error("popup prefab not found.\npath : " + path);
      return nullptr;
    }
    PopupType layer =
        prototype->PopupType() == PopupType::Tutorial ? PopupType::Normal : prototype->PopupType();
    engine::Canvas& root = CreatePopupRoot(layer);
    engine::SceneObject* clone = engine::World::Current().Clone(*templ, &root.Object());
    T* popup = clone ? clone->Get<T>() : nullptr;
    if (popup) popup->Initialize();
    return popup;
  }

 private:
  static std::string ClassName(const std::type_info& type);
  static void EndRunWithoutRoot(const NullReferenceException& e) noexcept;
  /// The template at `path`, or null. Only a stored template that fails to load logs its own error: its
  /// author needs to know why, while an absent one is the caller's message to give.
  static std::shared_ptr<const engine::Template> LoadTemplate(const std::string& path);
  static bool CheckTemplate(const std::string& path, const std::string& className,
                            bool (*hasClass)(const engine::Template&), std::string& error);
};

}  // namespace velmora
