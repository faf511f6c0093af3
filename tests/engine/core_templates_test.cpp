// Templates: nesting, overrides, references remapped into each clone, placement, and errors that name the
// file and the JSON path while leaving nothing half-built.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/app/engine_components.h"
#include "engine/assets/resources.h"
#include "engine/assets/template.h"
#include "support/test_app.h"

namespace {

using engine::Ref;
using engine::SceneObject;
using engine::Template;
using testing_support::TestApp;

enum class Mood { Calm, Jumpy };
// These names are what the JSON may say for the enum, and the error for an unknown name lists them
// in this order.
VELMORA_ENUM_NAMES(Mood, {Mood::Calm, "Calm"}, {Mood::Jumpy, "Jumpy"})

struct Holder : engine::Component {
  // One member for each kind of field a template can fill. The defaults stay when the JSON leaves
  // a key out.
  float radius = 1;
  int count = 0;
  bool flag = false;
  std::string text;
  engine::Vec2 size;
  engine::Color tint;
  Mood mood = Mood::Calm;
  // References are authored as "@path" from the root of the file, with "#Type" added to pick a
  // component; null stands for none.
  Ref<SceneObject> target;
  Ref<Holder> peer;
  Ref<engine::Transform> spot;
  std::vector<Ref<SceneObject>> many;
  std::vector<float> weights;

  // The strings are the JSON keys. A member not listed here cannot be authored: its key is refused
  // as an unknown field, as "radios" is below.
  static void Describe(engine::Fields& f) {
    f("radius", &Holder::radius);
    f("count", &Holder::count);
    f("flag", &Holder::flag);
    f("text", &Holder::text);
    f("size", &Holder::size);
    f("tint", &Holder::tint);
    f("mood", &Holder::mood);
    f("target", &Holder::target);
    f("peer", &Holder::peer);
    f("spot", &Holder::spot);
    f("many", &Holder::many);
    f("weights", &Holder::weights);
  }
};

// Holder has to be registered next to the engine's own components, because templates look
// component types up by name.
const engine::ComponentRegistry& Registry() {
  static const engine::ComponentRegistry r = [] {
    engine::ComponentRegistry reg;
    engine::RegisterEngineComponents(reg);
    reg.Add<Holder>("Holder");
    return reg;
  }();
  return r;
}

class Templates : public ::testing::Test {
 protected:
  Templates() : app("", 540, 960, Registry()) {}
  // Registers the text under the path plus ".json" and loads it through the ordinary resource
  // route, so parsing and reference checks run as for a real file. The result is null when the
  // template is refused.
  std::shared_ptr<const Template> Load(const std::string& path, const std::string& text) {
    engine::Resources::AddText(path + ".json", text);
    return engine::Resources::Load<Template>(path);
  }
  TestApp app;
};

TEST_F(Templates, FieldsOfEveryKindAreRead) {
  auto t =
      Load("Tests/Kinds", R"({"name": "Root", "components": [{"type": "Holder", "radius": 0.35, "count": 3,
      "flag": true, "text": "hi", "size": [2, 4], "tint": "#FF000080", "mood": "Jumpy", "weights": [1, 2.5]}]})");
  ASSERT_TRUE(t);
  SceneObject* o = app.World().Clone(*t);
  // Stops the test here, since the next line dereferences the clone.
  ASSERT_TRUE(o);
  Holder& h = *o->Get<Holder>();
  EXPECT_FLOAT_EQ(h.radius, 0.35f);
  EXPECT_EQ(h.count, 3);
  EXPECT_TRUE(h.flag);
  EXPECT_EQ(h.text, "hi");
  EXPECT_EQ(h.size, engine::Vec2(2, 4));
  // The last two hex digits are alpha: 0x80 is 128, so about 0.502.
  EXPECT_NEAR(h.tint.a, 128 / 255.0f, 1e-6);
  EXPECT_EQ(h.mood, Mood::Jumpy);
  EXPECT_EQ(h.weights, (std::vector<float>{1, 2.5f}));
}

