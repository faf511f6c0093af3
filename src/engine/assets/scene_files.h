// SceneFiles: the World's scene reader over the assets folder. A scene named N is assets/Scenes/N.json, a
// template file; the App installs one for the World it runs.
#pragma once

#include "engine/core/object_tree_source.h"

namespace engine {

class SceneFiles : public SceneReader {
 public:
  std::string CheckName(const std::string& name) const override;
  std::shared_ptr<const ObjectTreeSource> Read(const std::string& name) const override;
};

}  // namespace engine
