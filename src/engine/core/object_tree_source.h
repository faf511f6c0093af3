// The two things the World needs from authored data without knowing its format: something that builds an
// object tree (a Template, in the assets layer, is the one kind), and a place that reads scenes by name (the
// app layer installs one that reads assets/Scenes/). Core stays below the assets layer this way.
#pragma once

#include <memory>
#include <string>

namespace engine {

class SceneObject;
class World;

class ObjectTreeSource {
 public:
  virtual ~ObjectTreeSource() = default;
  /// Builds the tree under `parent` (or as a scene root). With `asScene`, the root node is not built and its
  /// children become roots. Returns the new root (or, with `asScene`, null).
  virtual SceneObject* Instantiate(World& world, SceneObject* parent, bool asScene = false) const = 0;
};

class SceneReader {
 public:
  virtual ~SceneReader() = default;
  /// Empty when `name` can be read as a scene; otherwise the reason, for the one error line.
  virtual std::string CheckName(const std::string& name) const = 0;
  /// Reads and parses the scene; null after logging what is wrong with the file.
  virtual std::shared_ptr<const ObjectTreeSource> Read(const std::string& name) const = 0;
};

}  // namespace engine
