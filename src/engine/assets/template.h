// Template: a described object tree, loaded from JSON and instantiated any number of times by World::Clone.
// A scene file has the same form; its root node stands for the scene and its children become the scene's
// roots.
//
//   { "name": "Apple", "position": [3.5, 1.0], "tag": "Item", "active": true, "rotation": 30, "scale": [1,
//   1],
//     "components": [ { "type": "CircleCollider", "radius": 0.35 } ],
//     "children": [ { "name": "Rabbit", "template": "Characters/Rabbit", "position": [0, 1],
//                     "components": [ { "type": "Rabbit", "speed": 2 } ],        // overrides the nested
//                     root's "overrides": { "Body#SpriteRenderer": { "order": 7 } } } ] }  // fields deeper
//                     inside
//
// Everything is checked when the template loads (component types, field types, references), so cloning never
// fails half way. Components are kept as prototypes and copied field by field into each clone; references are
// resolved to node indices at load and point into the clone.
#pragma once

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/assets/component_registry.h"
#include "engine/core/math.h"
#include "engine/core/object_tree_source.h"

namespace engine {

class SceneObject;
class World;

class Template : public ObjectTreeSource {
 public:
  struct Node {
    std::string name;
    std::string tag = "Untagged";
    bool active = true;
    Vec3 position{};
    Quat rotation{};
    Vec3 scale{1, 1, 1};
    int parent = -1;
    std::vector<std::unique_ptr<Component>> prototypes;
    std::vector<const ComponentType*> types;
  };
  struct Reference {
    int node = 0;       // owner of the field
    int component = 0;  // index among the node's prototypes
    const FieldInfo* field = nullptr;
    int element = 0;  // array element for array fields
    int targetNode = 0;
    int targetComponent = -1;  // -1: the object itself (the field picks the part it needs)
  };

  static std::shared_ptr<Template> LoadAsset(const std::string& path, std::string& error);
  /// Builds a template from JSON text; `fileName` prefixes error messages.
  static std::shared_ptr<Template> Parse(const std::string& text, const std::string& fileName,
                                         std::string& error);
  /// The same from JSON already parsed.
  static std::shared_ptr<Template> Build(const nlohmann::json& root, const std::string& fileName,
                                         std::string& error);

  const std::string& Path() const { return _path; }
  const std::vector<Node>& Nodes() const { return _nodes; }
  const std::string& Name() const { return _nodes.front().name; }
  /// The first prototype of type T on the root node (read-only authored values, e.g. a stage's StageData).
  template <class T>
  const T* RootPrototype() const {
    for (auto& p : _nodes.front().prototypes)
      if (auto* t = dynamic_cast<const T*>(p.get())) return t;
    return nullptr;
  }

  /// Whether the reference field `fieldName` of `prototype` (a component of the root node) points somewhere;
  /// lets a loader insist on a reference the code cannot run without.
  bool RootReferenceSet(const Component& prototype, std::string_view fieldName) const;

  SceneObject* Instantiate(World& world, SceneObject* parent, bool asScene = false) const override;

 private:
  friend class TemplateBuilder;
  std::string _path;
  std::vector<Node> _nodes;  // depth-first order: every parent comes before its children
  std::vector<Reference> _references;
};

}  // namespace engine
