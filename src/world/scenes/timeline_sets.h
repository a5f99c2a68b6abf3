#pragma once

#include <map>
#include <optional>
#include <string>

#include "platform/core/callback.h"
#include "platform/core/event.h"
#include "platform/scene/scene_object.h"

namespace tarvex {
class PlayableDirector;
class TypeRegistry;
}  // namespace tarvex

// Groups of cut-scene timelines that the scripts play by child name, and the login scene's single timeline. Scene
// components, main thread only. The timelines' signal bindings call OnTimeLineEvent with a name, which goes to the
// receiver that the scripts set; without one it is dropped.
namespace tarvex::world {

// The children of this object that carry a timeline player, by object name. Playing a name activates that child,
// whose timeline starts as its scene data says; when a finish callback is given it is called once, the next time
// that player stops.
class TimelineSet : public Component {
 public:
  struct PDGOPair {
    Ref<SceneObject> m_go;
    Ref<PlayableDirector> m_pd;
  };

  // Rebuilds the map from the direct children, in child order; a later child of the same name wins.
  void Init();
  // An unknown name leaves nothing current and changes nothing else (the activity set has hidden the child shown
  // before). Otherwise the finish callback becomes `finishCallback`, empty or not, and only this play's player can
  // call it.
  void PlayTimeline(const std::string& name, const Action& finishCallback);
  // Finish handling; called through the stopped event of the player of the latest play with a callback, from which
  // it unsubscribes.
  void OnPDStoped(const Ref<PlayableDirector>& director);
  void SetTimeLineAction(const Callback<void(const std::string&)>& action) { _onTimelineAction = action; }
  void OnTimeLineEvent(const std::string& eventName);

  std::map<std::string, PDGOPair> _pdGoDic;
  Event<> _onPDPlayFinishEvent;
  std::optional<PDGOPair> _curPlayPDGOPair;
  Callback<void(const std::string&)> _onTimelineAction;

 protected:
  enum class Variant { HidesPrevious, KeepsPrevious };
  explicit TimelineSet(Variant variant) : m_Variant(variant) {}

 private:
  void OnDestroy() override;
  Action StoppedHandler(const Ref<PlayableDirector>& director);
  // Takes the stopped handler off the player that carries it, if any.
  void StopListening();

  Variant m_Variant;
  // The one player that carries the stopped handler.
  Ref<PlayableDirector> m_Listened;
};

// The first alliance activity scene: playing a name hides the child shown before.
class AllianceDarkestActivityHelper final : public TimelineSet {
 public:
  AllianceDarkestActivityHelper() : TimelineSet(Variant::HidesPrevious) {}
};

// The role-creation scene: earlier children stay shown until StopTimeline hides them, and the finish callback is
// called (and cleared) only while the Lua host has its main state.
class CreateRoleHelper final : public TimelineSet {
 public:
  CreateRoleHelper() : TimelineSet(Variant::KeepsPrevious) {}

  // Hides the named child; an unknown name does nothing.
  void StopTimeline(const std::string& name);
};

// The login scene's timeline and the forwarding of its signal names.
class LoginSceneTimeLineController final : public Component {
 public:
  // The first timeline player on this object or below it, among active objects.
  void Init();
  void SetTimeLineCallBack(const Callback<void(const std::string&)>& callback) { TimeLineEventCallBack = callback; }
  void OnTimeLineEvent(const std::string& eventName);

  Ref<PlayableDirector> playableDirector;
  Callback<void(const std::string&)> TimeLineEventCallBack;
};

void RegisterTimelineSetTypes(TypeRegistry& types);

}  // namespace tarvex::world
