/*
 * Builds a sphere with a body from Lua and casts rays at it, then reads the results that the chunk
 * left in globals from C++.
 */
#include "support/script.h"
#include "platform/register_types.h"
#include "support/support.h"

namespace tarvex::testing {
namespace {

TEST(PhysicsScripts, CastRaysAtShapesMadeFromLua) {
  const Script script(&RegisterPlatformTypes);
  script.Run(R"lua(
    local E = Native.Engine
    local ball = E.SceneObject("Ball")
    ball.Transform.Position = {x = 0, y = 0, z = 10}
    ball:AddComponent("Engine.SphereCollider").radius = 2
    local body = ball:AddComponent("Engine.Rigidbody")
    body.useGravity = false
    body.constraints = E.RigidbodyConstraints.FreezeAll
    local hit = E.Physics.Raycast(E.Ray({x = 0, y = 0, z = 0}, {x = 0, y = 0, z = 1}))
    distance = hit.distance
    name = hit.transform.Name
    missed = E.Physics.Raycast(E.Ray({x = 0, y = 0, z = 0}, {x = 0, y = 0, z = 1}), 5) == nil
    frozen = ball:GetComponent("Engine.Rigidbody").constraints)lua");
  // The sphere's near side is at 10 - 2 = 8, so the second cast, limited to 5, gives nil. The
  // constraints are set by enum name and read back as an integer through a fresh GetComponent.
  EXPECT_NEAR(script.Eval<float>("distance"), 8, 1e-3f);
  EXPECT_EQ(script.Eval<std::string>("name"), "Ball");
  EXPECT_TRUE(script.Eval<bool>("missed"));
  EXPECT_EQ(script.Eval<int>("frozen"), 126);
}

}  // namespace
}  // namespace tarvex::testing
