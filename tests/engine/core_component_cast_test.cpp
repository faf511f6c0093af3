// Finding components by type answers as dynamic_cast would, for classes and for interfaces that sit at an
// offset inside the object, the first time and every time after, whichever class was asked about first.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "support/test_app.h"

namespace {

struct Named {
  virtual ~Named() = default;
  virtual const char* Label() const = 0;
};
struct Counter {
  int count = 7;  // data before the vtable of the next base moves that base off the object's start
  virtual ~Counter() = default;
  virtual int Count() const { return count; }
};
class Base : public engine::Component {};
class Plain final : public Base {};
class Both final : public Base, public Counter, public Named {
 public:
  const char* Label() const override { return "both"; }
};
class Other final : public engine::Component, public Named {
 public:
  const char* Label() const override { return "other"; }
};

TEST(ComponentCast, AnswersAsDynamicCastForClassesAndInterfaces) {
  testing_support::TestApp app;
  engine::World& world = app.World();
  engine::SceneObject& a = world.Create("a");
  Both& both = a.Add<Both>();
  engine::SceneObject& b = world.Create("b");
  Plain& plain = b.Add<Plain>();
  Other& other = b.Add<Other>();
  // Twice over: the first pass works the answers out, the second reads the kept ones.
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    EXPECT_EQ(a.Get<Named>(), dynamic_cast<Named*>(static_cast<engine::Component*>(&both)));
    EXPECT_STREQ(a.Get<Named>()->Label(), "both");
    EXPECT_EQ(a.Get<Counter>()->Count(), 7);
    EXPECT_EQ(a.Get<Base>(), &both);
    EXPECT_EQ(a.Get<Plain>(), nullptr);
    EXPECT_EQ(a.Get<Other>(), nullptr);
    EXPECT_EQ(b.Get<Base>(), &plain);
    EXPECT_EQ(b.Get<Counter>(), nullptr);
    EXPECT_STREQ(b.Get<Named>()->Label(), "other");
    EXPECT_EQ(b.GetAll<Named>().size(), 1u);
    EXPECT_EQ(world.FindAll<Named>().size(), 2u);
    EXPECT_EQ(world.FindFirst<Other>(), &other);
    EXPECT_NE(a.Get<engine::Transform>(), nullptr);
  }
}

}  // namespace
