/*
 * Turns a JSON object tree into a Template, a flat list of nodes with prototype components, and
 * stamps out copies of it in a World. TemplateBuilder walks the tree depth first, appending each
 * node before its children and splicing nested templates in as copies of their nodes. References
 * to other objects are noted while fields are read and resolved once the whole list stands.
 * Instantiate makes objects from the nodes, points the references at them and only then awakens
 * them. Building stops at the first fault, with a message naming the file and the place in it.
 */
#include "engine/assets/template.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/assets/json_text.h"
#include "engine/assets/resources.h"
#include "engine/core/world.h"

namespace engine {

namespace {

// Writes a key as one step of a JSON Pointer, where "/" parts the steps and "~" starts an escape:
// "a/b~c" becomes "a~1b~0c".
std::string Escape(std::string_view key) {
  std::string out;
  for (char c : key) {
    if (c == '~')
      out += "~0";
    else if (c == '/')
      out += "~1";
    else
      out += c;
  }
  return out;
}

}  // namespace

// Builds one Template from one file's JSON. It is also the FieldReader handed to each field's
// read, so a field that meets a reference calls back into AddReference, which needs the current
// node, component and field that ReadFields has just set. It holds the Template and the current
// World's registry by reference and must not outlive them.
class TemplateBuilder final : public FieldReader {
 public:
  TemplateBuilder(Template& t, std::string fileName)
      : _t(t), _file(std::move(fileName)), _registry(World::Current().Registry()) {}

  bool Build(const Json& root) {
    if (!root.is_object()) return Error("", "expected an object tree, got " + DescribeJson(root));
    if (!BuildNode(root, -1, "")) return false;
    return ResolveReferences();
  }

  const std::string& Message() const { return _message; }

  // `pointer` is the place inside the field's value; it is stored so that a fault found later, in
  // ResolveReferences, still names the exact spot.
  void AddReference(std::string_view path, int index) override {
    _pending.push_back({_node, _component, _field, index, std::string(path), _componentPointer + pointer});
  }

 private:
  struct Pending {
    int node, component;
    const FieldInfo* field;
    int element;
    std::string path;
    std::string pointer;
  };

  bool Error(const std::string& at, const std::string& message) {
    if (_message.empty()) _message = _file + ": " + (at.empty() ? "/" : at) + ": " + message;
    return false;
  }

  bool BuildNode(const Json& j, int parent, const std::string& at) {
    static const char* kKeys[] = {"name",  "tag",        "active",   "position", "rotation",
                                  "scale", "components", "children", "template", "overrides"};
    for (auto it = j.begin(); it != j.end(); ++it)
      if (std::find_if(std::begin(kKeys), std::end(kKeys), [&](const char* k) { return it.key() == k; }) ==
          std::end(kKeys))
        return Error(at + "/" + Escape(it.key()),
                     "unknown key (expected one of name, tag, active, position, "
                     "rotation, scale, components, children, template, overrides)");

    // The index this node gets whichever branch adds it, since a spliced template's root is the
    // first node it appends.
    int index = static_cast<int>(_t._nodes.size());
    if (j.contains("template")) {
      if (!SpliceTemplate(j["template"], parent, at + "/template")) return false;
    } else {
      Template::Node node;
      node.parent = parent;
      _t._nodes.push_back(std::move(node));
    }
    // Used only up to ReadPlacement; later steps pass the index instead, as adding children can
    // move the list's elements.
    Template::Node& node = _t._nodes[index];
    // Placement keys written beside "template" replace the nested root's values; keys left out
    // keep them.
    if (!ReadPlacement(j, node, at)) return false;

    if (j.contains("components")) {
      const Json& comps = j["components"];
      if (!comps.is_array())
        return Error(at + "/components", "expected an array, got " + DescribeJson(comps));
      for (size_t i = 0; i < comps.size(); ++i)
        if (!BuildComponent(comps[i], index, at + "/components/" + std::to_string(i), true)) return false;
    }
    // Runs after the components, so an override may name one added just above, and before the
    // children, so its paths reach the nested template's objects but not the children listed here.
    if (j.contains("overrides") && !ApplyOverrides(j["overrides"], index, at + "/overrides")) return false;
    if (j.contains("children")) {
      const Json& children = j["children"];
      if (!children.is_array())
        return Error(at + "/children", "expected an array, got " + DescribeJson(children));
      for (size_t i = 0; i < children.size(); ++i) {
        if (!children[i].is_object())
          return Error(at + "/children/" + std::to_string(i),
                       "expected an object, got " + DescribeJson(children[i]));
        if (!BuildNode(children[i], index, at + "/children/" + std::to_string(i))) return false;
      }
    }
    return true;
  }