// Writing goes through the same field list as reading: each field comes back as it would be authored.
TEST_F(Templates, FieldsWriteBackAsAuthored) {
  auto t =
      Load("Tests/Written", R"({"name": "Root", "components": [{"type": "Holder", "radius": 0.5, "count": -3,
      "flag": true, "text": "hi", "size": [2, 4], "tint": [1, 0, 0], "mood": 1, "target": "@Kid",
      "many": ["@Kid", null], "weights": [1, 2.5]}], "children": [{"name": "Kid"}]})");
  ASSERT_TRUE(t);
  SceneObject* o = app.World().Clone(*t);
  ASSERT_TRUE(o);
  const engine::Fields& fields = app.World().Registry().Find("Holder")->fields;
  // The written form is uniform even where the authored one was not: the tint array comes back as
  // a hex string with full alpha, mood 1 as its name, and whole numbers in float fields with a
  // decimal point. The peer was not authored and is written as null.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"radius", "0.5"},       {"count", "-3"},
      {"flag", "true"},        {"text", R"("hi")"},
      {"size", "[2.0,4.0]"},   {"tint", R"("#FF0000FF")"},
      {"mood", R"("Jumpy")"},  {"target", R"("@Kid")"},
      {"peer", "null"},        {"many", R"(["@Kid",null])"},
      {"weights", "[1.0,2.5]"}};
  for (const auto& [key, expected] : cases) {
    // The lookup is by JSON key, and the entry found writes that one member of whichever Holder it
    // is given.
    const engine::FieldInfo* field = fields.Find(key);
    ASSERT_TRUE(field) << key;
    engine::Json out;
    field->write(*o->Get<Holder>(), out);
    EXPECT_EQ(out.dump(), expected) << key;
  }
}

TEST_F(Templates, ACloneReferencesPointIntoThatClone) {
  auto t = Load("Tests/Pair", R"({"name": "Pair", "components": [{"type": "Holder", "target": "@Left/Eye",
      "peer": "@Right#Holder", "spot": "@Right", "many": ["@Left", "@Right"]}],
      "children": [{"name": "Left", "children": [{"name": "Eye"}]},
                   {"name": "Right", "position": [2, 0], "components": [{"type": "Holder"}]}]})");
  ASSERT_TRUE(t);
  // Two clones of one template, because a reference left pointing into the template or into the
  // other clone would go unnoticed with a single one.
  SceneObject* a = app.World().Clone(*t);
  SceneObject* b = app.World().Clone(*t);
  ASSERT_TRUE(a && b);
  for (SceneObject* clone : {a, b}) {
    Holder& h = *clone->Get<Holder>();
    EXPECT_EQ(h.target.Get(), clone->Find("Left/Eye"));
    EXPECT_EQ(h.peer.Get(), clone->Find("Right")->Get<Holder>());
    // "@Right" without a type is enough here: the field's own type selects the transform of that
    // object.
    EXPECT_EQ(h.spot.Get(), &clone->Find("Right")->GetTransform());
    ASSERT_EQ(h.many.size(), 2u);
    EXPECT_EQ(h.many[1].Get(), clone->Find("Right"));
  }
}

TEST_F(Templates, NestingKeepsTheNestedTreeAndAppliesOverrides) {
  // The result is not needed. Registering the text is what lets the stage below nest it by path.
  Load("Tests/Bunny",
       R"({"name": "Bunny", "components": [{"type": "Holder", "radius": 0.5, "peer": "@Body#Holder"}],
      "children": [{"name": "Body", "components": [{"type": "Holder", "count": 1}]}]})");
  // Changes reach the nested tree in two ways: "components" alters the Holder already on its root,
  // and "overrides" addresses a Holder deeper down by path and type.
  auto t = Load("Tests/Stage", R"({"name": "Stage", "children": [
      {"name": "Hero", "template": "Tests/Bunny", "position": [3, 1],
       "components": [{"type": "Holder", "radius": 2}],
       "overrides": {"Body#Holder": {"count": 7}}}]})");
  ASSERT_TRUE(t);
  SceneObject* stage = app.World().Clone(*t);
  // The name given at the nesting place replaces the nested root's own name, "Bunny".
  SceneObject* hero = stage->Find("Hero");
  ASSERT_TRUE(hero);
  EXPECT_FLOAT_EQ(hero->Get<Holder>()->radius, 2);
  // The nested file says 1, and the override makes it 7.
  EXPECT_EQ(hero->Find("Body")->Get<Holder>()->count, 7);
  // "@Body#Holder" was written relative to the bunny's root and still resolves there, though that
  // root now sits below the stage.
  EXPECT_EQ(hero->Get<Holder>()->peer.Get(), hero->Find("Body")->Get<Holder>());
  EXPECT_EQ(hero->GetTransform().Position(), engine::Vec3(3, 1, 0));
}

