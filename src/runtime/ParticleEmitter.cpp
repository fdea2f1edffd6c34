/*
 * Update passes the frame's time to Step, which ages and moves living particles in Simulate, then
 * emits what the bursts and the rate are due. EmitOne takes a pool entry from FreeSlot, fills it
 * with random values and lets Show copy its state to the node. Dead entries stay in the pool,
 * switched off. _liveCount mirrors the Alive flags, so code that changes one must change the
 * other.
 */
#include "runtime/ParticleEmitter.h"

#include "runtime/Random.h"
#include "runtime/Sprite.h"
#include "runtime/Time.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
constexpr const char* ContainerName = "Particles";
constexpr float DegToRad = static_cast<float>(std::numbers::pi) / 180.0f;

Color Multiply(Color a, Color b) { return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a}; }
}  // namespace

// A slot whose node is gone or about to go (destroyed from outside) must not be used again.
bool ParticleEmitter::IsUsable(const Particle& particle) {
  // Ref goes first: Body is a raw pointer that dangles once the node is gone. IsDestroyed covers
  // the time until a requested destruction is carried out.
  return particle.Ref.IsAlive() && !particle.Body->IsDestroyed();
}

// Pool, container and generator state keep their defaults, so the copy does not point at the
// original's nodes and draws its own seed.
ParticleEmitter::ParticleEmitter(const ParticleEmitter& other) : Component(other), _settings(other._settings) {}

void ParticleEmitter::Seed(uint64_t seed) {
  _state = seed;
  _seeded = true;
}

