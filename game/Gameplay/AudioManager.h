#pragma once
// Plays the game's sound effects. For now it only keeps the clips and remembers what was played,
// so headless runs and tests can see the sounds; the audio back end joins it later.
#include <string>
#include <vector>

#include "game/Helpers/Singleton.h"

class AudioManager : public Singleton<AudioManager> {
public:
    // A clip is named by its sound; the name is what the audio back end will look up.
    using Clip = std::string;

    float musicVolume = 1;
    float effectsVolume = 1;

    Clip musicClip = "musicClip";
    Clip buttonClickClip = "buttonClickClip";
    Clip stageComplete = "stageComplete";
    Clip levelUp = "levelUp";
    Clip shelfSlide = "shelfSlide";
    Clip boxDrop = "boxDrop";
    Clip boxMatch = "boxMatch";
    Clip boxPack = "boxPack";
    Clip boostFreeze = "boostFreeze";
    Clip boostBomb = "boostBomb";
    Clip boomExplosion = "boomExplosion";

    void PlayEffect(const Clip& clip);

    // Every effect played so far, oldest first.
    const std::vector<Clip>& PlayedEffects() const { return _played; }
    int CountPlayed(const Clip& clip) const;
    void ClearPlayed() { _played.clear(); }

private:
    std::vector<Clip> _played;
};