  bool ReadPlacement(const Json& j, Template::Node& node, const std::string& at) {
    auto fail = [&](const char* key, const std::string& msg) { return Error(at + "/" + key, msg); };
    if (j.contains("name")) {
      if (!j["name"].is_string()) return fail("name", "expected a text, got " + DescribeJson(j["name"]));
      node.name = j["name"].get<std::string>();
    }
    if (j.contains("tag")) {
      if (!j["tag"].is_string()) return fail("tag", "expected a text, got " + DescribeJson(j["tag"]));
      node.tag = j["tag"].get<std::string>();
    }
    if (j.contains("active")) {
      if (!j["active"].is_boolean())
        return fail("active", "expected true or false, got " + DescribeJson(j["active"]));
      node.active = j["active"].get<bool>();
    }
    // `error` is shared with the field reads, so an old message must not be taken for a fault
    // here.
    error.clear();
    if (j.contains("position")) {
      FieldTraits<Vec3>::Read(j["position"], node.position, *this);
      if (Failed()) return fail("position", error);
    }
    if (j.contains("rotation")) {
      const Json& r = j["rotation"];
      if (r.is_number()) {
        float degrees = 0;
        if (!JsonToFloat(r, degrees))
          return fail("rotation", "expected a number that fits a float, got " + DescribeJson(r));
        // A bare number turns about z: 90 means the same as [0, 0, 90].
        node.rotation = Quat::Euler(0, 0, degrees);
      } else {
        Vec3 e;
        FieldTraits<Vec3>::Read(r, e, *this);
        if (Failed())
          return fail("rotation", "expected degrees about z or [x, y, z] degrees, got " + DescribeJson(r));
        node.rotation = Quat::Euler(e);
      }
    }
    if (j.contains("scale")) {
      const Json& s = j["scale"];
      if (s.is_number()) {
        float f = 0;
        if (!JsonToFloat(s, f))
          return fail("scale", "expected a number that fits a float, got " + DescribeJson(s));
        // One number leaves z alone: 2 gives (2, 2, 1).
        node.scale = {f, f, 1};
      } else {
        Vec3 v;
        FieldTraits<Vec3>::Read(s, v, *this);
        if (Failed()) return fail("scale", error);
        // Two numbers do the same: [2, 3] gives (2, 3, 1).
        if (s.size() == 2) v.z = 1;
        node.scale = v;
      }
    }
    return true;
  }

