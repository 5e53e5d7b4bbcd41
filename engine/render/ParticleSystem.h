#pragma once
// A particle effect: bursts and a steady rate of particles with a start speed, size, colour and
// lifetime, pulled by gravity, fading and shrinking over their life. Particles live in the
// object's space or, with the world simulation space, stay where they were emitted while the
// object moves. Simulation is part of the frame (LateUpdate), so it runs headless as well; the
// render pass draws the particles as camera-facing quads or as copies of a mesh.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Bounds.h"
#include "engine/render/Material.h"
#include "engine/render/Matrix4x4.h"
#include "engine/render/Mesh.h"

namespace engine {

enum class ParticleSystemSimulationSpace { Local, World };
enum class ParticleSystemShapeType { Sphere, Hemisphere, Cone };
enum class ParticleSystemStopBehavior { StopEmitting, StopEmittingAndClear };
// What happens to the object once the effect has finished and its last particle has died.
enum class ParticleSystemStopAction { None, Disable, Destroy };

// A value drawn uniformly from [min, max] for each particle.
struct ParticleRange {
    float min = 0, max = 0;
    constexpr ParticleRange() = default;
    constexpr ParticleRange(float value) : min(value), max(value) {}
    constexpr ParticleRange(float lo, float hi) : min(lo), max(hi) {}
};

struct ParticleBurst {
    float time = 0; // seconds into each cycle
    int count = 10;
};

class ParticleSystem : public Component {
public:
    struct MainModule {
        float duration = 1;
        bool loop = false;
        bool playOnAwake = true; // plays whenever the component becomes enabled
        float startDelay = 0;
        ParticleRange startLifetime{1};
        ParticleRange startSpeed{3};
        ParticleRange startSize{0.2f};
        ParticleRange startRotation{0}; // degrees about the view axis
        // Each particle's colour is picked between these two.
        Color startColor = Color::White();
        Color startColor2 = Color::White();
        float gravityModifier = 0; // times 9.81 m/s² downwards
        ParticleSystemSimulationSpace simulationSpace = ParticleSystemSimulationSpace::Local;
        int maxParticles = 1000;
        bool useUnscaledTime = false;
        ParticleSystemStopAction stopAction = ParticleSystemStopAction::None;
    } main;

    struct EmissionModule {
        bool enabled = true;
        float rateOverTime = 10; // particles per second while emitting
        std::vector<ParticleBurst> bursts;
    } emission;

    struct ShapeModule {
        ParticleSystemShapeType shapeType = ParticleSystemShapeType::Sphere;
        float radius = 0.5f;
        float angle = 25; // cone half-angle in degrees; the cone opens along the object's up axis
    } shape;

    struct ColorOverLifetimeModule {
        bool enabled = false;
        // Multiplies the start colour, from birth to death.
        Color startColor = Color::White();
        Color endColor = Color::Clear();
    } colorOverLifetime;

    struct SizeOverLifetimeModule {
        bool enabled = false;
        float startSize = 1; // multiplies the start size
        float endSize = 0;
    } sizeOverLifetime;

    // How particles look: the material, and a mesh to copy (null: a camera-facing quad).
    std::shared_ptr<Material> material;
    std::shared_ptr<Mesh> mesh;
    // 0 derives a seed from the object; either way runs repeat exactly.
    uint32_t randomSeed = 0;

    struct Particle {
        Vector3 position; // in the simulation space
        Vector3 velocity;
        float age = 0;
        float lifetime = 1;
        float size = 1;
        float rotation = 0;
        Color color;
    };

    // Starts (or restarts after a stop) emitting; a paused effect resumes.
    void Play(bool withChildren = true);
    void Stop(bool withChildren = true, ParticleSystemStopBehavior behavior = ParticleSystemStopBehavior::StopEmitting);
    void Pause(bool withChildren = true);
    // Emits particles at once, playing or not.
    void Emit(int count);
    // Advances the effect by `seconds` as if that much time had passed (tools and tests).
    void Simulate(float seconds);

    bool IsPlaying() const { return _state == State::Playing; }
    bool IsPaused() const { return _state == State::Paused; }
    bool IsStopped() const { return _state == State::Stopped; }
    // Still emitting, or particles still alive.
    bool IsAlive() const;
    bool IsEmitting() const;
    // Seconds into the current cycle.
    float Time() const { return _time; }
    int ParticleCount() const { return static_cast<int>(_particles.size()); }
    const std::vector<Particle>& Particles() const { return _particles; }

    // A particle's current colour, size and world position.
    Color ColorOf(const Particle& p) const;
    float SizeOf(const Particle& p) const;
    Vector3 WorldPositionOf(const Particle& p) const;
    // The box around every live particle in the world (empty at the object without particles).
    Bounds WorldBounds() const;

    // Enabled effects on active objects, in creation order.
    static const std::vector<ParticleSystem*>& AllEnabled();

    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    enum class State { Stopped, Playing, Paused };
    // Room for as many particles as the effect has alive at most, so its list grows when it
    // starts and not frame by frame while it plays.
    void ReserveForPlay();
    void Step(float dt);
    void EmitOne(const Matrix4x4& toWorld);
    void MatchSimulationSpace(const Matrix4x4& toWorld);
    void Finish();
    uint32_t NextRandom();
    float RandomRange(float lo, float hi);
    float RandomRange(ParticleRange r) { return RandomRange(r.min, r.max); }
    Vector3 RandomDirection();

    std::vector<Particle> _particles;
    State _state = State::Stopped;
    bool _emitting = false;
    float _time = 0;
    float _delayLeft = 0;
    float _rateCarry = 0;
    size_t _nextBurst = 0;
    // The bursts in order of time, kept between steps so an emitting step allocates nothing.
    std::vector<ParticleBurst> _bursts;
    uint64_t _random = 0;
    ParticleSystemSimulationSpace _space = ParticleSystemSimulationSpace::Local;
};

} // namespace engine