TEST_F(Templates, CloneKeepsTheTemplatePositionAsRootAndItsLocalPlacementUnderAParent) {
  auto t = Load("Tests/Placed", R"({"name": "Placed", "position": [1, 2]})");
  SceneObject& parent = app.World().Create("parent");
  // The parent is moved so that local and world positions differ: 10 + 1 gives 11 for the child in
  // the world.
  parent.GetTransform().Position({10, 0, 0});
  EXPECT_EQ(app.World().Clone(*t)->GetTransform().Position(), engine::Vec3(1, 2, 0));
  SceneObject* child = app.World().Clone(*t, &parent);
  EXPECT_EQ(child->GetTransform().LocalPosition(), engine::Vec3(1, 2, 0));
  EXPECT_EQ(child->GetTransform().Position(), engine::Vec3(11, 2, 0));
}

// The message is the complete expected text, with file, JSON path and reason.
struct BadCase {
  const char* name;
  std::string text;
  std::string message;
};
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

// Templates already derives from the GoogleTest base class, so only the parameter interface is
// added; TestWithParam would bring in that base a second time.
class BadTemplates : public Templates, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadTemplates, GiveOneErrorNamingFileAndPathAndBuildNothing) {
  const BadCase& c = GetParam();
  // Taken before the load, so that objects left over from a failed build would show in the count
  // at the end.
  size_t before = app.World().LiveObjectCount();
  engine::Log::EchoToStderr(false);
  engine::Resources::AddText("Tests/Bad.json", c.text);
  std::string error;
  auto t = engine::Resources::Load<Template>("Tests/Bad", &error);
  engine::Log::EchoToStderr(true);
  // Failure has to show in three places: no template, the error handed back to the caller, and the
  // same text in the log.
  EXPECT_FALSE(t);
  EXPECT_EQ(error, c.message);
  EXPECT_TRUE(engine::Log::Contains(c.message));
  EXPECT_EQ(app.World().LiveObjectCount(), before);
}

