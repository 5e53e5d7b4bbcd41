/*
 * Starts one endless linear tween on the object's transform, after negating the stored rotation
 * itself when inverse is set.
 */
#include "game/Art/Rotate.h"

#include "engine/core/Transform.h"
#include "engine/timing/Tween.h"

using namespace engine;

void Rotate::Start()
{
    if (inverse) {
        rotation = -rotation;
    }
    Tween::Rotate(transform, rotation, speed, RotateMode::FastBeyond360)
        .SetLoops(-1, LoopType::Restart)
        .SetEase(Ease::Linear)
        .SetIgnoreTimeScale(unscaledTime);
}
