/*
 * Injected keys, moves, scrolls, text and touches wait in one queue, and the frame loop's input
 * phase turns them into the state that the getters report. A frame polls the source, clears what
 * lasted one frame, then applies queued events in order until a `Take` overload refuses one; that
 * event and those behind it stay for the next frame. The first finger also drives the mouse
 * through `mouseFinger`. All this lives in a single `InputState`, hooked into the frame loop by
 * the first injection or `SetSource`.
 */
#include "platform/input/input.h"

#include <fmt/core.h>

#include <algorithm>
#include <bitset>
#include <memory>
#include <variant>
#include <vector>

#include "platform/core/error.h"
#include "platform/core/frame_loop.h"

namespace tarvex {
namespace {

struct KeyEvent {
  std::size_t key;
  bool down;
};
struct MoveEvent {
  Vector2 position;
};
struct ScrollEvent {
  Vector2 notches;
};
struct TextEvent {
  std::string text;
};
using InputEvent = std::variant<KeyEvent, MoveEvent, ScrollEvent, TextEvent, Touch>;
using Keys = std::bitset<kKeyCodeCount>;

constexpr auto kLeftButton = static_cast<std::size_t>(KeyCode::Mouse0);

bool IsKnown(KeyCode key) { return key > KeyCode::None && static_cast<int>(key) < kKeyCodeCount; }
bool IsOver(const Touch& touch) { return touch.phase == TouchPhase::Ended || touch.phase == TouchPhase::Canceled; }

struct InputState {
  void BeginFrame() {
    if (source) source();
    changed.reset();
    mouseDelta = scroll = {};
    text.clear();
    std::erase_if(touches, &IsOver);
    for (Touch& touch : touches) touch = {touch.fingerId, touch.position, {}, TouchPhase::Stationary};

    const auto waiting = std::ranges::find_if_not(queue, [this](const InputEvent& event) {
      return std::visit([this](const auto& e) { return Take(e); }, event);
    });
    queue.erase(queue.begin(), waiting);
  }

  // Each answers false for an event that must wait for the next frame.
  bool Take(const KeyEvent& event) {
    if (held[event.key] == event.down) return true;
    // For a press and a release queued together, the press sets `held` and `changed`, the release
    // finds `changed` set and waits, and the next frame's reset lets it through.
    if (changed[event.key]) return false;
    held[event.key] = event.down;
    changed[event.key] = true;
    return true;
  }

  // Shifting by `kLeftButton` drops the keyboard bits, so a change of any of the three mouse
  // buttons holds the move back.
  bool Take(const MoveEvent& event) {
    // A press or release is seen where it happened.
    if (event.position != mouse && (changed >> kLeftButton).any()) return false;
    mouseDelta += event.position - mouse;
    mouse = event.position;
    return true;
  }

  bool Take(const ScrollEvent& event) {
    scroll += event.notches;
    return true;
  }

  bool Take(const TextEvent& event) {
    text += event.text;
    return true;
  }

  bool Take(const Touch& event) {
    auto touch = std::ranges::find(touches, event.fingerId, &Touch::fingerId);
    if (touch == touches.end()) {
      // An unknown finger can join only with Began; its other events are dropped.
      if (event.phase != TouchPhase::Began) return true;
      // With no other finger down, this one takes over the mouse. It waits if the left button has
      // already changed in this frame, since its press would be refused below and lost. A finger
      // that joins others does not become the mouse, even after the first has lifted.
      if (std::ranges::all_of(touches, &IsOver)) {
        if (changed[kLeftButton]) return false;
        mouseFinger = event.fingerId;
      }
      touches.push_back(event);
    } else if (touch->phase == TouchPhase::Began || IsOver(*touch)) {
      // Began must be seen for a whole frame, and a lifted finger can begin again once its old
      // entry is erased.
      return false;
    } else if (IsOver(event) || event.position != touch->position) {
      touch->deltaPosition += event.position - touch->position;
      touch->position = event.position;
      touch->phase = IsOver(event) ? event.phase : TouchPhase::Moved;
    }
    if (event.fingerId == mouseFinger) {
      // A new touch makes the mouse jump to it without a delta.
      if (event.phase != TouchPhase::Began) mouseDelta += event.position - mouse;
      mouse = event.position;
      Take(KeyEvent{kLeftButton, !IsOver(event)});
      if (IsOver(event)) mouseFinger.reset();
    }
    return true;
  }

  void (*source)() = nullptr;
  std::vector<InputEvent> queue;
  Keys held, changed;
  Vector2 mouse, mouseDelta, scroll;
  std::string text;
  std::vector<Touch> touches;
  std::optional<int> mouseFinger;
  bool hooked = false;
};

InputState& State() {
  static InputState state;
  return state;
}

InputState& Listening() {
  if (!std::exchange(State().hooked, true)) {
    FrameLoop::Hook(FramePhase::Input, [] { State().BeginFrame(); });
    // This also clears `hooked`, so a later injection registers both callbacks anew.
    FrameLoop::AtShutdown(FrameLoop::Stage::Devices, [] { State() = {}; });
  }
  return State();
}

bool Has(const Keys& keys, KeyCode key) { return IsKnown(key) && keys[static_cast<std::size_t>(key)]; }

}  // namespace

bool Input::GetKey(KeyCode key) { return Has(State().held, key); }
// A key changes at most once in a frame, so `changed` together with the present `held` tells the
// direction.
bool Input::GetKeyDown(KeyCode key) { return Has(State().changed, key) && GetKey(key); }
bool Input::GetKeyUp(KeyCode key) { return Has(State().changed, key) && !GetKey(key); }
Vector3 Input::MousePosition() { return {State().mouse, 0}; }
Vector2 Input::MouseDelta() { return State().mouseDelta; }
Vector2 Input::MouseScrollDelta() { return State().scroll; }
const std::string& Input::InputString() { return State().text; }
std::span<const Touch> Input::Touches() { return State().touches; }

Touch Input::GetTouch(int index) {
  if (index < 0 || index >= TouchCount()) throw Error(fmt::format("There is no touch {}.", index));
  return Touches()[static_cast<std::size_t>(index)];
}

void Input::SetSource(void (*poll)()) { Listening().source = poll; }
void Input::InjectMouseMove(const Vector2& position) { Listening().queue.push_back(MoveEvent{position}); }
void Input::InjectScroll(const Vector2& notches) { Listening().queue.push_back(ScrollEvent{notches}); }
void Input::InjectText(std::string_view text) { Listening().queue.push_back(TextEvent{std::string(text)}); }

void Input::InjectKey(KeyCode key, bool down) {
  // Unknown keys stop here, because `Take` indexes the bitset unchecked.
  if (IsKnown(key)) Listening().queue.push_back(KeyEvent{static_cast<std::size_t>(key), down});
}

void Input::InjectTouch(int finger_id, TouchPhase phase, const Vector2& position) {
  Listening().queue.push_back(Touch{finger_id, position, {}, phase});
}

// Two clicks injected together take four frames: press, release, press, release.
void Input::InjectClick(const Vector2& position) {
  InjectMouseMove(position);
  InjectMouseButton(0, true);
  InjectMouseButton(0, false);
}

}  // namespace tarvex
