/*
 * Measures, trims and copies textures, makes sprites of the copies, and answers small questions
 * about pointers and child lists. PixelArea links the texture helpers: VisibleArea or RoundedUp
 * makes one, and a copy is cut to it. CopyArea copies pixel by pixel through GetPixel, while
 * DuplicateTexture draws into a temporary render target and reads that back; SpriteOver turns
 * either result into a sprite. The two pointer tests remember something between calls, so their
 * answers depend on being asked frame after frame.
 */
#include <algorithm>

#include "platform/graphics/graphics.h"
#include "platform/graphics/resources/sprite.h"
#include "platform/input/input.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/stage.h"
#include "platform/ui/text/text_field.h"
#include "platform/ui/widgets/ui_button.h"
#include "script_host/utility/utility.h"

namespace tarvex::host {
namespace {

struct PixelArea {
  // Each number is rounded up on its own: x 1.2 and width 3.5 give 2 and 4.
  static PixelArea RoundedUp(const Rect& rect) {
    return {CeilToInt(rect.x), CeilToInt(rect.y), CeilToInt(rect.width), CeilToInt(rect.height)};
  }
  Rect ToRect() const {
    return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(width), static_cast<float>(height)};
  }

  int x, y, width, height;
};

// Around the pixels with more alpha than `threshold`; the whole texture when there are none.
PixelArea VisibleArea(const Texture2D& texture, float threshold) {
  const Vector2Int size(texture.Width(), texture.Height());
  // The corners start crossed over, so the first hit sets both. Hits at (2, 1) and (5, 3) end as
  // {2, 1, 4, 3}; without a hit `last` stays at -1.
  Vector2Int first = size, last(-1);
  for (int y = 0; y < size.y; ++y) {
    for (int x = 0; x < size.x; ++x) {
      if (!(texture.GetPixel(x, y).a > threshold)) continue;
      first = glm::min(first, {x, y});
      last = glm::max(last, {x, y});
    }
  }
  if (last.x < 0) return {0, 0, size.x, size.y};
  return {first.x, first.y, last.x - first.x + 1, last.y - first.y + 1};
}

// RGBA32 whatever the source's format, so that the copy can hold alpha.
Ref<Texture2D> NewTextureLike(const Texture& source, int width, int height) {
  return New<Texture2D>(width, height, TextureFormat::RGBA32, false, !source.IsSrgb());
}

// What lies outside the source stays transparent.
Ref<Texture2D> CopyArea(const Texture2D& source, const PixelArea& area) {
  const Ref<Texture2D> copy = NewTextureLike(source, area.width, area.height);
  // Clamped to the source, as an area may reach past it: x -2 and width 5 read columns 0 to 2 and
  // write columns 2 to 4.
  for (int y = std::max(area.y, 0); y < std::min(area.y + area.height, source.Height()); ++y) {
    for (int x = std::max(area.x, 0); x < std::min(area.x + area.width, source.Width()); ++x) {
      copy->SetPixel(x - area.x, y - area.y, source.GetPixel(x, y));
    }
  }
  return copy;
}

Ref<Sprite> SpriteOver(const Ref<Texture2D>& texture) {
  // Needed for the copies of CopyArea, which sets pixels without applying them.
  texture->Apply();
  return Sprite::Create(texture, PixelArea{0, 0, texture->Width(), texture->Height()}.ToRect(), {0.5f, 0.5f});
}

}  // namespace

Rect Utility::CropRect(const Texture2D& texture) { return VisibleArea(texture, 0).ToRect(); }

Ref<Texture2D> Utility::TrimeAlpahBorder(const Ref<Texture2D>& texture) {
  try {
    // With 8-bit alpha, whose smallest step is 1/255, this threshold finds the same area as 0.
    const Ref<Texture2D> trimmed = CopyArea(*texture, VisibleArea(*texture, 0.000001f));
    trimmed->Apply();
    return trimmed;
  } catch (const Error& error) {
    EngineLog::Error(error.what());
    return {};
  }
}

