#include "game/Hud/ParticleFollowPath.h"

#include "engine/core/GameObject.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/ParticleSystem.h"

#include "game/Hud/BezierCurve.h"

void ParticleFollowPath::Start()
{
    timeElapsed = 0;
    if (!particleSystem) {
        particleSystem = GetComponent<engine::ParticleSystem>();
    }
}

void ParticleFollowPath::Update()
{
    if (timeElapsed >= duration) {
        return;
    }
    timeElapsed += engine::Time::deltaTime;
    // Not clamped: the last step may pass the end of the curve by a fraction of a frame.
    float t = duration > 0 ? timeElapsed / duration : 1;
    engine::ParticleSystem* effect = particleSystem.Get();
    engine::Vector3 point;
    if (!effect || !bezierCurve || !bezierCurve->Evaluate(t, point)) {
        return;
    }
    effect->transform->SetPosition(point);
    effect->main.simulationSpace = engine::ParticleSystemSimulationSpace::World;
    effect->Play();
}
