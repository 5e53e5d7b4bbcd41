#pragma once
// The clips the audio manager plays, one field per sound of the sound table (SoundTable.h), and
// nothing else: ArtSoundsTest checks that every field has its row.
#include "engine/audio/AudioClip.h"

struct GameClips {
    engine::AudioClip musicClip;
    engine::AudioClip buttonClickClip;
    engine::AudioClip stageComplete;
    engine::AudioClip levelUp;
    engine::AudioClip shelfSlide;
    engine::AudioClip boxDrop;
    engine::AudioClip boxMatch;
    engine::AudioClip boxPack;
    engine::AudioClip boostFreeze;
    engine::AudioClip boostBomb;
    engine::AudioClip boomExplosion;
    // A box dropped where it cannot stand, on its way back to the shelf.
    engine::AudioClip boxMiss;
};
