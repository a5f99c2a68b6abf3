/*
 * Loads the built TestScript.so from its bytes and checks that native code and a Lua script reach
 * the same classes, then that unfit bytes are refused with the reason. The first test depends on
 * its order: it looks for the module before loading it, then uses its component, destroys that
 * component's object and tries a clashing copy last. The second test damages copies of the same
 * file in memory and compares the number of loaded modules before and after.
 */
#include "platform/reflection/module.h"

#include "platform/reflection/module_interface.h"
#include "platform/register_types.h"
#include "platform/scene/scene_object.h"
#include "support/script.h"
#include "support/support.h"

namespace tarvex::testing {
namespace {

using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::ThrowsMessage;

std::string ModuleFile() { return ReadTestFile(BuildPath("tests/modules/TestScript.so")); }

TEST(Modules, ALoadedModuleServesNativeCodeAndARunningScript) {
  const Script script(&RegisterPlatformTypes);
  EXPECT_TRUE(script.Eval("Native.Climber").IsNone());
  EXPECT_THROW(Modules::Get("TestScript"), ModuleError);

  const Module& module = Modules::Load(AsBytes(ModuleFile()), "TestScript.so");
  // The same bytes return the module already loaded, whatever name comes with them, so All still
  // counts one.
  EXPECT_EQ(&Modules::Load(AsBytes(ModuleFile()), "again"), &module);
  EXPECT_EQ(Modules::Find("TestScript"), &module);
  EXPECT_EQ(Modules::All().size(), 1u);
  // This lookup minds the case, so "bridge" is found only with Case::Ignore further down. A class
  // of the platform, such as Transform, does not count as the module's own.
  EXPECT_EQ(module.FindClass("bridge"), nullptr);
  EXPECT_EQ(module.FindClass("Transform"), nullptr);

  const Ref<SceneObject> object = SceneObject::Create("Goat");
  script.Set("climber", object->AddComponent(module.GetClass("Climber")));
  script.Run("climber.speed = 3; assert(climber:GetComponent(Native.Climber) == climber)");
  // Two frames at speed 3 raise the object from 0 to 6.
  StepFrames(2);
  EXPECT_EQ(object->GetTransform().Position().y, 6);
  // A method of the module's class, called often enough for the object's own tables, takes only its own objects, and
  // no destroyed one.
  script.Run("for i = 1, 8 do climber:Quicken(1) end assert(climber.speed == 11)");
  // The dot instead of the colon passes another component as the method's object.
  EXPECT_THAT(script.ErrorOf("climber.Quicken(climber.Transform, 1)"), HasSubstr("Expected Hot.Climber"));
  object->Destroy();
  // The frame lets the destruction take effect; the script's global still refers to the component.
  StepFrames(1);
  EXPECT_THAT(script.ErrorOf("climber:Quicken(1)"), HasSubstr("destroyed"));

  const ClassInfo& bridge = module.GetClass("bridge", Module::Case::Ignore);
  EXPECT_EQ(FindStaticMethod(bridge, "Absent"), nullptr);
  std::string answer;
  const Callback<void(std::string)> done = [&](std::string text) { answer = std::move(text); };
  // The callback writes to the local `answer` by reference, and the check right after the call
  // relies on it having run by then.
  FindStaticMethod(bridge, "Echo")->Call({"hello", done});
  EXPECT_EQ(answer, "hello!");
  EXPECT_THAT(script.ErrorOf("Native.Hot.Bridge.Echo('', print)"), HasSubstr("Nothing to echo."));

  // One more byte makes these bytes differ from the loaded ones, so they count as a second module,
  // whose name is already in use.
  EXPECT_THAT([&] { Modules::Load(AsBytes(ModuleFile() + '\0'), "Twin.so"); },
              ThrowsMessage<ModuleError>(HasSubstr("Another module is named")));
}

// Loaded modules stay for the process; these refusals load none, so the test above may run before or after.

TEST(Modules, BadBytesAreRefusedWithTheReason) {
  const std::string good = ModuleFile();
  const std::size_t stamp = good.find(ModuleStamp().marker);
  std::string newer = good, foreign = good;
  // Offsets count from the marker found in the file. Only the first byte of the version field
  // changes.
  newer[stamp + offsetof(ModuleStamp, version)] = 99;
  // XOR with a nonzero value is certain to change the byte, whatever machine the file was built
  // for.
  foreign[18] ^= 0x55;  // the machine type

  // Bytes without a stamp are "damaged"; with the stamp intact but the end cut off, even by one
  // byte, the message speaks of a shared object that is not whole.
  const std::pair<std::string, const char*> cases[] = {
      {"", "damaged"},
      {"just text", "damaged"},
      {good.substr(0, stamp + sizeof(ModuleStamp)), "not a whole shared object"},
      {good.substr(0, good.size() - 1), "not a whole shared object"},
      {newer, "built for interface version 99"},
      {foreign, "Cannot load"},
  };
  const std::size_t loaded = Modules::All().size();
  for (const auto& bad : cases) {
    EXPECT_THAT([&] { Modules::Load(AsBytes(bad.first), "Hot.so"); },
                ThrowsMessage<ModuleError>(AllOf(HasSubstr("Hot.so"), HasSubstr(bad.second))));
  }
  EXPECT_EQ(Modules::All().size(), loaded);
}

}  // namespace
}  // namespace tarvex::testing
