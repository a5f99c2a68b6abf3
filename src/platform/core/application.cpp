/*
 * Holds the program's settings, events and quit request in one static state, built at first use. A
 * quit is put to the handlers first and counts only if they leave it accepted.
 */
#include "platform/core/application.h"

#include "platform/core/shared_state.h"

namespace tarvex {
namespace {

struct ApplicationState {
  ApplicationSettings settings;
  std::optional<int> quitStatus;
  int requestedStatus = 0;
  bool quitArmed = false;
  Event<bool&> wantsToQuit;
  Event<bool> pauseChanged;
  Event<bool> focusChanged;
  Event<> lowMemory;
};

ApplicationState& State() {
  static ApplicationState state;
  return state;
}

}  // namespace

ApplicationSettings& Application::Settings() { return State().settings; }
std::optional<int> Application::QuitStatus() { return State().quitStatus; }
int Application::RequestedQuitStatus() { return State().requestedStatus; }
Event<bool&>& Application::WantsToQuit() { return State().wantsToQuit; }
Event<bool>& Application::PauseChanged() { return State().pauseChanged; }
Event<bool>& Application::FocusChanged() { return State().focusChanged; }
Event<>& Application::LowMemory() { return State().lowMemory; }

void Application::Quit(int status) {
  // After an accepted quit, further calls change nothing and raise no event.
  if (State().quitStatus) return;
  // The quit ends this start; a start after its shut-down runs until it quits in turn.
  detail::OncePerStart(State().quitArmed, [] {
    FrameLoop::AtShutdown(FrameLoop::Stage::Devices, [] {
      State().quitStatus.reset();
      State().requestedStatus = 0;
    });
  });
  // Stored before the event is raised, so that a handler can already read it.
  State().requestedStatus = status;
  bool accepted = true;
  // The handlers share one flag by reference, so the last one to write it decides.
  State().wantsToQuit(accepted);
  if (accepted) State().quitStatus = status;
}

}  // namespace tarvex
