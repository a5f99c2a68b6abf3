#pragma once

#include <deque>
#include <vector>

#include "platform/ui/ui_object.h"

namespace tarvex::ui {

class Stage;

// Turns fingers and the mouse into the touch and click events of the stage's objects.
class TouchRouter {
 public:
  explicit TouchRouter(Stage& stage) : m_Stage(stage) {}

  void Update();
  void Inject(const Vector2& screen_point, bool pressed) { m_Injected.push_back({screen_point, pressed}); }
  void Capture(int id, const Ref<UIObject>& captor);
  void CancelClick(int id);

  const Vector2& Position() const { return m_Position; }
  bool IsOnUI() const;

 private:
  using Chain = std::vector<Ref<UIObject>>;

  struct Pointer {
    int id = 0;
    Vector2 position;
    // The object that was pressed, then its ancestors.
    Chain pressed;
    Chain captors;
    bool clicks = true;
  };
  struct Injected {
    Vector2 point;
    bool pressed;
  };

  Pointer* Find(int id);
  // Presses, moves or releases a pointer, whichever makes it match `down`.
  void Track(int id, const Vector2& screen_point, bool down);
  void Press(int id);
  void Move(Pointer& pointer);
  void Release(Pointer pointer);
  Chain ChainAtPosition();
  void Send(UIEvent UIObject::*event, const Chain& receivers, int id, bool stoppable = true) const;

  Stage& m_Stage;
  std::vector<Pointer> m_Pointers;
  std::deque<Injected> m_Injected;
  Vector2 m_Position;
  Vector2 m_Mouse;
  bool m_ReleasedOnUI = false;
};

}  // namespace tarvex::ui
