// ParticleEmitter: a simple particle effect. While playing it emits particles at a steady rate
// and in timed bursts over a cycle (looped or once); each particle lives a random lifetime,
// starts with a random speed, size, colour and spin inside the configured ranges, falls under
// gravity, slows with drag, and changes colour and size over its life. Particles are pooled child
// nodes (under a "Particles" node) with a Sprite each, reused once they die, never more than
// MaxParticles. Randomness comes from the emitter's own generator, seeded once from the shared
// Random source, so effects never shift the game's random sequence. Steps in game time (or real
// time when asked) during the component update. Main thread only; never fails.
#pragma once

#include "runtime/Component.h"
#include "runtime/Math.h"
#include "runtime/Node.h"

#include <cstdint>
#include <string>
#include <vector>

class Sprite;

class ParticleEmitter : public Component {
 public:
  struct Burst {
    float Time = 0;  // seconds into the cycle
    int Count = 10;
  };

  struct Settings {
    std::string Picture = "glow";
    float Duration = 1;          // seconds of one cycle (at least 0.01)
    bool Loop = true;
    bool PlayOnEnable = true;
    bool UseRealTime = false;    // keep running while game time is paused (popups)
    float Rate = 10;             // particles per second while emitting
    std::vector<Burst> Bursts;
    int MaxParticles = 100;
    float LifetimeMin = 1, LifetimeMax = 1;      // seconds
    float SpeedMin = 1, SpeedMax = 1;            // world units per second
    float SizeMin = 0.2f, SizeMax = 0.2f;        // world units across
    Color ColorMin = Color::White(), ColorMax = Color::White();  // start colour lies between
    float Direction = 90;        // degrees; 0 is +x, 90 is up
    float Spread = 360;          // width of the emission cone in degrees
    float Radius = 0;            // particles start inside a disc of this radius
    float RotationMin = 0, RotationMax = 0;      // start rotation, degrees
    float SpinMin = 0, SpinMax = 0;              // degrees per second
    Vector2 Gravity{0, 0};       // world units per second squared
    float Drag = 0;              // share of the speed lost per second
    Color StartTint = Color::White(), EndTint = Color::White();  // colour over lifetime
    float StartSizeScale = 1, EndSizeScale = 1;  // size over lifetime
    bool WorldSpace = false;     // particles stay where they were emitted when the emitter moves
    int SortingLayer = 0, SortingOrder = 0;
  };

  ParticleEmitter() = default;
  explicit ParticleEmitter(Settings settings) : _settings(std::move(settings)) {}
  // Copies the settings only; a copy starts with no particles.
  ParticleEmitter(const ParticleEmitter& other);

  const Settings& GetSettings() const { return _settings; }
  // Settings to change in place; new values apply to particles emitted afterwards.
  Settings& EditSettings() { return _settings; }

  // Starts a new cycle (bursts fire again); living particles carry on.
  void Play();
  // Stops emitting; with `clear` every living particle goes too.
  void Stop(bool clear = false);
  // Emits `count` particles now, playing or not (capped by MaxParticles).
  void Emit(int count);
  // Removes every living particle.
  void Clear();

  bool IsEmitting() const { return _emitting; }
  // Emitting or with particles still alive.
  bool IsAlive() const { return _emitting || _liveCount > 0; }
  int ActiveCount() const { return _liveCount; }
  // Particle nodes made so far (living and resting).
  int PoolSize() const { return static_cast<int>(_pool.size()); }
  // Restarts the emitter's generator (reproducible effects in tests).
  void Seed(uint64_t seed);

  void Awake() override;
  void OnEnable() override;
  void Update() override;

 private:
  struct Particle {
    NodeRef Ref;
    Node* Body = nullptr;
    Sprite* Look = nullptr;
    bool Alive = false;
    float Age = 0, Lifetime = 1;
    Vector2 Position, Velocity;
    float Size = 1, Rotation = 0, Spin = 0;
    Color StartColor;
  };

  static bool IsUsable(const Particle& particle);
  void Step(float dt);
  void EmitOne();
  void Simulate(float dt);
  void Show(Particle& particle);
  void Kill(Particle& particle);
  Node* Container();
  Particle* FreeSlot();
  float Next01();
  float Between(float a, float b) { return Lerp(a, b, Next01()); }

  Settings _settings;
  std::vector<Particle> _pool;
  NodeRef _container;
  int _liveCount = 0;
  bool _emitting = false;
  float _cycleTime = 0;
  float _rateCarry = 0;
  std::vector<bool> _burstFired;
  bool _seeded = false;
  uint64_t _state = 0;
};
