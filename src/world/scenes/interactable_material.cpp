/*
 * Makes the highlight of an object's materials pulse while it is interactable, and gives them
 * fixed colours otherwise. SetColorStates fills the table of colours; SetColorState picks an entry
 * and installs or clears the action that OnUpdate runs each frame. Both the pulse and the fixed
 * colours are written through ApplyColor to the list that Materials keeps.
 */
#include "world/scenes/interactable_material.h"

#include <array>
#include <cmath>
#include <string_view>

#include "platform/core/application.h"
#include "platform/core/clock.h"
#include "platform/core/error.h"
#include "platform/core/format.h"
#include "platform/graphics/components/renderer.h"
#include "platform/reflection/describe.h"

namespace tarvex::world {
namespace {

using Type = InteractableMaterial::InteractableType;

// The order is part of the contract of SetColorStates: colour 0 belongs to None and colour 1 to
// Interactable. Another entry here makes callers pass longer lists.
constexpr std::array<std::pair<std::string_view, Type>, 2> kStates{{
    {"None", Type::None},
    {"Interactable", Type::Interactable},
}};

// Looked up once; the pulse writes them every frame.
const PropertyId& HighlightColor() {
  static const PropertyId id("_Highlight_Color");
  return id;
}
const PropertyId& HighlightOutlineColor() {
  static const PropertyId id("_Highlight_Outline_Color");
  return id;
}

}  // namespace

void InteractableMaterial::ColorState::ApplyColor(const std::vector<Ref<Material>>& materials, const Color& highlight,
                                                  const Color& outline) {
  for (const Ref<Material>& material : materials) {
    if (!material) continue;
    material->SetColor(HighlightColor(), highlight);
    material->SetColor(HighlightOutlineColor(), outline);
  }
}

const Ref<MeshRenderer>& InteractableMaterial::GetMeshRenderer() {
  // A failed search is not remembered, so a renderer added later is found by the next call.
  if (!meshRenderer) meshRenderer = GetSceneObject().GetComponent<tarvex::MeshRenderer>();
  return meshRenderer;
}

const std::vector<Ref<Material>>& InteractableMaterial::Materials() {
  static const std::vector<Ref<Material>> kNone;
  if (mats) return *mats;
  const Ref<tarvex::MeshRenderer>& renderer = GetMeshRenderer();
  // `mats` stays unset here, so the search is repeated later. Once set, the list is kept, and the
  // choice between own and shared materials is not made again.
  if (!renderer) return kNone;
  mats = Application::Settings().isPlaying ? renderer->Materials() : renderer->SharedMaterials();
  return *mats;
}

void InteractableMaterial::SetColorState(InteractableType type) {
  if (colorStates.empty()) return;
  // Asking for the current state again does nothing, so colours replaced by SetColorStates show
  // only after a change to another state.
  if (curColorState && curColorState->type == type) return;
  const auto entry = std::ranges::find(colorStates, type, &ColorState::type);
  if (entry == colorStates.end()) return;
  curColorState = *entry;
  if (type == InteractableType::Interactable) {
    updateAction = Bind(this, &InteractableMaterial::UpdateActionInteractable);
  } else {
    ColorState::ApplyColor(Materials(), entry->highlightColor, entry->highlightOutlineColor);
    // Without this the pulse would overwrite the fixed colours on the next frame.
    updateAction = {};
  }
}

void InteractableMaterial::SetColorStates(const std::vector<Color>& highlightColors,
                                          const std::vector<Color>& highlightOutlineColors) {
  // A table from the scene data may be shorter than the list of states; it grows rather than being written past.
  if (colorStates.size() < kStates.size()) colorStates.resize(kStates.size());
  // Extra colours are ignored. A list that is too short throws midway: with one highlight colour,
  // None is already stored when Interactable fails.
  for (std::size_t i = 0; i < kStates.size(); ++i) {
    if (i >= highlightColors.size() || i >= highlightOutlineColors.size()) {
      throw Error(
          Format("InteractableMaterial.SetColorStates: there is no colour for the state \"{0}\"", kStates[i].first));
    }
    colorStates[i] = {kStates[i].second, highlightColors[i], highlightOutlineColors[i]};
  }
}

void InteractableMaterial::SetOffsetScale(const Vector4& offsetScale) {
  for (const Ref<Material>& material : Materials()) {
    if (material) material->SetVector("_Highlight_OffsetScale", offsetScale);
  }
}

void InteractableMaterial::UpdateActionInteractable() {
  if (!curColorState) return;
  // The sine is mapped from -1..1 to 0..1. At frequency 0.5 the factor is 0.5 at time 0, 1 at time
  // 0.5 and 0 at time 1.5. It scales a copy, since scaling the stored alpha would compound from
  // frame to frame.
  const double a = std::sin(frequency * 2 * kPi * Clock::Time());
  Color highlight = curColorState->highlightColor;
  highlight.a *= static_cast<float>(0.5 * a + 0.5);
  ColorState::ApplyColor(Materials(), highlight, curColorState->highlightOutlineColor);
}

void InteractableMaterial::OnUpdate() {
  if (updateAction) updateAction();
}

// Keeps the highlight from freezing in mid-pulse. This needs a None entry in the table; enabling
// the component again does not bring the pulse back by itself.
void InteractableMaterial::OnDisable() { SetColorState(InteractableType::None); }

void RegisterInteractableTypes(TypeRegistry& types) {
  using Interactable = InteractableMaterial;
  using State = Interactable::ColorState;
  types.Enum<Type>("InteractableMaterial.InteractableType",
                   {{"None", Type::None}, {"Interactable", Type::Interactable}});
  types.Class<State>("InteractableMaterial.ColorState")
      .Constructor<>()
      .Field("type", &State::type)
      .Field("highlightColor", &State::highlightColor)
      .Field("highlightOutlineColor", &State::highlightOutlineColor)
      .StaticMethod("ApplyColor", &State::ApplyColor);
  types.Class<Interactable, Component>("InteractableMaterial")
      .Field("scale", &Interactable::scale)
      .Field("offset", &Interactable::offset)
      .Field("frequency", &Interactable::frequency)
      .Field("colorStates", &Interactable::colorStates)
      .Property("MeshRenderer", &Interactable::GetMeshRenderer)
      .Property("Materials", &Interactable::Materials)
      .Method("SetColorState", &Interactable::SetColorState)
      .Method("SetColorStates", &Interactable::SetColorStates)
      .Method("SetOffsetScale", &Interactable::SetOffsetScale)
      .Method("UpdateActionInteractable", &Interactable::UpdateActionInteractable);
}

}  // namespace tarvex::world
