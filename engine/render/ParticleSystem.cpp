/*
 * Runs particle effects on the CPU. Play, Stop and Pause change the state of one effect or of a
 * whole object tree, and LateUpdate or Simulate then drives Step, which moves the particles,
 * removes the expired ones, emits new ones and finishes the effect once nothing is left. Positions
 * and velocities are kept in the space named by _space, which is brought in line with the settings
 * before particles are moved or added. Random values come from a generator owned by each effect.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/core/World.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {
constexpr float kGravity = 9.81f;

// The list is built on first use, so it does not depend on the order in which static objects are
// initialized.
std::vector<ParticleSystem*>& Enabled()
{
    static std::vector<ParticleSystem*> systems;
    return systems;
}

// The effects of an active object and of its active children, depth-first.
template <class F> void VisitEffects(const GameObject& object, F& f)
{
    // An inactive object ends the walk here, together with everything below it.
    if (!object.ActiveInHierarchy()) {
        return;
    }
    for (const auto& c : object.Components()) {
        if (auto* ps = dynamic_cast<ParticleSystem*>(c.get()); ps && !ps->IsDestroyPending()) {
            f(ps);
        }
    }
    for (int i = 0; i < object.transform->ChildCount(); ++i) {
        VisitEffects(*object.transform->GetChild(i)->gameObject, f);
    }
}

// Calls `f` on `self` and, with `withChildren`, on every active effect below it; walks the tree
// in place, since an effect may be told to play every frame.
template <class F> void ForEachInTree(ParticleSystem* self, bool withChildren, F f)
{
    GameObject* object = self->gameObject;
    // Without an active object there is no tree to walk, but the effect that was asked still gets
    // the call.
    if (!withChildren || !object || !object->ActiveInHierarchy()) {
        f(self);
        return;
    }
    if (self->IsDestroyPending()) {
        f(self); // the walk leaves it out
    }
    VisitEffects(*object, f);
}
} // namespace

const std::vector<ParticleSystem*>& ParticleSystem::AllEnabled()
{
    return Enabled();
}

void ParticleSystem::Play(bool withChildren)
{
    ForEachInTree(this, withChildren, [&](ParticleSystem* ps) {
        // Resuming keeps the clock, the bursts already fired and any delay left. Only a stopped
        // effect is reset below, and particles still alive from its last run are kept.
        if (ps->_state == State::Paused) {
            ps->_state = State::Playing;
            return;
        }
        if (ps->_state == State::Playing) {
            return;
        }
        ps->_state = State::Playing;
        ps->_emitting = true;
        ps->ReserveForPlay();
        ps->_time = 0;
        ps->_nextBurst = 0;
        ps->_rateCarry = 0;
        ps->_delayLeft = std::max(ps->main.startDelay, 0.0f);
    });
}

// Estimates how many particles can be alive at once, so the list seldom has to grow while playing.
// With rate 10, lifetime 2 and a burst of 5 in a loop of 1 second, cycles is 3 and alive is 20 +
// 15 = 35, so 36 are reserved, unless maxParticles is lower.
void ParticleSystem::ReserveForPlay()
{
    if (!emission.enabled) {
        return;
    }
    const float life = std::max({main.startLifetime.min, main.startLifetime.max, 0.0f});
    float burst = 0;
    for (const ParticleBurst& b : emission.bursts) {
        burst += static_cast<float>(std::max(b.count, 0));
    }
    // A looping effect bursts again each cycle, and bursts of a cycle may still be alive.
    const float cycles = main.loop ? std::ceil(life / std::max(main.duration, 1e-3f)) + 1 : 1;
    const float alive = std::max(emission.rateOverTime, 0.0f) * life + burst * cycles;
    _particles.reserve(
        static_cast<size_t>(std::min(static_cast<float>(std::max(main.maxParticles, 0)), std::ceil(alive) + 1)));
}

void ParticleSystem::Stop(bool withChildren, ParticleSystemStopBehavior behavior)
{
    ForEachInTree(this, withChildren, [&](ParticleSystem* ps) {
        ps->_emitting = false;
        // An effect that is stopped but still has particles goes on, so a second call can clear
        // what the first one left to fade out.
        if (ps->_state == State::Stopped && ps->_particles.empty()) {
            return;
        }
        ps->_state = State::Stopped;
        if (behavior == ParticleSystemStopBehavior::StopEmittingAndClear) {
            ps->_particles.clear();
        }
    });
}

void ParticleSystem::Pause(bool withChildren)
{
    ForEachInTree(this, withChildren, [&](ParticleSystem* ps) {
        if (ps->_state == State::Playing) {
            ps->_state = State::Paused;
        }
    });
}

bool ParticleSystem::IsEmitting() const
{
    // Both are needed: a one-shot effect that has emitted everything stays in the Playing state
    // until its last particle dies.
    return _state == State::Playing && _emitting;
}

bool ParticleSystem::IsAlive() const
{
    return IsEmitting() || !_particles.empty();
}

// Works in any state. In a stopped effect the new particles still age and move, because LateUpdate
// keeps stepping while there are any.
void ParticleSystem::Emit(int count)
{
    if (!transform || count <= 0) {
        return;
    }
    Matrix4x4 toWorld = LocalToWorldMatrix(transform);
    MatchSimulationSpace(toWorld);
    for (int i = 0; i < count; ++i) {
        EmitOne(toWorld);
    }
}

void ParticleSystem::Simulate(float seconds)
{
    // Long spans go in small steps so gravity and bursts come out as in real frames.
    const float step = 1.0f / 60.0f;
    // A span of 0.04 seconds runs as two steps of 1/60 and one of about 0.0067. The small
    // threshold ignores what float subtraction leaves over.
    while (seconds > 1e-6f) {
        float dt = std::min(seconds, step);
        Step(dt);
        seconds -= dt;
    }
}

void ParticleSystem::OnEnable()
{
    auto& all = Enabled();
    // Inserting by instance id keeps the list in the same order however the effects were enabled.
    auto at = std::lower_bound(all.begin(), all.end(), this, [](const ParticleSystem* a, const ParticleSystem* b) {
        return a->InstanceId() < b->InstanceId();
    });
    all.insert(at, this);
    if (main.playOnAwake) {
        // Starts this effect alone, as child effects decide by their own playOnAwake when they are
        // enabled.
        Play(false);
    }
}

void ParticleSystem::OnDisable()
{
    auto& all = Enabled();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    _emitting = false;
    _state = State::Stopped;
    _particles.clear();
}

void ParticleSystem::LateUpdate()
{
    if (_state == State::Paused || (_state == State::Stopped && _particles.empty())) {
        return;
    }
    Step(main.useUnscaledTime ? engine::Time::unscaledDeltaTime : engine::Time::deltaTime);
}

void ParticleSystem::Step(float dt)
{
    if (_state == State::Paused || !transform || dt < 0) {
        return;
    }
    // Remembered before anything changes, so that the stop action runs when the effect runs out
    // and not again on later steps while it is idle.
    bool wasActive = _state == State::Playing || !_particles.empty();
    Matrix4x4 toWorld = LocalToWorldMatrix(transform);
    MatchSimulationSpace(toWorld);

    Vector3 gravity = Vector3::Down() * (kGravity * main.gravityModifier);
    if (_space == ParticleSystemSimulationSpace::Local) {
        // Local particles are later turned with the object, so gravity is turned the opposite way
        // here to keep pulling down in the world.
        gravity = transform->InverseTransformDirection(gravity);
    }
    for (Particle& p : _particles) {
        p.age += dt;
        // The velocity is updated first and the position uses the new value. Particles emitted
        // further down are not moved until the next step.
        p.velocity += gravity * dt;
        p.position += p.velocity * dt;
    }
    _particles.erase(
        std::remove_if(_particles.begin(), _particles.end(), [](const Particle& p) { return p.age >= p.lifetime; }),
        _particles.end());

    if (IsEmitting()) {
        float emitDt = dt;
        // A step may end the delay partway: with 0.01 left and a step of 0.016, emission gets the
        // remaining 0.006.
        if (_delayLeft > 0) {
            float used = std::min(_delayLeft, emitDt);
            _delayLeft -= used;
            emitDt -= used;
        }
        // The check for time 0 lets bursts set at the very start fire even when the delay used up
        // the whole step.
        if (_delayLeft <= 0 && (emitDt > 0 || _time == 0)) {
            std::vector<ParticleBurst>& bursts = _bursts;
            // Works on a sorted copy, because _nextBurst counts through the bursts in time order
            // and the loop below stops at the first one not yet due.
            bursts.assign(emission.bursts.begin(), emission.bursts.end());
            // Stable, in place: there are only a few bursts, and stable_sort takes a buffer.
            for (size_t i = 1; i < bursts.size(); ++i) {
                for (size_t j = i; j > 0 && bursts[j].time < bursts[j - 1].time; --j) {
                    std::swap(bursts[j], bursts[j - 1]);
                }
            }
            // The lower limit keeps a cycle from having no length, which would never use up the
            // remaining time.
            float duration = std::max(main.duration, 0.001f);
            float remaining = emitDt;
            // One pass per cycle crossed in this step (several only for long steps of short loops).
            for (int guard = 0; guard < 64; ++guard) {
                // A step that passes the end of a cycle is split there. With duration 1, time 0.9
                // and 0.3 remaining, this pass covers 0.1 and the next covers 0.2 from the start.
                float end = std::min(_time + remaining, duration);
                if (emission.enabled) {
                    while (_nextBurst < bursts.size() && bursts[_nextBurst].time <= end) {
                        for (int i = 0; i < bursts[_nextBurst].count; ++i) {
                            EmitOne(toWorld);
                        }
                        ++_nextBurst;
                    }
                    // Fractions of a particle carry over between steps. At rate 10 and steps of
                    // 0.016 each adds 0.16, so the seventh reaches 1.12, emits one and keeps 0.12.
                    _rateCarry += std::max(emission.rateOverTime, 0.0f) * (end - _time);
                    while (_rateCarry >= 1) {
                        EmitOne(toWorld);
                        _rateCarry -= 1;
                    }
                }
                remaining -= end - _time;
                _time = end;
                if (_time < duration) {
                    break;
                }
                if (!main.loop) {
                    // The state stays Playing so that the remaining particles live out their time
                    // before Finish runs.
                    _emitting = false;
                    break;
                }
                _time = 0;
                _nextBurst = 0;
                // When the step ends exactly with the cycle, bursts at time 0 of the new cycle
                // wait for the next step.
                if (remaining <= 0) {
                    break;
                }
            }
        }
    }
    if (wasActive && !IsAlive()) {
        Finish();
    }
}

void ParticleSystem::Finish()
{
    _state = State::Stopped;
    switch (main.stopAction) {
    case ParticleSystemStopAction::None:
        break;
    case ParticleSystemStopAction::Disable:
        gameObject->SetActive(false);
        break;
    case ParticleSystemStopAction::Destroy:
        engine::Destroy(gameObject);
        break;
    }
}

// _space tells where the stored particles are now, and main.simulationSpace where they should be.
// The other methods read _space, so it changes only together with the particles.
void ParticleSystem::MatchSimulationSpace(const Matrix4x4& toWorld)
{
    // Switching space keeps every live particle where it is in the world.
    if (_space == main.simulationSpace) {
        return;
    }
    bool toWorldSpace = main.simulationSpace == ParticleSystemSimulationSpace::World;
    Matrix4x4 m = toWorldSpace ? toWorld : toWorld.Inverse();
    for (Particle& p : _particles) {
        p.position = m.MultiplyPoint3x4(p.position);
        // Velocities are directions, so the translation must not be added to them.
        p.velocity = m.MultiplyVector(p.velocity);
    }
    _space = main.simulationSpace;
}

void ParticleSystem::EmitOne(const Matrix4x4& toWorld)
{
    // A full effect drops the new particle without a message, and no random numbers are used.
    if (static_cast<int>(_particles.size()) >= main.maxParticles) {
        return;
    }
    Vector3 direction, position;
    switch (shape.shapeType) {
    case ParticleSystemShapeType::Sphere:
    case ParticleSystemShapeType::Hemisphere:
        direction = RandomDirection();
        if (shape.shapeType == ParticleSystemShapeType::Hemisphere) {
            // Folding the lower half upwards keeps the directions evenly spread.
            direction.y = std::fabs(direction.y);
        }
        // Uniform in the volume: the radius goes with the cube root.
        position = direction * (shape.radius * std::cbrt(RandomRange(0.0f, 1.0f)));
        break;
    case ParticleSystemShapeType::Cone: {
        float cosMax = std::cos(std::clamp(shape.angle, 0.0f, 90.0f) * kDeg2Rad);
        // Picking the cosine evenly, rather than the angle, spreads directions evenly over the
        // cone around the y axis. An angle of 0 gives straight up, and 90 covers the whole upper
        // half.
        float cosTheta = RandomRange(cosMax, 1.0f);
        float sinTheta = std::sqrt(std::max(0.0f, 1 - cosTheta * cosTheta));
        float phi = RandomRange(0.0f, 2 * kPi);
        direction = {sinTheta * std::cos(phi), cosTheta, sinTheta * std::sin(phi)};
        // The square root makes the points uniform over the disc: a draw of 0.25 lands at half the
        // radius, which encloses a quarter of the area.
        float r = shape.radius * std::sqrt(RandomRange(0.0f, 1.0f));
        float a = RandomRange(0.0f, 2 * kPi);
        position = {r * std::cos(a), 0, r * std::sin(a)};
        break;
    }
    }
    Particle p;
    float speed = RandomRange(main.startSpeed);
    if (_space == ParticleSystemSimulationSpace::World) {
        p.position = toWorld.MultiplyPoint3x4(position);
        p.velocity = transform->TransformDirection(direction) * speed;
    } else {
        p.position = position;
        p.velocity = direction * speed;
    }
    // The lower limit keeps the division of age by lifetime valid in ColorOf and SizeOf.
    p.lifetime = std::max(RandomRange(main.startLifetime), 1e-4f);
    p.size = RandomRange(main.startSize);
    p.rotation = RandomRange(main.startRotation);
    p.color = Color::Lerp(main.startColor, main.startColor2, RandomRange(0.0f, 1.0f));
    _particles.push_back(p);
}

Color ParticleSystem::ColorOf(const Particle& p) const
{
    if (!colorOverLifetime.enabled) {
        return p.color;
    }
    // At age 1 of a lifetime of 4 the blend stands at 0.25. The result multiplies the particle's
    // own colour channel by channel, so white leaves it unchanged.
    Color k = Color::Lerp(colorOverLifetime.startColor, colorOverLifetime.endColor, Mathf::Clamp01(p.age / p.lifetime));
    return {p.color.r * k.r, p.color.g * k.g, p.color.b * k.b, p.color.a * k.a};
}

float ParticleSystem::SizeOf(const Particle& p) const
{
    if (!sizeOverLifetime.enabled) {
        return p.size;
    }
    return p.size *
           Mathf::Lerp(sizeOverLifetime.startSize, sizeOverLifetime.endSize, Mathf::Clamp01(p.age / p.lifetime));
}

Vector3 ParticleSystem::WorldPositionOf(const Particle& p) const
{
    if (_space == ParticleSystemSimulationSpace::World) {
        return p.position;
    }
    return LocalToWorldMatrix(transform).MultiplyPoint3x4(p.position);
}

Bounds ParticleSystem::WorldBounds() const
{
    if (_particles.empty()) {
        return Bounds{transform ? transform->Position() : Vector3{}, Vector3::Zero()};
    }
    Matrix4x4 toWorld = LocalToWorldMatrix(transform);
    bool local = _space == ParticleSystemSimulationSpace::Local;
    // Begins at the first particle so that the box does not take in the world origin, then grows
    // by a cube around each particle with its current size as the side.
    Bounds b{local ? toWorld.MultiplyPoint3x4(_particles[0].position) : _particles[0].position, Vector3::Zero()};
    for (const Particle& p : _particles) {
        Vector3 w = local ? toWorld.MultiplyPoint3x4(p.position) : p.position;
        float half = SizeOf(p) * 0.5f;
        b.Encapsulate(Bounds{w, Vector3::One() * (half * 2)});
    }
    return b;
}

uint32_t ParticleSystem::NextRandom()
{
    // Seeded on first use, with 0 meaning not seeded yet. The lowest bit is forced on because this
    // generator could never leave a state of 0.
    if (_random == 0) {
        uint64_t seed = randomSeed ? randomSeed : InstanceId() * 0x9E3779B97F4A7C15ull;
        _random = seed | 1;
    }
    // xorshift64*: small, fast and private, so effects never move the game's shared generator.
    _random ^= _random >> 12;
    _random ^= _random << 25;
    _random ^= _random >> 27;
    return static_cast<uint32_t>((_random * 0x2545F4914F6CDD1Dull) >> 32);
}

float ParticleSystem::RandomRange(float lo, float hi)
{
    // Both ends can be reached: the divisor rounds to 2 to the power 32 as a float, and so does
    // the largest draw, which gives exactly 1.
    float t = static_cast<float>(NextRandom()) / 4294967295.0f;
    return lo + (hi - lo) * t;
}

Vector3 ParticleSystem::RandomDirection()
{
    // An even height and an even angle around the z axis give directions spread evenly over the
    // sphere, with r as the radius of the circle at that height.
    float z = RandomRange(-1.0f, 1.0f);
    float a = RandomRange(0.0f, 2 * kPi);
    float r = std::sqrt(std::max(0.0f, 1 - z * z));
    return {r * std::cos(a), r * std::sin(a), z};
}

} // namespace engine
