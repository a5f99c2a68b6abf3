/*
 * Describes the key codes, touch phases, touches and the `Input` class to a `TypeRegistry`, under
 * names that start with `Engine.`. One call to `RegisterInputTypes` does it all by pairing names
 * with enumerators, member pointers and static functions, and it changes no input state. The names
 * are strings apart from the C++ identifiers, so a rename or a new enumerator on one side has to
 * be carried over to the other by hand.
 */
#include "platform/input/input.h"
#include "platform/reflection/describe.h"

namespace tarvex {

// `using enum` covers the key codes, while the `TouchPhase` values need their prefix. Each number
// comes from its enumerator, so the order of the list does not affect it.
void RegisterInputTypes(TypeRegistry& types) {
  using enum KeyCode;
  // clang-format off
  types.Enum<KeyCode>("Engine.KeyCode", {
      {"None", None}, {"Backspace", Backspace}, {"Tab", Tab}, {"Return", Return}, {"Escape", Escape},
      {"Space", Space}, {"Alpha0", Alpha0}, {"Alpha1", Alpha1}, {"Alpha2", Alpha2}, {"Alpha3", Alpha3},
      {"Alpha4", Alpha4}, {"Alpha5", Alpha5}, {"Alpha6", Alpha6}, {"Alpha7", Alpha7}, {"Alpha8", Alpha8},
      {"Alpha9", Alpha9}, {"A", A}, {"B", B}, {"C", C}, {"D", D}, {"E", E}, {"F", F}, {"G", G}, {"H", H},
      {"I", I}, {"J", J}, {"K", K}, {"L", L}, {"M", M}, {"N", N}, {"O", O}, {"P", P}, {"Q", Q}, {"R", R},
      {"S", S}, {"T", T}, {"U", U}, {"V", V}, {"W", W}, {"X", X}, {"Y", Y}, {"Z", Z}, {"Delete", Delete},
      {"UpArrow", UpArrow}, {"DownArrow", DownArrow}, {"RightArrow", RightArrow}, {"LeftArrow", LeftArrow},
      {"Insert", Insert}, {"Home", Home}, {"End", End}, {"PageUp", PageUp}, {"PageDown", PageDown}, {"F1", F1},
      {"F2", F2}, {"F3", F3}, {"F4", F4}, {"F5", F5}, {"F6", F6}, {"F7", F7}, {"F8", F8}, {"F9", F9},
      {"F10", F10}, {"F11", F11}, {"F12", F12}, {"LeftShift", LeftShift}, {"RightShift", RightShift},
      {"LeftControl", LeftControl}, {"RightControl", RightControl}, {"LeftAlt", LeftAlt}, {"RightAlt", RightAlt},
      {"Mouse0", Mouse0}, {"Mouse1", Mouse1}, {"Mouse2", Mouse2},
  });
  // clang-format on
  types.Enum<TouchPhase>("Engine.TouchPhase", {{"Began", TouchPhase::Began},
                                               {"Moved", TouchPhase::Moved},
                                               {"Stationary", TouchPhase::Stationary},
                                               {"Ended", TouchPhase::Ended},
                                               {"Canceled", TouchPhase::Canceled}});
  // `GetTouch` returns a `Touch` by value, so writing to these fields changes nothing in `Input`.
  types.Class<Touch>("Engine.Touch")
      .Field("fingerId", &Touch::fingerId)
      .Field("position", &Touch::position)
      .Field("deltaPosition", &Touch::deltaPosition)
      .Field("phase", &Touch::phase);
  // Getters without arguments are static properties, the rest static methods. `Touches` and
  // `SetSource` are not listed; touches are reached through `TouchCount` and `GetTouch`. Each
  // function named here has a single overload, and a second one would make its address ambiguous.
  types.Class<Input>("Engine.Input")
      .StaticProperty("MousePosition", &Input::MousePosition)
      .StaticProperty("MouseDelta", &Input::MouseDelta)
      .StaticProperty("MouseScrollDelta", &Input::MouseScrollDelta)
      .StaticProperty("InputString", &Input::InputString)
      .StaticProperty("TouchCount", &Input::TouchCount)
      .StaticMethod("GetKey", &Input::GetKey)
      .StaticMethod("GetKeyDown", &Input::GetKeyDown)
      .StaticMethod("GetKeyUp", &Input::GetKeyUp)
      .StaticMethod("GetMouseButton", &Input::GetMouseButton)
      .StaticMethod("GetMouseButtonDown", &Input::GetMouseButtonDown)
      .StaticMethod("GetMouseButtonUp", &Input::GetMouseButtonUp)
      .StaticMethod("GetTouch", &Input::GetTouch)
      .StaticMethod("InjectKey", &Input::InjectKey)
      .StaticMethod("InjectMouseMove", &Input::InjectMouseMove)
      .StaticMethod("InjectMouseButton", &Input::InjectMouseButton)
      .StaticMethod("InjectScroll", &Input::InjectScroll)
      .StaticMethod("InjectText", &Input::InjectText)
      .StaticMethod("InjectTouch", &Input::InjectTouch)
      .StaticMethod("InjectClick", &Input::InjectClick);
}

}  // namespace tarvex
