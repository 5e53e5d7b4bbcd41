#include "game/Audio/GameSounds.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/Synth.h"
#include "engine/core/Log.h"

#include "game/Audio/SoundTable.h"

using engine::SynthNote;
using engine::Wave;
using Notes = std::vector<SynthNote>;

namespace {

// Frequency of a MIDI note number (69 is A4 at 440 Hz).
float Midi(int note)
{
    return 440.0f * std::pow(2.0f, (note - 69) / 12.0f);
}

SynthNote Tone(Wave wave, float start, float duration, float frequency, float volume, float endFrequency = 0,
               float attack = 0.005f, float release = 0.05f)
{
    SynthNote n;
    n.wave = wave;
    n.start = start;
    n.duration = duration;
    n.frequency = frequency;
    n.endFrequency = endFrequency;
    n.volume = volume;
    n.attack = attack;
    n.release = release;
    return n;
}

// A plucked, bell-like note: a sine that dies away over its length, an octave above it that dies
// sooner, and a little triangle for body.
void Pluck(Notes& notes, float start, float duration, float frequency, float volume)
{
    notes.push_back(Tone(Wave::Sine, start, duration, frequency, volume, 0, 0.004f, duration * 0.95f));
    notes.push_back(
        Tone(Wave::Sine, start, duration * 0.5f, frequency * 2, volume * 0.3f, 0, 0.003f, duration * 0.48f));
    notes.push_back(
        Tone(Wave::Triangle, start, duration * 0.7f, frequency, volume * 0.15f, 0, 0.004f, duration * 0.65f));
}

engine::SynthRecipe Music()
{
    // Two seconds a chord at 120 beats a minute: C, A minor, F, G, and back to C on the loop.
    const float beat = 0.5f;
    const int roots[4] = {48, 45, 41, 43};
    const int chords[4][3] = {{60, 64, 67}, {57, 60, 64}, {53, 57, 60}, {55, 59, 62}};
    const int melody[4][4] = {{76, 74, 72, 74}, {72, 71, 69, 72}, {69, 72, 77, 76}, {74, 71, 74, 79}};
    Notes notes;
    for (int bar = 0; bar < 4; ++bar) {
        float t0 = bar * 4 * beat;
        // Bass on beats one and three.
        for (int b : {0, 2}) {
            notes.push_back(
                Tone(Wave::Triangle, t0 + b * beat, beat * 1.8f, Midi(roots[bar]), 0.5f, 0, 0.01f, beat * 1.2f));
        }
        // A rolling arpeggio in eighths.
        const int pattern[8] = {0, 1, 2, 1, 0, 1, 2, 1};
        for (int e = 0; e < 8; ++e) {
            int note = chords[bar][pattern[e]] + (e >= 4 && pattern[e] == 0 ? 12 : 0);
            Pluck(notes, t0 + e * beat * 0.5f, beat * 0.9f, Midi(note), 0.16f);
        }
        // The tune in quarters, the last note of a bar held.
        for (int q = 0; q < 4; ++q) {
            float length = q == 3 ? beat * 0.95f : beat * 0.85f;
            notes.push_back(
                Tone(Wave::Sine, t0 + q * beat, length, Midi(melody[bar][q]), 0.22f, 0, 0.02f, length * 0.6f));
            notes.push_back(
                Tone(Wave::Triangle, t0 + q * beat, length, Midi(melody[bar][q]), 0.06f, 0, 0.02f, length * 0.6f));
        }
        // A soft kick on one and three, a tick on every off-beat.
        for (int b = 0; b < 4; ++b) {
            if (b % 2 == 0) {
                notes.push_back(Tone(Wave::Sine, t0 + b * beat, 0.16f, 130, 0.45f, 45, 0.002f, 0.12f));
            }
            notes.push_back(Tone(Wave::Noise, t0 + b * beat + beat * 0.5f, 0.035f, 1, 0.05f, 0, 0.001f, 0.03f));
        }
    }
    // Notes that would ring past the loop's end die away by it instead, so the loop joins up.
    for (SynthNote& n : notes) {
        float room = GameSounds::kMusicLength - n.start;
        if (n.duration > room) {
            n.duration = room;
            n.release = std::min(n.release, room);
        }
    }
    // Silence that pins the clip's length to the loop.
    notes.push_back(Tone(Wave::Sine, GameSounds::kMusicLength - 0.01f, 0.01f, 440, 0.0f));
    return {"", notes, 0.55f};
}

engine::SynthRecipe ButtonClick()
{
    Notes n{Tone(Wave::Sine, 0, 0.06f, 1400, 0.8f, 900, 0.001f, 0.05f),
            Tone(Wave::Triangle, 0, 0.03f, 2800, 0.2f, 0, 0.001f, 0.025f),
            Tone(Wave::Noise, 0, 0.012f, 1, 0.15f, 0, 0.001f, 0.01f)};
    return {"", n, 0.6f};
}

engine::SynthRecipe StageComplete()
{
    // A little fanfare: a rising C major arpeggio, then the chord rings out with a sparkle.
    Notes n;
    const int run[4] = {72, 76, 79, 84};
    for (int k = 0; k < 4; ++k) {
        Pluck(n, k * 0.11f, 0.35f, Midi(run[k]), 0.6f);
        n.push_back(Tone(Wave::Square, k * 0.11f, 0.1f, Midi(run[k]), 0.05f, 0, 0.005f, 0.05f));
    }
    for (int note : {72, 76, 79, 84}) {
        Pluck(n, 0.5f, 1.2f, Midi(note), 0.35f);
    }
    n.push_back(Tone(Wave::Triangle, 0.5f, 1.1f, Midi(48), 0.4f, 0, 0.01f, 0.9f));
    for (int k = 0; k < 5; ++k) {
        Pluck(n, 0.55f + k * 0.07f, 0.25f, Midi(96 + (k % 2 ? 4 : 7)), 0.1f);
    }
    return {"", n, 0.8f};
}

engine::SynthRecipe LevelUp()
{
    // Quick rising G major run ending on a bright double note.
    Notes n;
    const int run[4] = {67, 71, 74, 79};
    for (int k = 0; k < 4; ++k) {
        Pluck(n, k * 0.08f, 0.28f, Midi(run[k]), 0.5f);
    }
    Pluck(n, 0.34f, 0.5f, Midi(83), 0.45f);
    Pluck(n, 0.34f, 0.5f, Midi(86), 0.3f);
    return {"", n, 0.75f};
}

engine::SynthRecipe ShelfSlide()
{
    // A soft whoosh with the rattle of rollers under it.
    Notes n{Tone(Wave::Noise, 0, 0.42f, 1, 0.25f, 0, 0.12f, 0.25f),
            Tone(Wave::Sine, 0, 0.4f, 220, 0.35f, 330, 0.08f, 0.25f)};
    for (int k = 0; k < 6; ++k) {
        n.push_back(Tone(Wave::Triangle, 0.05f + k * 0.055f, 0.02f, 700 + 40 * k, 0.18f, 0, 0.001f, 0.015f));
    }
    return {"", n, 0.6f};
}

engine::SynthRecipe BoxDrop()
{
    // A cardboard thud: a falling low tone with a short noisy knock.
    Notes n{Tone(Wave::Sine, 0, 0.2f, 170, 1.0f, 60, 0.002f, 0.15f),
            Tone(Wave::Triangle, 0, 0.12f, 95, 0.4f, 55, 0.002f, 0.1f),
            Tone(Wave::Noise, 0, 0.045f, 1, 0.35f, 0, 0.001f, 0.04f)};
    return {"", n, 0.75f};
}

engine::SynthRecipe BoxMatch()
{
    // A short rising pop; it plays at every swap, so it stays light.
    Notes n{Tone(Wave::Sine, 0, 0.09f, 520, 0.8f, 880, 0.003f, 0.06f),
            Tone(Wave::Sine, 0.03f, 0.08f, 1320, 0.25f, 0, 0.003f, 0.07f)};
    return {"", n, 0.55f};
}

engine::SynthRecipe BoxPack()
{
    // The lid shuts (a soft thump), then a two-note chime says "done".
    Notes n{Tone(Wave::Sine, 0, 0.12f, 160, 0.7f, 80, 0.002f, 0.1f),
            Tone(Wave::Noise, 0, 0.03f, 1, 0.2f, 0, 0.001f, 0.025f)};
    Pluck(n, 0.08f, 0.35f, Midi(84), 0.55f);
    Pluck(n, 0.18f, 0.5f, Midi(91), 0.5f);
    return {"", n, 0.8f};
}

engine::SynthRecipe BoostFreeze()
{
    // Icy shimmer: high glassy notes falling over a soft hiss.
    Notes n{Tone(Wave::Noise, 0, 0.9f, 1, 0.06f, 0, 0.2f, 0.6f)};
    const int bells[6] = {100, 96, 93, 91, 88, 84};
    for (int k = 0; k < 6; ++k) {
        Pluck(n, k * 0.09f, 0.5f, Midi(bells[k]), 0.35f);
    }
    n.push_back(Tone(Wave::Sine, 0, 0.9f, 2400, 0.1f, 1200, 0.05f, 0.6f));
    return {"", n, 0.7f};
}

engine::SynthRecipe BoostBomb()
{
    // A lit fuse: sizzling noise with a crackle and a low warning tone.
    Notes n{Tone(Wave::Noise, 0, 0.6f, 1, 0.3f, 0, 0.02f, 0.2f),
            Tone(Wave::Square, 0, 0.18f, 330, 0.12f, 250, 0.005f, 0.08f),
            Tone(Wave::Square, 0.2f, 0.18f, 330, 0.1f, 250, 0.005f, 0.08f)};
    for (int k = 0; k < 8; ++k) {
        n.push_back(Tone(Wave::Noise, 0.03f + k * 0.07f, 0.012f, 1, 0.5f, 0, 0.001f, 0.01f));
    }
    return {"", n, 0.65f};
}

engine::SynthRecipe BoomExplosion()
{
    // A deep boom: a long noise burst over a falling sub tone.
    Notes n{Tone(Wave::Noise, 0, 0.9f, 1, 0.8f, 0, 0.003f, 0.8f),
            Tone(Wave::Sine, 0, 0.8f, 110, 1.0f, 32, 0.003f, 0.7f),
            Tone(Wave::Triangle, 0, 0.5f, 70, 0.5f, 30, 0.003f, 0.45f),
            Tone(Wave::Noise, 0.05f, 0.3f, 1, 0.3f, 0, 0.01f, 0.28f)};
    return {"", n, 0.9f};
}

engine::SynthRecipe BoxMiss()
{
    // A dull "nope": two short low buzzes, the second lower, over a soft knock.
    Notes n{Tone(Wave::Square, 0, 0.07f, 220, 0.18f, 200, 0.003f, 0.04f),
            Tone(Wave::Square, 0.09f, 0.09f, 165, 0.18f, 140, 0.003f, 0.06f),
            Tone(Wave::Sine, 0, 0.18f, 120, 0.5f, 80, 0.002f, 0.12f),
            Tone(Wave::Noise, 0, 0.03f, 1, 0.15f, 0, 0.001f, 0.025f)};
    return {"", n, 0.6f};
}

} // namespace

