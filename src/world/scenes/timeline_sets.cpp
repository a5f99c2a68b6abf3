/*
 * Plays timelines by activating the child object that carries a player, and reports their end
 * through that player's stopped event. Init fills the name map that PlayTimeline and StopTimeline
 * look up, so a play before it finds nothing. PlayTimeline stores the callback and subscribes
 * before it activates the child; OnPDStoped then unsubscribes and raises the callback. These steps
 * share the current pair, the listened player and the finish event, which OnDestroy empties.
 */
#include "world/scenes/timeline_sets.h"

#include "platform/animation/playable_director.h"
#include "platform/reflection/describe.h"
#include "platform/scene/transform.h"
#include "script_host/lua/lua_manager.h"

namespace tarvex::world {

void TimelineSet::Init() {
  _pdGoDic.clear();
  const Transform& transform = GetSceneObject().GetTransform();
  for (int i = 0; i < transform.ChildCount(); ++i) {
    SceneObject& child = transform.GetChild(i)->GetSceneObject();
    if (const Ref<PlayableDirector> director = child.GetComponent<PlayableDirector>()) {
      _pdGoDic.insert_or_assign(child.Name(), PDGOPair{Ref<SceneObject>(&child), director});
    }
  }
}

void TimelineSet::PlayTimeline(const std::string& name, const Action& finishCallback) {
  if (m_Variant == Variant::HidesPrevious && _curPlayPDGOPair) {
    // The current pair is emptied before the child is hidden, so a play started from within the
    // hiding finds nothing left to hide.
    const Ref<SceneObject> shown = std::exchange(_curPlayPDGOPair, std::nullopt)->m_go;
    // Hiding stops its timeline, which may already finish the previous play.
    if (shown) shown->SetActive(false);
    StopListening();
  }
  const auto found = _pdGoDic.find(name);
  if (found == _pdGoDic.end()) {
    _curPlayPDGOPair.reset();
    return;
  }
  // Only the player of the latest play may finish it: an earlier, shorter timeline that ends later calls nothing.
  StopListening();
  // Copied, so that both references stay valid even if the map is rebuilt while the child is being
  // activated.
  const PDGOPair pair = found->second;
  _curPlayPDGOPair = pair;
  // Drops a callback that an earlier play left waiting; otherwise this player's stop would call
  // both.
  _onPDPlayFinishEvent.Clear();
  if (finishCallback) {
    _onPDPlayFinishEvent.Add(finishCallback);
    if (pair.m_pd) {
      pair.m_pd->stopped.Add(StoppedHandler(pair.m_pd));
      m_Listened = pair.m_pd;
    }
  }
  // Activation comes last because the timeline may start, and even stop, during it; the handler
  // and the callback must be in place by then.
  if (pair.m_go) pair.m_go->SetActive(true);
}

void TimelineSet::OnPDStoped(const Ref<PlayableDirector>& director) {
  if (director) director->stopped.Remove(StoppedHandler(director));
  // Scripts can call this method with another player, and the listened one must then stay
  // recorded.
  if (director == m_Listened) m_Listened = nullptr;
  // The handler is already off here, so the callback stays stored but uncalled until the next play
  // of a known name clears it.
  if (m_Variant == Variant::KeepsPrevious && !host::LuaManager::mainState()) return;
  // Taken before the call, so that it runs at most once even when it plays again.
  const Event<> finish = std::exchange(_onPDPlayFinishEvent, {});
  finish();
}

void TimelineSet::OnTimeLineEvent(const std::string& eventName) {
  if (_onTimelineAction) _onTimelineAction(eventName);
}

void TimelineSet::OnDestroy() {
  // Done before the player is stopped below, so that its stopped event can't run the finish
  // callback during teardown.
  StopListening();
  _onPDPlayFinishEvent.Clear();
  if (_curPlayPDGOPair) {
    const Ref<PlayableDirector> director = std::exchange(_curPlayPDGOPair, std::nullopt)->m_pd;
    if (director) director->Stop();
  }
  _pdGoDic.clear();
}

// One handler per player, equal each time it is made, so that it can be taken off again.
Action TimelineSet::StoppedHandler(const Ref<PlayableDirector>& director) {
  // The id joins this set's identity with the player's, so Remove takes off this set's handler and
  // not one that another set put on the same player.
  return {CallbackId::Of(Ref<TimelineSet>(this).Identity(), director.Identity()),
          WhileAlive(this, [this, director] { OnPDStoped(director); })};
}

void TimelineSet::StopListening() {
  if (const Ref<PlayableDirector> director = std::exchange(m_Listened, nullptr)) {
    director->stopped.Remove(StoppedHandler(director));
  }
}

void CreateRoleHelper::StopTimeline(const std::string& name) {
  const auto found = _pdGoDic.find(name);
  // The stopped handler stays on: if hiding stops the player of the latest play, OnPDStoped runs
  // as it does at a natural end.
  if (found != _pdGoDic.end() && found->second.m_go) found->second.m_go->SetActive(false);
}

void LoginSceneTimeLineController::Init() {
  playableDirector = GetSceneObject().GetComponentInChildren<PlayableDirector>();
}

void LoginSceneTimeLineController::OnTimeLineEvent(const std::string& eventName) {
  if (TimeLineEventCallBack) TimeLineEventCallBack(eventName);
}

namespace {

// Both sets expose the same names through this; the builder is returned so that a caller can chain
// methods of its own, as StopTimeline is.
template <class Set>
ClassBuilder<Set> DescribeSet(TypeRegistry& types, std::string_view name) {
  return types.Class<Set, Component>(name)
      .Method("Init", &Set::Init)
      .Method("PlayTimeline", &Set::PlayTimeline)
      .Method("OnPDStoped", &Set::OnPDStoped)
      .Method("SetTimeLineAction", &Set::SetTimeLineAction)
      .Method("OnTimeLineEvent", &Set::OnTimeLineEvent)
      .Event("onPDPlayFinishEvent", &Set::_onPDPlayFinishEvent);
}

}  // namespace

void RegisterTimelineSetTypes(TypeRegistry& types) {
  DescribeSet<AllianceDarkestActivityHelper>(types, "AllianceDarkestActivityHelper");
  DescribeSet<CreateRoleHelper>(types, "CreateRoleHelper").Method("StopTimeline", &CreateRoleHelper::StopTimeline);
  types.Class<LoginSceneTimeLineController, Component>("LoginSceneTimeLineController")
      .Field("playableDirector", &LoginSceneTimeLineController::playableDirector)
      .Method("Init", &LoginSceneTimeLineController::Init)
      .Method("SetTimeLineCallBack", &LoginSceneTimeLineController::SetTimeLineCallBack)
      .Method("OnTimeLineEvent", &LoginSceneTimeLineController::OnTimeLineEvent);
}

}  // namespace tarvex::world