  // Appends copies of a nested template's nodes under `parent`. Loading has already flattened the
  // nested template and resolved its references, so only node indices shift here. A chain of
  // templates that leads back to itself is refused by the guard in Resources.
  bool SpliceTemplate(const Json& j, int parent, const std::string& at) {
    if (!j.is_string()) return Error(at, "expected a template path, got " + DescribeJson(j));
    std::string err;
    std::string path = j.get<std::string>();
    // The nested file's own message is relayed in this one, so the author sees one line for one fault.
    auto nested = Resources::TryLoad<Template>(path, err);
    if (!nested) return Error(at, err.empty() ? "cannot load template \"" + path + "\"" : err);
    int offset = static_cast<int>(_t._nodes.size());
    for (const Template::Node& src : nested->_nodes) {
      Template::Node n;
      n.name = src.name;
      n.tag = src.tag;
      n.active = src.active;
      n.position = src.position;
      n.rotation = src.rotation;
      n.scale = src.scale;
      // With 5 nodes already present, a nested node whose parent is 2 gets parent 7; the nested
      // root's -1 becomes the node it is spliced under.
      n.parent = src.parent < 0 ? parent : src.parent + offset;
      n.types = src.types;
      // The loaded template is shared through the cache, so overrides must go into copies; written
      // into its own prototypes, they would show wherever else it is used.
      for (size_t i = 0; i < src.prototypes.size(); ++i)
        n.prototypes.push_back(src.types[i]->Copy(*src.prototypes[i]));
      _t._nodes.push_back(std::move(n));
    }
    for (Template::Reference r : nested->_references) {
      r.node += offset;
      r.targetNode += offset;
      _t._references.push_back(r);
    }
    return true;
  }

  // Adds a component or, when `mayMerge` is set and the node already has that type, reads the
  // fields into the existing prototype. That is how a file changes a nested root's component and
  // keeps the fields it does not mention.
  bool BuildComponent(const Json& j, int nodeIndex, const std::string& at, bool mayMerge) {
    if (!j.is_object()) return Error(at, "expected an object, got " + DescribeJson(j));
    if (!j.contains("type") || !j["type"].is_string())
      return Error(at + "/type", "expected a component type name");
    const std::string& typeName = j["type"].get_ref<const std::string&>();
    const ComponentType* type = _registry.Find(typeName);
    if (!type) return Error(at + "/type", "unknown component type \"" + typeName + "\"");
    Template::Node& node = _t._nodes[nodeIndex];
    int compIndex = -1;
    if (mayMerge)
      for (size_t i = 0; i < node.types.size(); ++i)
        if (node.types[i] == type) compIndex = static_cast<int>(i);
    if (compIndex < 0) {
      // `prototypes` and `types` run in parallel, entry i of one describing entry i of the other,
      // so both must grow together.
      node.prototypes.push_back(type->create());
      node.types.push_back(type);
      compIndex = static_cast<int>(node.prototypes.size()) - 1;
    }
    return ReadFields(j, nodeIndex, compIndex, at);
  }

  bool ReadFields(const Json& j, int nodeIndex, int compIndex, const std::string& at) {
    Template::Node& node = _t._nodes[nodeIndex];
    Component& proto = *node.prototypes[compIndex];
    const ComponentType* type = node.types[compIndex];
    for (auto it = j.begin(); it != j.end(); ++it) {
      const std::string& key = it.key();
      if (key == "type") continue;
      std::string fieldAt = at + "/" + Escape(key);
      if (key == "enabled") {
        if (!it->is_boolean()) return Error(fieldAt, "expected true or false, got " + DescribeJson(*it));
        proto.Enabled(it->get<bool>());
        continue;
      }
      const FieldInfo* field = type->fields.Find(key);
      if (!field) return Error(fieldAt, "unknown field of " + type->name);
      // An override replaces whatever reference the nested template had set for this field.
      std::erase_if(_t._references, [&](const Template::Reference& r) {
        return r.node == nodeIndex && r.component == compIndex && r.field == field;
      });
      // One file can set a field twice, by a component and then by an override; the earlier
      // reference is still pending then, so it is dropped here too.
      std::erase_if(_pending, [&](const Pending& p) {
        return p.node == nodeIndex && p.component == compIndex && p.field == field;
      });
      _node = nodeIndex;
      _component = compIndex;
      _field = field;
      _componentPointer = fieldAt;
      error.clear();
      pointer.clear();
      field->read(proto, *it, *this);
      if (Failed()) return Error(fieldAt + pointer, error);
    }
    return true;
  }