const std::vector<SoundRow>& SoundRows()
{
    static const std::vector<SoundRow> rows{
        {"musicClip", &GameClips::musicClip, Music},
        {"buttonClickClip", &GameClips::buttonClickClip, ButtonClick},
        {"stageComplete", &GameClips::stageComplete, StageComplete},
        {"levelUp", &GameClips::levelUp, LevelUp},
        {"shelfSlide", &GameClips::shelfSlide, ShelfSlide},
        {"boxDrop", &GameClips::boxDrop, BoxDrop},
        {"boxMatch", &GameClips::boxMatch, BoxMatch},
        {"boxPack", &GameClips::boxPack, BoxPack},
        {"boostFreeze", &GameClips::boostFreeze, BoostFreeze},
        {"boostBomb", &GameClips::boostBomb, BoostBomb},
        {"boomExplosion", &GameClips::boomExplosion, BoomExplosion},
        {"boxMiss", &GameClips::boxMiss, BoxMiss},
    };
    return rows;
}

const std::vector<std::string>& GameSounds::Names()
{
    static const std::vector<std::string> names = [] {
        std::vector<std::string> out;
        for (const SoundRow& row : SoundRows()) {
            out.push_back(row.name);
        }
        return out;
    }();
    return names;
}

std::optional<engine::SynthRecipe> GameSounds::Recipe(const std::string& name)
{
    for (const SoundRow& row : SoundRows()) {
        if (name == row.name) {
            engine::SynthRecipe recipe = row.recipe();
            recipe.name = row.name;
            return recipe;
        }
    }
    engine::Log::Error("Art: there is no sound named '" + name + "'");
    return std::nullopt;
}

engine::AudioClip GameSounds::Build(const std::string& name)
{
    std::optional<engine::SynthRecipe> recipe = Recipe(name);
    return recipe ? engine::Synth::Render(*recipe) : nullptr;
}
