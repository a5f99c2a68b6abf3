/*
 * Turns fingers, the mouse and injected points into touch and click events. Update passes each
 * source to Track, which compares whether the pointer is known with whether it is down, and so
 * presses, moves or releases it. A pointer remembers the chain it pressed and its captors until
 * its release. Handlers reach back through EventContext by touch id, so a pointer must be in
 * `m_Pointers` while they are to change it.
 */
#include "platform/ui/touch_router.h"

#include <algorithm>

#include "platform/core/engine_log.h"
#include "platform/input/input.h"
#include "platform/ui/stage.h"

namespace tarvex::ui {
namespace {

// Fingers count from 0.
constexpr int kMouse = -1;
constexpr int kInjected = -2;

bool Has(const std::vector<Ref<UIObject>>& objects, const Ref<UIObject>& object) {
  return std::ranges::find(objects, object) != objects.end();
}

}  // namespace

bool Raise(const UIEvent& event, const Ref<UIObject>& sender, Any data) {
  if (!event) return false;
  const auto context = std::make_shared<EventContext>();
  context->sender = context->initiator = sender;
  context->data = std::move(data);
  RunLogged([&] { event(*context); });
  return context->IsDefaultPrevented();
}

void EventContext::CaptureTouch(const Ref<UIObject>& captor) {
  Stage::Instance().m_Touches->Capture(touchId, captor ? captor : sender);
}

void EventContext::CancelClick() { Stage::Instance().m_Touches->CancelClick(touchId); }

void TouchRouter::Update() {
  m_ReleasedOnUI = false;
  for (const Touch& touch : Input::Touches()) {
    // Without this a finger whose press was refused, as when multi-touch is off, would press later
    // in mid-gesture, once the others had lifted.
    if (touch.phase != TouchPhase::Began && !Find(touch.fingerId)) continue;
    // Must come before Track, which removes the pointer. The touch still ends with onTouchEnd, but
    // without a click.
    if (touch.phase == TouchPhase::Canceled) CancelClick(touch.fingerId);
    Track(touch.fingerId, touch.position, touch.phase != TouchPhase::Ended && touch.phase != TouchPhase::Canceled);
  }

  // The first finger shows up as the mouse too.
  const Vector2 mouse = Input::MousePosition();
  const bool moved = std::exchange(m_Mouse, mouse) != mouse;
  if (Find(kMouse)) {
    Track(kMouse, mouse, Input::GetMouseButton(0));
  } else if (Input::TouchCount() == 0 && (moved || Input::GetMouseButtonDown(0))) {
    // With the button up this only updates `m_Position`, so that hovering is followed.
    Track(kMouse, mouse, Input::GetMouseButtonDown(0));
  }

  // One injected point is used per update, so a press and a release queued together fall into
  // separate updates.
  if (!m_Injected.empty()) {
    const Injected next = m_Injected.front();
    m_Injected.pop_front();
    Track(kInjected, next.point, next.pressed);
  }
}

TouchRouter::Pointer* TouchRouter::Find(int id) {
  const auto found = std::ranges::find(m_Pointers, id, &Pointer::id);
  return found == m_Pointers.end() ? nullptr : &*found;
}

void TouchRouter::Capture(int id, const Ref<UIObject>& captor) {
  Pointer* pointer = Find(id);
  // Move adds the stage to the receivers itself, so a stage among the captors would hear each move
  // twice.
  if (pointer && captor && captor != &m_Stage && !Has(pointer->captors, captor)) pointer->captors.push_back(captor);
}

void TouchRouter::CancelClick(int id) {
  if (Pointer* pointer = Find(id)) pointer->clicks = false;
}

bool TouchRouter::IsOnUI() const {
  // A chain climbs to the root, so more than one entry means that something below the root was
  // hit.
  return m_ReleasedOnUI || std::ranges::any_of(m_Pointers, [](const Pointer& p) { return p.pressed.size() > 1; });
}

void TouchRouter::Track(int id, const Vector2& screen_point, bool down) {
  Pointer* pointer = Find(id);
  if (!pointer && down && !m_Stage.multiTouchEnabled && !m_Pointers.empty()) return;
  // Input counts y from the bottom and the stage from the top: at a height of 720, 700 becomes 20.
  m_Position = {screen_point.x, m_Stage.Height() - screen_point.y};
  if (!pointer) {
    if (down) Press(id);
    return;
  }
  if (pointer->position != m_Position) Move(*pointer);
  if (down) return;
  Pointer released = std::move(*pointer);
  m_Pointers.erase(m_Pointers.begin() + (pointer - m_Pointers.data()));
  Release(std::move(released));
}

void TouchRouter::Press(int id) {
  RunLogged(m_Stage.onBeforeInput);
  // Stored before the event is sent, so that a handler of onTouchBegin can capture the touch or
  // cancel its click.
  m_Pointers.push_back({id, m_Position, ChainAtPosition()});
  Send(&UIObject::onTouchBegin, m_Pointers.back().pressed, id);
}

void TouchRouter::Move(Pointer& pointer) {
  RunLogged(m_Stage.onBeforeInput);
  pointer.position = m_Position;
  // A copy, since handlers may add captors while the event is being sent.
  Chain receivers = pointer.captors;
  receivers.push_back(&m_Stage);
  Send(&UIObject::onTouchMove, receivers, pointer.id, false);
}

void TouchRouter::Release(Pointer pointer) {
  RunLogged(m_Stage.onBeforeInput);
  m_ReleasedOnUI |= pointer.pressed.size() > 1;
  // Decided first, since the end of the touch may move or hide what is under the finger.
  Chain clicked = ChainAtPosition();
  // Pressing an icon in a button and releasing over the button's label clicks the button and its
  // ancestors, but neither the icon nor the label.
  std::erase_if(clicked, [&](const Ref<UIObject>& object) { return !Has(pointer.pressed, object); });

  Send(&UIObject::onTouchEnd, pointer.captors, pointer.id, false);
  // Captors have had their onTouchEnd, which none of them could stop; leaving them out here keeps
  // them from hearing it twice.
  std::erase_if(pointer.pressed, [&](const Ref<UIObject>& object) { return Has(pointer.captors, object); });
  Send(&UIObject::onTouchEnd, pointer.pressed, pointer.id);
  if (pointer.clicks) Send(&UIObject::onClick, clicked, pointer.id);
}

TouchRouter::Chain TouchRouter::ChainAtPosition() {
  Chain chain;
  for (Ref<UIObject> object = m_Stage.ObjectAt(m_Position); object; object = object->Parent()) chain.push_back(object);
  return chain;
}

void TouchRouter::Send(UIEvent UIObject::*event, const Chain& receivers, int id, bool stoppable) const {
  std::shared_ptr<EventContext> context;
  for (const Ref<UIObject>& receiver : receivers) {
    if (!receiver || !(*receiver.*event)) continue;
    if (!context) {
      context = std::make_shared<EventContext>();
      context->initiator = receivers.front();
      context->position = m_Position;
      context->touchId = id;
    }
    context->sender = receiver;
    RunLogged([&] { (*receiver.*event)(*context); });
    if (stoppable && context->IsStopped()) return;
  }
}

}  // namespace tarvex::ui
