#pragma once

#include <array>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace tarvex {

class SceneObject;
class Transform;
class TypeRegistry;

// A behaviour on a scene object. Make one with SceneObject::AddComponent, or from scene data; in the constructor it is
// not yet on its object. Include scene/scene_object.h to use it.
//
// Override the callbacks that you need. What one throws is logged, and the frame goes on. Templates get none.
class Component : public Object {
 public:
  static void Describe(TypeRegistry& types);

  SceneObject& GetSceneObject() const;
  Transform& GetTransform() const;
  // The scene object's name.
  const std::string& Name() const override;
  void SetName(std::string name) override;

  bool Enabled() const { return m_Enabled; }
  void SetEnabled(bool enabled);
  // Between OnEnable and OnDisable.
  bool IsActiveAndEnabled() const { return m_Running; }

  // Runs the routine to its first wait. It ends when this component is destroyed or its object is deactivated, so it
  // may use `this` freely. On an inactive object it logs an error and does not start.
  RoutineHandle StartRoutine(Routine routine);
  void StopAllRoutines();
  // A routine that waits so many game seconds, then calls.
  RoutineHandle CallAfter(double seconds, Action action);

 protected:
  Component();
  ~Component() override;

 private:
  friend class SceneObject;
  friend class Transform;
  friend class Lifecycle;

  // Once, as soon as the object is active, even when the component is disabled.
  virtual void OnCreate() {}
  virtual void OnEnable() {}
  // Once, before the first per-frame callback.
  virtual void OnStart() {}
  // The defaults of these four take the component off the frame's list, which is why an override cannot call them.
  virtual void OnFixedUpdate();
  virtual void OnUpdate();
  virtual void OnLateUpdate();
  virtual void OnGui();
  virtual void OnDisable() {}
  // Only after OnCreate. The component, its siblings and its object can still be read.
  virtual void OnDestroy() {}
  virtual void OnPause(bool /*paused*/) {}
  virtual void OnFocus(bool /*focused*/) {}
  virtual void OnLowMemory() {}
  virtual void OnQuit() {}

  void Dismantle() override;

  Ref<SceneObject> m_SceneObject;
  std::vector<RoutineHandle> m_Routines;
  // Its place in each per-frame list; see Lifecycle.
  std::array<int, 4> m_Slots;
  bool m_Enabled = true;
  bool m_Created = false;
  bool m_Running = false;
  bool m_Started = false;
};

}  // namespace tarvex
