/*
 * Maps a scene name to a template under Scenes/. CheckName returns an empty text when the scene
 * exists and otherwise the reason; Read loads it through the shared cache, null on failure.
 */
#include "engine/assets/scene_files.h"

#include "engine/assets/resources.h"
#include "engine/assets/template.h"

namespace engine {

std::string SceneFiles::CheckName(const std::string& name) const {
  const std::string path = "Scenes/" + name;
  if (Resources::Exists(path, ".json")) return {};
  return Resources::IsSafePath(path) ? "there is no " + Resources::FileName(path, ".json")
                                     : std::string("a scene name is a file name in Scenes/");
}

std::shared_ptr<const ObjectTreeSource> SceneFiles::Read(const std::string& name) const {
  return Resources::Load<Template>("Scenes/" + name);
}

}  // namespace engine
