// World placement is kept between changes; any change to the object, a parent or the chain of parents
// itself (re-parenting) must show in the next answer, equal to one worked out afresh.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "support/test_app.h"

namespace {

using engine::Quat;
using engine::Vec3;

// The world position and rotation worked out from the local values alone, with no kept values involved.
Vec3 Fresh(const engine::Transform& t) {
  const engine::Transform* p = t.Parent();
  if (!p) return t.LocalPosition();
  engine::Mat4 m = engine::Mat4::TRS(p->LocalPosition(), p->LocalRotation(), p->LocalScale());
  for (const engine::Transform* q = p->Parent(); q; q = q->Parent())
    m = engine::Mat4::TRS(q->LocalPosition(), q->LocalRotation(), q->LocalScale()) * m;
  return m.MultiplyPoint(t.LocalPosition());
}

TEST(Transform, KeptWorldPlacementFollowsEveryChangeInTheChain) {
  testing_support::TestApp app;
  engine::World& world = app.World();
  engine::SceneObject& a = world.Create("a");
  engine::SceneObject& b = world.Create("b");
  engine::SceneObject& mid = world.Create("mid", &a);
  engine::SceneObject& leaf = world.Create("leaf", &mid);
  a.GetTransform().LocalPosition({1, 2, 0});
  b.GetTransform().LocalPosition({-5, 0, 0});
  b.GetTransform().LocalEulerAngles({0, 0, 90});
  mid.GetTransform().LocalScale({2, 2, 1});
  leaf.GetTransform().LocalPosition({1, 0, 0});
  engine::Transform& t = leaf.GetTransform();

  struct Step {
    const char* what;
    void (*change)(engine::SceneObject& a, engine::SceneObject& b, engine::SceneObject& mid);
  };
  const Step steps[] = {
      {"nothing changed", [](auto&, auto&, auto&) {}},
      {"the root moves",
       [](auto& a, auto&, auto&) {
         a.GetTransform().LocalPosition({3, 3, 0});
       }},
      {"the middle turns",
       [](auto&, auto&, auto& mid) {
         mid.GetTransform().LocalEulerAngles({0, 0, 30});
       }},
      {"the middle moves to another root, keeping its local values",
       [](auto&, auto& b, auto& mid) { mid.SetParent(&b, /*keepWorldPlacement=*/false); }},
      {"the old root moves (no longer in the chain)",
       [](auto& a, auto&, auto&) {
         a.GetTransform().LocalPosition({100, 0, 0});
       }},
      {"the new root turns",
       [](auto&, auto& b, auto&) {
         b.GetTransform().LocalEulerAngles({0, 0, -45});
       }},
      {"the middle becomes a root", [](auto&, auto&, auto& mid) { mid.SetParent(nullptr, false); }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    (void)t.Position();  // keep the answer from before the change
    (void)t.LocalToWorld();
    step.change(a, b, mid);
    const Vec3 fresh = Fresh(t);
    EXPECT_EQ(t.Position(), fresh);
    EXPECT_EQ(t.LocalToWorld().MultiplyPoint({0, 0, 0}), fresh);
    EXPECT_EQ(t.TransformPoint({0, 0, 0}), fresh);
    const Quat r = t.Rotation();
    Quat expected = t.LocalRotation();
    for (const engine::Transform* q = t.Parent(); q; q = q->Parent())
      expected = q->LocalRotation() * expected;
    EXPECT_TRUE(r == expected);
  }
}

}  // namespace