  // A key splits at its first '#': "Panel/Title#Label" means the component Label of the object at
  // "Panel/Title", and "#Label" one on the node itself. The component must already exist; none is
  // created here.
  bool ApplyOverrides(const Json& j, int nodeIndex, const std::string& at) {
    if (!j.is_object())
      return Error(at, "expected an object of \"Path#Type\": { fields }, got " + DescribeJson(j));
    for (auto it = j.begin(); it != j.end(); ++it) {
      std::string where = at + "/" + Escape(it.key());
      size_t hash = it.key().find('#');
      if (hash == std::string::npos) return Error(where, "expected \"Path#Type\"");
      int target = FindNode(nodeIndex, it.key().substr(0, hash));
      if (target < 0) return Error(where, "no object at \"" + it.key().substr(0, hash) + "\"");
      const ComponentType* type = _registry.Find(it.key().substr(hash + 1));
      if (!type) return Error(where, "unknown component type \"" + it.key().substr(hash + 1) + "\"");
      auto& types = _t._nodes[target].types;
      auto found = std::find(types.begin(), types.end(), type);
      if (found == types.end()) return Error(where, "the object has no " + type->name);
      if (!it->is_object()) return Error(where, "expected an object of fields, got " + DescribeJson(*it));
      if (!ReadFields(*it, target, static_cast<int>(found - types.begin()), where)) return false;
    }
    return true;
  }