// Some numbers are chosen to expose silent narrowing: 4294967396 is 2^32 + 100 and would turn into
// 100 in a 32-bit int, and 3.5e38 is just above the largest float. The malformed text breaks at
// the brace, which is the 16th character of its second line. A long or deep value is shortened in
// the message to three levels.
INSTANTIATE_TEST_SUITE_P(
    Errors, BadTemplates,
    ::testing::Values(
        BadCase{"UnknownType", R"({"name": "X", "children": [{"components": [{"type": "Nope"}]}]})",
                R"(Tests/Bad.json: /children/0/components/0/type: unknown component type "Nope")"},
        BadCase{"WrongFieldType", R"({"components": [{"type": "Holder", "radius": "big"}]})",
                R"(Tests/Bad.json: /components/0/radius: expected a number, got "big")"},
        BadCase{"WrongElementType", R"({"components": [{"type": "Holder", "weights": [1, "x"]}]})",
                R"(Tests/Bad.json: /components/0/weights/1: expected a number, got "x")"},
        BadCase{"UnknownField", R"({"components": [{"type": "Holder", "radios": 1}]})",
                R"(Tests/Bad.json: /components/0/radios: unknown field of Holder)"},
        BadCase{"DanglingReference", R"({"components": [{"type": "Holder", "target": "@Missing/Child"}]})",
                R"(Tests/Bad.json: /components/0/target: no object at "@Missing/Child")"},
        BadCase{"ReferenceOfWrongType",
                R"({"components": [{"type": "Holder", "peer": "@Empty"}], "children": [{"name": "Empty"}]})",
                R"(Tests/Bad.json: /components/0/peer: "@Empty" has no part of the field's type)"},
        BadCase{"UnknownEnumName", R"({"components": [{"type": "Holder", "mood": "Grumpy"}]})",
                R"(Tests/Bad.json: /components/0/mood: expected one of Calm, Jumpy, got "Grumpy")"},
        BadCase{"Malformed", "{\"name\": \"X\",\n  \"children\": [}",
                "Tests/Bad.json: malformed JSON at line 2, column 16"},
        BadCase{"MissingNested", R"({"template": "Tests/Absent"})",
                "Tests/Bad.json: /template: Tests/Absent.json: not found in " VELMORA_SOURCE_ASSETS},
        BadCase{"SelfNesting", R"({"template": "Tests/Bad"})",
                "Tests/Bad.json: /template: Tests/Bad: the asset refers to itself"},
        BadCase{"NumberBeyondADouble", R"({"components": [{"type": "Holder", "radius": 1e999}]})",
                "Tests/Bad.json: number out of range: '1e999'"},
        BadCase{"FloatBeyondAFloat", R"({"components": [{"type": "Holder", "radius": 3.5e38}]})",
                "Tests/Bad.json: /components/0/radius: expected a number that fits the field, got 3.5e+38"},
        BadCase{"IntegerBeyondAnInt", R"({"components": [{"type": "Holder", "count": 4294967396}]})",
                "Tests/Bad.json: /components/0/count: expected a whole number that fits the field, got "
                "4294967396"},
        BadCase{"EnumNumberBeyondItsType", R"({"components": [{"type": "Holder", "mood": 99999999999}]})",
                "Tests/Bad.json: /components/0/mood: expected a value of the enum, got 99999999999"},
        BadCase{"PositionBeyondAFloat", R"({"position": [1e39, 0]})",
                "Tests/Bad.json: /position: expected [x, y] or [x, y, z], got [1e+39,0]"},
        BadCase{"ScaleBeyondAFloat", R"({"scale": -1e300})",
                "Tests/Bad.json: /scale: expected a number that fits a float, got -1e+300"},
        BadCase{"DeepValueInAMessage",
                R"({"components": [{"type": "Holder", "radius": [[[[[[[[[[[[1]]]]]]]]]]]]}]})",
                "Tests/Bad.json: /components/0/radius: expected a number, got [[[...]]]"},
        BadCase{"LongPathPart", R"({"template": "Tests/)" + std::string(300, 'a') + R"("})",
                "Tests/Bad.json: /template: Tests/" + std::string(300, 'a') +
                    ".json: not found in " VELMORA_SOURCE_ASSETS}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Templates, NestingTooDeepIsRefusedAtTheTextAndLeavesLaterLoadsWorking) {
  engine::Log::EchoToStderr(false);
  // Twenty thousand nested children: refused before anything recurses over them.
  std::string deep;
  // Each repeat opens two levels, an object and an array, in 14 characters.
  for (int i = 0; i < 20000; ++i) deep += R"({"children": [)";
  deep += "{}";
  for (int i = 0; i < 20000; ++i) deep += "]}";
  std::string error;
  engine::Resources::AddText("Tests/Deep.json", deep);
  EXPECT_FALSE(engine::Resources::Load<Template>("Tests/Deep", &error));
  // 64 repeats reach 128 levels in 64 * 14 = 896 characters, so the next brace, at column 897, is
  // the first one too deep.
  EXPECT_EQ(error, "Tests/Deep.json: nested deeper than 128 levels at line 1, column 897");

  // A chain of forty files, each nesting the next: refused past the nesting bound, and every guard released,
  // so the inner files still load on their own afterwards.
  for (int i = 0; i < 40; ++i)
    engine::Resources::AddText("Tests/Chain" + std::to_string(i) + ".json",
                               i == 39 ? std::string(R"({"name": "End"})")
                                       : R"({"template": "Tests/Chain)" + std::to_string(i + 1) + R"("})");
  // Follows the chain from its first file, which would need 39 nested loads to reach the end.
  EXPECT_FALSE(engine::Resources::Load<Template>("Tests/Chain0", &error));
  EXPECT_NE(error.find("nested more than 32 deep"), std::string::npos) << error;
  // From here only 19 nested loads remain, within the bound of 32. A guard left set by the failed
  // load would make this one look like a file that refers to itself.
  EXPECT_TRUE(engine::Resources::Load<Template>("Tests/Chain20", &error)) << error;
  // A 300-character name is longer than common file systems accept, so the lookup itself can fail;
  // the answer must still be a plain no.
  EXPECT_FALSE(engine::Resources::Exists(std::string(300, 'a'), ".json"));
  engine::Log::EchoToStderr(true);
}

TEST_F(Templates, UnsafePathsAreRefused) {
  engine::Log::EchoToStderr(false);
  // Steps to a parent folder, an absolute path, an empty path, a doubled slash and a backslash are
  // each refused for the form of the path.
  for (const char* path : {"../secret", "/etc/passwd", "Scenes/../../x", "", "a//b", "a\\b"}) {
    std::string error;
    EXPECT_FALSE(engine::Resources::Load<Template>(path, &error)) << path;
    // The wording matters because a path that merely did not exist would give a null result too.
    EXPECT_NE(error.find("refused asset path"), std::string::npos) << error;
  }
  engine::Log::EchoToStderr(true);
}

}  // namespace