float ParticleEmitter::Next01() {
  if (!_seeded) Seed(Random::NextBits());
  // splitmix64: small, fast and good enough for looks.
  uint64_t z = (_state += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  // The top 24 bits fit a float exactly, so the result stays below 1.
  return static_cast<float>(z >> 40) / static_cast<float>(1ull << 24);
}

void ParticleEmitter::Awake() {
  // A copied emitter (Node::Instantiate) brings a copy of the original's pool nodes along;
  // they belong to no one here, so drop them.
  if (Node* stale = GetNode().FindChild(ContainerName); stale != nullptr && stale != _container.Get()) {
    Node::Destroy(stale);
  }
}

void ParticleEmitter::OnEnable() {
  if (_settings.PlayOnEnable) Play();
}

void ParticleEmitter::Play() {
  _emitting = true;
  _cycleTime = 0;
  _rateCarry = 0;
  // Step skips bursts without a flag, so one added while playing waits for the next cycle.
  _burstFired.assign(_settings.Bursts.size(), false);
}

void ParticleEmitter::Stop(bool clear) {
  _emitting = false;
  if (clear) Clear();
}

void ParticleEmitter::Clear() {
  for (Particle& particle : _pool) {
    if (particle.Alive) Kill(particle);
  }
}

void ParticleEmitter::Emit(int count) {
  for (int i = 0; i < count; ++i) EmitOne();
}

Node* ParticleEmitter::Container() {
  if (Node* container = _container.Get(); container != nullptr && !container->IsDestroyed()) return container;
  // The container went away (destroyed from outside): its particles went with it.
  _pool.clear();
  _liveCount = 0;
  Node* container = GetNode().CreateChild(ContainerName);
  _container = NodeRef(container);
  return container;
}

ParticleEmitter::Particle* ParticleEmitter::FreeSlot() {
  Node* container = Container();
  for (Particle& particle : _pool) {
    if (!particle.Alive && IsUsable(particle)) return &particle;
  }
  if (static_cast<int>(_pool.size()) >= _settings.MaxParticles) return nullptr;
  Particle particle;
  particle.Body = container->CreateChild("Particle");
  particle.Ref = NodeRef(particle.Body);
  particle.Look = particle.Body->AddComponent<Sprite>(_settings.Picture);
  particle.Look->SetRaycastTarget(false);
  particle.Body->SetActive(false);
  _pool.push_back(particle);
  // Points into the vector, so it holds only until the pool next grows or shrinks.
  return &_pool.back();
}

void ParticleEmitter::EmitOne() {
  if (!IsActiveAndEnabled()) return;
  Particle* slot = FreeSlot();
  if (slot == nullptr) return;
  Particle& p = *slot;
  const Settings& s = _settings;
  p.Alive = true;
  p.Age = 0;
  // The floor keeps Show from dividing by zero.
  p.Lifetime = std::max(0.001f, Between(s.LifetimeMin, s.LifetimeMax));
  p.Size = std::max(0.0f, Between(s.SizeMin, s.SizeMax));
  p.Rotation = Between(s.RotationMin, s.RotationMax);
  p.Spin = Between(s.SpinMin, s.SpinMax);
  const float t = Next01();
  p.StartColor = Lerp(s.ColorMin, s.ColorMax, t);

  // Uniform over the disc: the square root keeps the centre from crowding.
  const float radius = s.Radius * std::sqrt(Next01());
  const float around = Next01() * 2 * static_cast<float>(std::numbers::pi);
  Vector2 offset{radius * std::cos(around), radius * std::sin(around)};
  // Spread is the full width: Direction 90 and Spread 60 give angles from 60 up to 120 degrees.
  float angle = (s.Direction + (Next01() - 0.5f) * std::clamp(s.Spread, 0.0f, 360.0f)) * DegToRad;
  const float speed = Between(s.SpeedMin, s.SpeedMax);
  if (s.WorldSpace) {
    const Vector3 world = GetNode().TransformPoint(Vector3(offset));
    p.Position = world.XY();
    angle += GetNode().WorldRotationZ() * DegToRad;
  } else {
    p.Position = offset;
  }
  p.Velocity = {speed * std::cos(angle), speed * std::sin(angle)};
  p.Look->SetPicture(s.Picture);
  p.Look->SetSortingLayer(s.SortingLayer);
  p.Look->SetSortingOrder(s.SortingOrder);
  p.Body->SetActive(true);
  ++_liveCount;
  Show(p);
}

// Call only on a living particle; a second call would lower _liveCount twice.
void ParticleEmitter::Kill(Particle& particle) {
  particle.Alive = false;
  --_liveCount;
  if (particle.Ref.IsAlive()) particle.Body->SetActive(false);
}

void ParticleEmitter::Show(Particle& p) {
  const Settings& s = _settings;
  const float life = std::clamp(p.Age / p.Lifetime, 0.0f, 1.0f);
  if (s.WorldSpace) {
    // The container moves with the emitter, so the world position is converted to local space on
    // every call.
    Node* container = Container();
    p.Body->SetLocalPosition(container->InverseTransformPoint(Vector3(p.Position)));
  } else {
    p.Body->SetLocalPosition(Vector3(p.Position));
  }
  p.Body->SetLocalEulerAngles({0, 0, p.Rotation});
  const float size = p.Size * Lerp(s.StartSizeScale, s.EndSizeScale, life);
  p.Look->SetSize({size, size});
  p.Look->SetColor(Multiply(p.StartColor, Lerp(s.StartTint, s.EndTint, life)));
}

void ParticleEmitter::Simulate(float dt) {
  const Settings& s = _settings;
  // Exponential decay slows particles equally at any frame rate: with Drag 1, two steps of 0.5 s
  // keep 0.61 each, together the 0.37 of a single 1 s step.
  const float keep = s.Drag > 0 ? std::exp(-s.Drag * dt) : 1.0f;
  for (Particle& p : _pool) {
    if (!p.Alive) continue;
    if (!IsUsable(p)) {
      // Destroyed from outside: forget it.
      p.Alive = false;
      --_liveCount;
      continue;
    }
    p.Age += dt;
    if (p.Age >= p.Lifetime) {
      Kill(p);
      continue;
    }
    p.Velocity = (p.Velocity + s.Gravity * dt) * keep;
    p.Position = p.Position + p.Velocity * dt;
    p.Rotation += p.Spin * dt;
    Show(p);
  }
  // Erasing inside the loop would break its iteration; resting entries with a usable node stay for
  // reuse.
  std::erase_if(_pool, [](const Particle& p) { return !p.Alive && !IsUsable(p); });
}

void ParticleEmitter::Step(float dt) {
  // Runs before the emitting check so that particles left after Stop finish their lives, and
  // before emission so that new ones start at age 0.
  Simulate(dt);
  if (!_emitting || dt <= 0) return;
  const float duration = std::max(0.01f, _settings.Duration);
  // At most eight cycles run per step: with a Duration of 0.01, a step emits for 0.08 s at most
  // and the rest is dropped.
  float remaining = dt;
  // A long frame may cross the end of a cycle; a looping emitter carries on into the next.
  for (int cycles = 0; cycles < 8 && remaining > 0 && _emitting; ++cycles) {
    const float span = std::min(remaining, duration - _cycleTime);
    const float until = _cycleTime + span;
    for (size_t b = 0; b < _settings.Bursts.size() && b < _burstFired.size(); ++b) {
      if (!_burstFired[b] && _settings.Bursts[b].Time <= until) {
        _burstFired[b] = true;
        Emit(_settings.Bursts[b].Count);
      }
    }
    // The fraction carries over: Rate 10 with spans of 0.016 s adds 0.16 each time, so the seventh
    // reaches 1.12, emits one and keeps 0.12.
    _rateCarry += std::max(0.0f, _settings.Rate) * span;
    const int due = static_cast<int>(_rateCarry);
    _rateCarry -= static_cast<float>(due);
    Emit(due);
    _cycleTime = until;
    remaining -= span;
    if (_cycleTime >= duration) {
      if (_settings.Loop) {
        // _rateCarry is kept, so the steady rate runs on across the cycle boundary.
        _cycleTime = 0;
        _burstFired.assign(_settings.Bursts.size(), false);
      } else {
        _emitting = false;
      }
    }
  }
}

void ParticleEmitter::Update() { Step(_settings.UseRealTime ? Time::UnscaledDeltaTime() : Time::DeltaTime()); }