  // Finds the node at `path` below `from` ("" is `from` itself).
  int FindNode(int from, std::string_view path) const {
    int cur = from;
    while (!path.empty()) {
      size_t slash = path.find('/');
      std::string_view part = path.substr(0, slash);
      int next = -1;
      // A child stands after its parent in the list, so the search starts just past `cur`. Among
      // siblings of one name the first is taken.
      for (int i = cur + 1; i < static_cast<int>(_t._nodes.size()); ++i)
        if (_t._nodes[i].parent == cur && _t._nodes[i].name == part) {
          next = i;
          break;
        }
      if (next < 0) return -1;
      cur = next;
      path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return cur;
  }

  // Turns noted paths into node and component indices and checks that each field accepts its
  // target, so a bad reference fails the build instead of a later Instantiate.
  bool ResolveReferences() {
    for (const Pending& p : _pending) {
      std::string_view path = p.path;
      std::string_view typeName;
      if (size_t hash = path.find('#'); hash != std::string_view::npos) {
        typeName = path.substr(hash + 1);
        path = path.substr(0, hash);
      }
      // Paths start at the root of the file being built, however deep the field's own object lies.
      // References inside a nested template were resolved against that template's root before
      // splicing.
      int target = FindNode(0, path);
      if (target < 0) return Error(p.pointer, "no object at \"@" + p.path + "\"");
      Template::Node& node = _t._nodes[target];
      // Staying at -1 means the object as a whole: Instantiate then hands the field the object,
      // not one of its components.
      int targetComponent = -1;
      if (!typeName.empty()) {
        const ComponentType* type = _registry.Find(typeName);
        if (!type) return Error(p.pointer, "unknown component type \"" + std::string(typeName) + "\"");
        for (size_t i = 0; i < node.types.size() && targetComponent < 0; ++i)
          if (node.types[i] == type) targetComponent = static_cast<int>(i);
        if (targetComponent < 0)
          return Error(p.pointer, "\"@" + p.path + "\": the object has no " + std::string(typeName));
        if (!p.field->accepts(*node.prototypes[targetComponent]))
          return Error(p.pointer, "\"@" + p.path + "\" is not of the field's type");
      } else if (!AcceptsObject(*p.field, node)) {
        return Error(p.pointer, "\"@" + p.path + "\" has no part of the field's type");
      }
      _t._references.push_back({p.node, p.component, p.field, p.element, target, targetComponent});
    }
    return true;
  }

  // Whether a field would find what it needs on the node: the object itself, its transform or a component.
  static bool AcceptsObject(const FieldInfo& field, Template::Node& node) {
    World& world = World::Current();
    // A template node is no object yet, so a throwaway object and transform are offered to the
    // field to learn which kinds it takes.
    SceneObject probe(world, node.name);
    Transform transform;
    if (field.accepts(probe) || field.accepts(transform)) return true;
    for (auto& proto : node.prototypes)
      if (field.accepts(*proto)) return true;
    return false;
  }

  Template& _t;
  std::string _file;
  const ComponentRegistry& _registry;
  std::string _message;
  std::vector<Pending> _pending;
  int _node = 0, _component = 0;
  const FieldInfo* _field = nullptr;
  std::string _componentPointer;
};

std::shared_ptr<Template> Template::LoadAsset(const std::string& path, std::string& error) {
  Json root;
  if (!Resources::ReadJson(path, ".json", root, error)) return nullptr;
  auto t = Build(root, Resources::FileName(path, ".json"), error);
  // Build set the path to the file name; a loaded asset carries its path without the extension
  // instead.
  if (t) t->_path = path;
  return t;
}

std::shared_ptr<Template> Template::Parse(const std::string& text, const std::string& fileName,
                                          std::string& error) {
  Json root;
  if (!ParseJsonFile(text, fileName, root, error)) return nullptr;
  return Build(root, fileName, error);
}

std::shared_ptr<Template> Template::Build(const Json& root, const std::string& fileName, std::string& error) {
  auto t = std::make_shared<Template>();
  t->_path = fileName;
  TemplateBuilder builder(*t, fileName);
  if (!builder.Build(root)) {
    error = builder.Message();
    return nullptr;
  }
  return t;
}

// Tells whether a reference was set for the named field of a root component. The prototype is
// matched by address, so it must be this template's own; a copy gives false.
bool Template::RootReferenceSet(const Component& prototype, std::string_view fieldName) const {
  const auto& prototypes = _nodes.front().prototypes;
  for (size_t i = 0; i < prototypes.size(); ++i) {
    if (prototypes[i].get() != &prototype) continue;
    for (const Reference& r : _references)
      if (r.node == 0 && r.component == static_cast<int>(i) && r.field->name == fieldName) return true;
  }
  return false;
}

// As a scene, the root node gets no object: its children find null in objects[0] and become roots
// of the world, `parent` goes unused and the result is null.
SceneObject* Template::Instantiate(World& world, SceneObject* parent, bool asScene) const {
  std::vector<SceneObject*> objects(_nodes.size(), nullptr);
  std::vector<SceneObject*> roots;
  for (size_t i = 0; i < _nodes.size(); ++i) {
    if (asScene && i == 0) continue;
    const Node& n = _nodes[i];
    SceneObject* p = n.parent < 0 ? parent : objects[n.parent];
    SceneObject& o = world.Assemble(n.name, p);
    if (!p) roots.push_back(&o);
    o.Tag(n.tag);
    o.SetActive(n.active);
    Transform& t = o.GetTransform();
    t.LocalPosition(n.position);
    t.LocalRotation(n.rotation);
    t.LocalScale(n.scale);
    for (size_t c = 0; c < n.prototypes.size(); ++c) o.AddComponent(n.types[c]->Copy(*n.prototypes[c]));
    objects[i] = &o;
  }
  for (const Reference& r : _references) {
    // Only a scene's root lacks an object; references from it or to it are dropped.
    if (!objects[r.node] || !objects[r.targetNode]) continue;
    // The + 1 steps over the entry an object's component list holds ahead of those added from
    // prototypes: prototype 0 is component 1.
    Component& owner = *objects[r.node]->Components()[r.component + 1];
    RefTarget& target =
        r.targetComponent < 0
            ? static_cast<RefTarget&>(*objects[r.targetNode])
            : static_cast<RefTarget&>(*objects[r.targetNode]->Components()[r.targetComponent + 1]);
    r.field->assign(owner, r.element, target);
  }
  SceneObject* root = asScene ? nullptr : objects[0];
  // Under a given parent the root was not added to `roots`, so it is awakened by itself.
  if (root && parent)
    world.Awaken(*root);
  else
    for (SceneObject* o : roots) world.Awaken(*o);
  return root;
}

}  // namespace engine
