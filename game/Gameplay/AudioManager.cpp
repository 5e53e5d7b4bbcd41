/*
 * Logs each played clip by name, repeats included, and counts by scanning that log.
 */
#include "game/Gameplay/AudioManager.h"

#include <algorithm>

void AudioManager::PlayEffect(const Clip& clip)
{
    _played.push_back(clip);
}

int AudioManager::CountPlayed(const Clip& clip) const
{
    return static_cast<int>(std::count(_played.begin(), _played.end(), clip));
}
