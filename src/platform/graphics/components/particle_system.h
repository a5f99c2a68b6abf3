#pragma once

#include <vector>

#include "platform/graphics/components/renderer.h"

namespace tarvex {

// Emits particles from its object's position, moves them in world space and draws each as a square facing the camera,
// `startSize` wide and tinted `startColor`, with its material (the sprites' default without one). A particle leaves
// in a random direction at `startSpeed` and lives `startLifetime` seconds. Game time, in the animation phase; a
// disabled system stands still.
//
// A play lasts `duration` seconds and starts again while `loop` is set. Stop ends the emission and lets the living
// particles run out. Once the play is over and the last particle has died the system has stopped, and does its
// `stopAction`: Callback calls "OnParticleSystemStopped" on each component of this object that has it, Disable
// deactivates the object, Destroy destroys it. Main thread only.
class ParticleSystem : public Renderer {
 public:
  enum class StopAction { None, Disable, Destroy, Callback };

  ParticleSystem();
  ~ParticleSystem() override;

  // From the start of a play; a system that plays already goes on.
  void Play();
  void Stop();
  // Removes the particles at once.
  void Clear();
  bool IsPlaying() const { return m_Playing; }
  bool IsEmitting() const { return m_Emitting; }
  int ParticleCount() const { return static_cast<int>(m_Particles.size()); }

  Bounds LocalBounds() override;
  void CollectDraws(const Camera& camera, std::vector<DrawItem>& draws) override;

  float duration = 5;
  bool loop = true;
  bool playOnAwake = true;
  float startLifetime = 5;
  float startSpeed = 5;
  float startSize = 1;
  Color startColor = Color::White();
  // Particles a second.
  float emissionRate = 10;
  int maxParticles = 1000;
  StopAction stopAction = StopAction::None;

 private:
  struct Particle {
    Vector3 position;
    Vector3 velocity;
    float age = 0;
  };

  static void StepAll();
  void OnEnable() override;
  void OnDisable() override;
  void Step(float seconds);
  void Emit(int count);
  void Stopped();

  std::vector<Particle> m_Particles;
  double m_PlayTime = 0;
  double m_Due = 0;  // particles owed to the emission rate
  bool m_Playing = false;
  bool m_Emitting = false;
  bool m_Awoken = false;
  Ref<Mesh> m_Mesh;
  std::vector<Vector3> m_Vertices;
  std::vector<Vector2> m_UV;
  std::vector<Color> m_Colors;
  std::vector<int> m_Triangles;
};

}  // namespace tarvex
