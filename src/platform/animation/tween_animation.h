#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/tween.h"
#include "platform/scene/scene_object.h"

namespace tarvex {

// Tweens of its object's transform written in content, which scripts play one after another or by id. Each runs from
// where the object stands when it begins. The tweens end when the component is disabled or destroyed. Playing an entry
// of an unknown kind throws. Main thread only.
class TweenAnimation final : public Component {
 public:
  enum class Kind { Move, LocalMove, Rotate, Scale };
  struct Entry {
    std::string id;
    Kind kind = Kind::Move;
    // A world position, local position, world Euler angles or local scale.
    Vector3 endValue{0};
    float duration = 1;  // seconds
    float delay = 0;
    Ease ease = Ease::OutQuad;
  };

  // Plays the next entry, in list order, after the one that this played last, skipping those that are playing;
  // nothing once the list is done.
  void PlayNext();
  // Plays every entry of that id that is not playing; the others stay as they are.
  void PlayById(std::string_view id);
  bool IsPlaying(int index) const;

  std::vector<Entry> tweens;

 private:
  void Start(std::size_t index);
  void OnDisable() override;

  std::vector<TweenHandle> m_Running;  // by entry
  int m_Played = -1;                   // the entry that PlayNext played last
};

void RegisterTweenAnimationTypes(TypeRegistry& types);

}  // namespace tarvex
