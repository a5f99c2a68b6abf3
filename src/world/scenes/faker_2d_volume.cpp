/*
 * Publishes the volume's two query methods and its blendable parameters to the type registry, so
 * that they can be reached by name.
 */
#include "world/scenes/faker_2d_volume.h"

#include "platform/reflection/describe.h"

namespace tarvex::world {

void RegisterFaker2DVolumeTypes(TypeRegistry& types) {
  using V = Faker2DVolume;
  // The registered name is written out in full and does not follow the C++ namespace, so moving
  // the struct leaves it unchanged. The strings repeat the member spellings, such as
  // "intensityShaodw"; changing one breaks lookups by the old name. A parameter added to the
  // struct needs its own line here before it can be found through this registration.
  types.Class<V, VolumeComponent>("Kes.Rendering.Vantor.Faker2DVolume")
      .Method("IsActive", &V::IsActive)
      .Method("IsTileCompatible", &V::IsTileCompatible)
      .Field("intensityLight", &V::intensityLight)
      .Field("intensityLightBloom", &V::intensityLightBloom)
      .Field("intensityImage", &V::intensityImage)
      .Field("intensityShaodw", &V::intensityShaodw)
      .Field("sizeShaodw", &V::sizeShaodw)
      .Field("intensityCharacter", &V::intensityCharacter)
      .Field("CharacterWarm", &V::CharacterWarm)
      .Field("WarmColor", &V::WarmColor)
      .Field("CharacterDark", &V::CharacterDark)
      .Field("DarkColor", &V::DarkColor)
      .Field("CharacterSpec", &V::CharacterSpec)
      .Field("CharacterFresnel", &V::CharacterFresnel)
      .Field("CharacterLineWidth", &V::CharacterLineWidth)
      .Field("CharacterSSSOpen", &V::CharacterSSSOpen)
      .Field("DOFToggle", &V::DOFToggle)
      .Field("DOFNear", &V::DOFNear)
      .Field("DOFRange", &V::DOFRange)
      .Field("DOFHeight", &V::DOFHeight)
      .Field("DOFHeightPower", &V::DOFHeightPower)
      .Field("DOFSize", &V::DOFSize)
      .Field("DOFBrightThreshold", &V::DOFBrightThreshold)
      .Field("DOFBright", &V::DOFBright)
      .Field("ReflectToggle", &V::ReflectToggle)
      .Field("ReflectHeight", &V::ReflectHeight)
      .Field("ReflectColor", &V::ReflectColor)
      .Field("ReflectBright", &V::ReflectBright);
}

}  // namespace tarvex::world