// Unlike TrimeAlpahBorder, leaves Apply to the caller and lets errors through.
Ref<Texture2D> Utility::TrimeAlpahBorder2(const Texture2D& texture) {
  return CopyArea(texture, VisibleArea(texture, 0));
}

Ref<Texture2D> Utility::DuplicateTexture(const Ref<Texture>& texture) {
  return DuplicateTexture(texture, 0, 0, texture->Width(), texture->Height());
}

Ref<Texture2D> Utility::DuplicateTexture(const Ref<Texture>& texture, int x, int y, int width, int height) {
  // The target is linear, so the copy holds the values that sampling gives and is marked linear too.
  const Ref<RenderTexture> target =
      RenderTexture::GetTemporary({.width = texture->Width(), .height = texture->Height()});
  // Runs on each way out, exceptions included. The previous target is noted here, before the blit.
  const ScopeExit restore([&target, previous = RenderTexture::Active()] {
    RenderTexture::SetActive(previous);
    RenderTexture::ReleaseTemporary(target);
  });
  Graphics::Blit(texture, target);
  const Ref<Texture2D> copy = NewTextureLike(*target, width, height);
  copy->ReadPixels(PixelArea{x, y, width, height}.ToRect(), 0, 0);
  copy->Apply();
  return copy;
}

// The whole texture is copied, transparent edges included.
Ref<Sprite> Utility::MakeSpriteWithoutAlpahBorder(const Ref<Texture>& texture) {
  return SpriteOver(DuplicateTexture(texture));
}

Ref<Sprite> Utility::MakeSpriteWithoutAlpahBorder(Sprite& sprite) {
  const PixelArea area = PixelArea::RoundedUp(sprite.PixelRect());
  return SpriteOver(DuplicateTexture(sprite.GetTexture(), area.x, area.y, area.width, area.height));
}

Ref<Sprite> Utility::MakeSpriteWithoutAlpahBorderByReadable(Sprite& sprite) {
  return SpriteOver(CopyArea(*sprite.GetTexture(), PixelArea::RoundedUp(sprite.PixelRect())));
}

int Utility::CalculateLengthOfMessage(std::string_view message, const ui::TextField& label) {
  return RoundToInt(label.MeasureAdvance(message));
}

Ref<ui::UIButton> Utility::GetSelectedToggleInGroup(const ui::UIComponent& group) {
  return ui::UIButton::SelectedIn(group);
}

// A touch counts as soon as it begins, a mouse click only on release. The caller keeps the flag
// between frames: it records that an earlier call saw the press.
bool Utility::TestTap(bool& last_frame_pressed) {
  if (Input::TouchCount() > 0 && Input::GetTouch(0).phase == TouchPhase::Began) return true;
  if (last_frame_pressed && Input::GetMouseButtonUp(0)) {
    last_frame_pressed = false;
    return true;
  }
  if (Input::GetMouseButtonDown(0)) last_frame_pressed = true;
  return false;
}

bool Utility::IsPointerOverSceneObject() {
  static bool last_on_ui = false;
  if (holdPointer) return true;
  ui::Stage* stage = ui::Stage::Existing();
  if (!stage) return false;
  if (stage->IsTouchOnUI()) return true;
  for (const Touch& touch : Input::Touches()) {
    // Only a beginning touch is tested against the UI. A finger that went down on the UI therefore
    // still counts as on it after sliding off, until a later call finds no touch or only new ones
    // beside the UI.
    if (touch.phase != TouchPhase::Began) return last_on_ui;
    if (stage->IsUIAtScreenPoint(touch.position)) return last_on_ui = true;
  }
  return last_on_ui = false;
}

// Both work on a copy of the list, which callbacks of the children may change.
void Utility::HideAllChild(Transform& parent) {
  for (const Ref<Transform>& child : std::vector(parent.Children())) {
    if (child) child->GetSceneObject().SetActive(false);
  }
}

void Utility::ClearChild(Transform& parent) {
  for (const Ref<Transform>& child : std::vector(parent.Children())) {
    if (child) child->GetSceneObject().Destroy();
    // A child that still exists after Destroy is detached, so that the parent no longer lists it.
    if (child) child->SetParent({});
  }
}

}  // namespace tarvex::host
