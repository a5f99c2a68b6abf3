/*
 * Finds or adds components, puts whole subtrees on a layer, turns objects in the ground plane and
 * splits text into lines. Nothing is kept between calls; the caller of ReadLine carries the
 * offset.
 */
#include "framework/extensions/engine_extension.h"

#include <algorithm>

namespace tarvex::framework {

Ref<Component> EngineExtension::GetOrAddComponent(SceneObject& object, const ClassInfo& type) {
  const Ref<Component> found = object.GetComponent(type);
  return found ? found : object.AddComponent(type);
}

void EngineExtension::SetLayerRecursively(SceneObject& object, int layer) {
  object.SetLayer(layer);
  for (const Ref<Transform>& child : object.GetTransform().Children()) {
    SetLayerRecursively(child->GetSceneObject(), layer);
  }
}

void EngineExtension::LookAt2D(Transform& transform, const Vector2& look_at) {
  const Vector2 direction = look_at - ToVector2(transform.Position());
  // A zero vector has no direction, and normalizing it would divide by zero.
  if (glm::length(direction) > 0) transform.SetRotation(LookRotation(ToVector3(glm::normalize(direction))));
}

std::optional<std::string> StringExtension::ReadLine(std::string_view text, int& position) {
  if (position < 0 || static_cast<std::size_t>(position) >= text.size()) return std::nullopt;
  const std::size_t start = std::min(text.find_first_not_of("\r\n", position), text.size());
  const std::size_t end = std::min(text.find_first_of("\r\n", start), text.size());
  // A "\r\n" pair is one break: for "a\r\nb" the first call answers "a" and moves `position` from
  // 0 to 3, the second answers "b" and moves it to 4.
  const std::size_t break_length = text.substr(end).starts_with("\r\n") ? 2 : end < text.size() ? 1 : 0;
  position = static_cast<int>(end + break_length);
  if (start == end) return std::nullopt;
  return std::string(text.substr(start, end - start));
}

}  // namespace tarvex::framework
