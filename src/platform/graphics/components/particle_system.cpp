/*
 * Simulates particles in world space and draws them as squares facing the camera. Enabling a
 * system lists it, and one frame hook steps the listed systems that are active and not paused. A
 * step ages and moves the particles, removes the dead, emits new ones and last checks whether the
 * play has ended. Settings are read as the steps go, so changes reach a running play, and a new
 * startLifetime also counts for particles already alive.
 */
#include "platform/graphics/components/particle_system.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/core/clock.h"
#include "platform/core/engine_log.h"
#include "platform/core/frame_loop.h"
#include "platform/core/random.h"
#include "platform/core/shared_state.h"
#include "platform/graphics/components/camera.h"

namespace tarvex {
namespace {

struct Systems {
  // Raw pointers, which do not keep a system alive; OnDisable and the destructor take them out.
  std::vector<ParticleSystem*> enabled;
  bool hooked = false;
};

Systems& GetSystems() {
  static Systems systems;
  return systems;
}

float Finite(float value) { return std::isfinite(value) ? value : 0; }

// On a unit sphere equal slices of z have equal areas, so an even z and an even angle give evenly
// spread directions. The max keeps rounding from making the root's argument negative.
Vector3 RandomDirection() {
  const float z = Random::Range(-1.0f, 1.0f);
  const float angle = Random::Range(0.0f, 2 * std::numbers::pi_v<float>);
  const float r = std::sqrt(std::max(0.0f, 1 - z * z));
  return {r * std::cos(angle), r * std::sin(angle), z};
}

}  // namespace

ParticleSystem::ParticleSystem() { shadowCastingMode = ShadowCastingMode::Off; }

ParticleSystem::~ParticleSystem() { std::erase(GetSystems().enabled, this); }

void ParticleSystem::StepAll() {
  const float seconds = Clock::DeltaTime();
  // A stop action may enable, disable or destroy systems.
  const std::vector<ParticleSystem*> enabled = GetSystems().enabled;
  for (ParticleSystem* system : enabled) {
    const Ref<ParticleSystem> alive = system;
    if (alive && alive->IsActiveAndEnabled() && !alive->m_Paused) RunLogged([&] { alive->Step(seconds); });
  }
}

void ParticleSystem::OnEnable() {
  Renderer::OnEnable();
  Systems& systems = GetSystems();
  detail::OncePerStart(systems.hooked, [] { FrameLoop::Hook(FramePhase::Animation, &ParticleSystem::StepAll); });
  systems.enabled.push_back(this);
  // m_Awoken is set once an enable has found playOnAwake true, so enabling the system again does
  // not restart it.
  if (playOnAwake && !std::exchange(m_Awoken, true)) Play();
}

void ParticleSystem::OnDisable() {
  Renderer::OnDisable();
  std::erase(GetSystems().enabled, this);
}

void ParticleSystem::Play() {
  // A paused system goes on where it was. One that was stopped starts a new play and keeps the
  // particles still alive.
  if (std::exchange(m_Paused, false) || m_Emitting) return;
  m_Playing = true;
  m_Emitting = true;
  m_PlayTime = 0;
  m_Due = 0;
  m_SincePlay = 0;
}

void ParticleSystem::Stop() {
  m_Emitting = false;
  // StepAll skips paused systems, so the last particles could not die if the pause stayed.
  m_Paused = false;
}

void ParticleSystem::Clear() { m_Particles.clear(); }

void ParticleSystem::Step(float seconds) {
  const float lifetime = Finite(startLifetime);
  for (Particle& particle : m_Particles) {
    particle.age += seconds;
    particle.position += particle.velocity * seconds;
  }
  std::erase_if(m_Particles, [lifetime](const Particle& particle) { return particle.age >= lifetime; });

  // The delay is read as the play goes, so that one set after an awake play still counts.
  const double delay = std::max(0.0f, Finite(startDelay));
  const double waited = m_SincePlay;
  if (m_Emitting) m_SincePlay += seconds;
  // The part of this step that lies after the delay: a delay of 0.25, 0.2 waited and a step of 0.1
  // leave 0.05.
  const double left = waited >= delay ? seconds : std::clamp(m_SincePlay - delay, 0.0, static_cast<double>(seconds));
  if (m_Emitting && m_SincePlay >= delay) {
    const double length = std::max(0.0f, Finite(duration));
    const double span = loop ? left : std::clamp(length - m_PlayTime, 0.0, left);
    const float rate = emissionEnabled ? std::max(0.0f, Finite(emissionRate)) : 0.0f;
    m_Due += rate * span;
    // Fractions carry over: 10 a second at 0.016 s is 0.16 a step, so the seventh step reaches
    // 1.12, emits one and keeps 0.12. Whole particles beyond the limit are dropped, not owed, and
    // the cap also keeps the cast within int.
    const double whole = std::floor(m_Due);
    m_Due -= whole;
    Emit(static_cast<int>(std::min(whole, static_cast<double>(std::max(maxParticles, 0)))));
    m_PlayTime += left;
    if (!loop && m_PlayTime >= length) m_Emitting = false;
    // The test on length matters because fmod by 0 gives NaN.
    if (loop && length > 0) m_PlayTime = std::fmod(m_PlayTime, length);
  }
  if (m_Playing && !m_Emitting && m_Particles.empty()) Stopped();
}

void ParticleSystem::Emit(int count) {
  const Vector3 origin = GetTransform().Position();
  const float speed = Finite(startSpeed);
  // Negative when maxParticles was lowered below the living count; the loop then does not run.
  const int room = std::max(maxParticles, 0) - ParticleCount();
  for (int i = 0; i < std::min(count, room); ++i) m_Particles.push_back({origin, RandomDirection() * speed, 0});
}

void ParticleSystem::Stopped() {
  // Cleared before the action, so that a Play called from a callback is not undone.
  m_Playing = false;
  switch (stopAction) {
    case StopAction::None: break;
    case StopAction::Callback: GetSceneObject().SendMessage("OnParticleSystemStopped"); break;
    case StopAction::Disable: GetSceneObject().SetActive(false); break;
    case StopAction::Destroy: GetSceneObject().Destroy(); break;
  }
}

Bounds ParticleSystem::LocalBounds() {
  if (m_Particles.empty()) return {};
  const Matrix4x4 to_local = GetTransform().WorldToLocal();
  Bounds bounds = Bounds::FromMinMax(to_local * Vector4(m_Particles.front().position, 1),
                                     to_local * Vector4(m_Particles.front().position, 1));
  for (const Particle& particle : m_Particles) bounds.Encapsulate(Vector3(to_local * Vector4(particle.position, 1)));
  bounds.extents += Vector3(std::abs(Finite(startSize)) / 2);
  return bounds;
}

void ParticleSystem::CollectDraws(const Camera& camera, std::vector<DrawItem>& draws) {
  if (m_Particles.empty()) return;
  const Matrix4x4 to_local = GetTransform().WorldToLocal();
  const float half = Finite(startSize) / 2;
  const Vector3 right = camera.GetTransform().Right() * half;
  const Vector3 up = camera.GetTransform().Up() * half;
  m_Vertices.clear();
  m_UV.clear();
  m_Colors.clear();
  m_Triangles.clear();
  for (const Particle& particle : m_Particles) {
    // The corners go bottom left, top left, bottom right, top right. The second particle has first
    // = 4 and the triangles 4 5 6 and 6 5 7.
    const int first = static_cast<int>(m_Vertices.size());
    for (const Vector3& corner : {particle.position - right - up, particle.position - right + up,
                                  particle.position + right - up, particle.position + right + up}) {
      m_Vertices.emplace_back(to_local * Vector4(corner, 1));
    }
    m_UV.insert(m_UV.end(), {{0, 0}, {0, 1}, {1, 0}, {1, 1}});
    m_Colors.insert(m_Colors.end(), 4, startColor);
    m_Triangles.insert(m_Triangles.end(), {first, first + 1, first + 2, first + 2, first + 1, first + 3});
  }
  if (!m_Mesh) m_Mesh = New<Mesh>();
  m_Mesh->Clear();
  m_Mesh->SetVertices(m_Vertices);
  m_Mesh->SetUV(m_UV);
  m_Mesh->SetColors(m_Colors);
  m_Mesh->SetTriangles(m_Triangles);
  draws.push_back({m_Mesh.Get(), 0, (SharedMaterial() ? SharedMaterial() : Material::DefaultSprite()).Get()});
}

}  // namespace tarvex
