#pragma once

#include <optional>
#include <vector>

#include "platform/core/callback.h"
#include "platform/core/math.h"
#include "platform/scene/scene_object.h"

namespace tarvex {
class Material;
class MeshRenderer;
class TypeRegistry;
}  // namespace tarvex

namespace tarvex::world {

// Highlights an object that the player can interact with, through the material values "_Highlight_Color",
// "_Highlight_Outline_Color" and "_Highlight_OffsetScale" of every material of the mesh renderer on this object. Each
// state has its colour pair; in the interactable state the highlight colour's alpha pulses `frequency` times a second.
// Disabling the component goes back to the state None. Main thread only.
class InteractableMaterial final : public Component {
 public:
  enum class InteractableType { None = 0, Interactable = 1 };

  struct ColorState {
    // Writes the pair into every material of the list that exists.
    static void ApplyColor(const std::vector<Ref<Material>>& materials, const Color& highlight, const Color& outline);

    InteractableType type = InteractableType::None;
    Color highlightColor;
    Color highlightOutlineColor;
  };

  // The renderer on this object (property "MeshRenderer"), taken on first use; none without one.
  const Ref<tarvex::MeshRenderer>& GetMeshRenderer();
  // Taken once, on the first use that finds a renderer: its own material instances while the application plays, its
  // shared materials otherwise. Empty without a renderer.
  const std::vector<Ref<Material>>& Materials();

  // Nothing happens without a state table, for the type that is current, or for a type that the table lacks.
  void SetColorState(InteractableType type);
  // One entry per state, in the order of InteractableType, growing the table where it is shorter. Throws when a list
  // lacks a state's colour, with the states before it written.
  void SetColorStates(const std::vector<Color>& highlightColors, const std::vector<Color>& highlightOutlineColors);
  void SetOffsetScale(const Vector4& offsetScale);
  // One pulse step at the clock's time.
  void UpdateActionInteractable();

  // Kept with the scene data for the shader's outline; nothing here reads them.
  float scale = 1.05f;
  Vector3 offset{0, 0, 0};
  float frequency = 1.5f;
  std::vector<ColorState> colorStates;
  std::optional<ColorState> curColorState;
  Ref<tarvex::MeshRenderer> meshRenderer;
  std::optional<std::vector<Ref<Material>>> mats;
  Action updateAction;

 private:
  void OnUpdate() override;
  void OnDisable() override;
};

void RegisterInteractableTypes(TypeRegistry& types);

}  // namespace tarvex::world
