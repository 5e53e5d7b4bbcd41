#pragma once
// The sound output: mixes every playing voice. Headless (the default) it is silent but keeps a
// record of what was played, which tests and scripted runs read; the window opens the real device.
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace engine {

struct PlayedSound {
    std::string clip;
    float volume = 1;      // the source's volume at the time
    float volumeScale = 1; // the one-shot's scale (1 for a source's own clip)
    bool loop = false;
    bool muted = false;
};

class AudioDevice {
public:
    // Opens the system's audio output; false (one debug line) when there is none, then silent.
    static bool OpenSystemOutput();
    static void Close();
    static bool HasOutput();

    // A voice: one playing clip. Returns its id (0 when nothing plays).
    static int StartVoice(const AudioClip& clip, float gain, bool loop);
    static void StopVoice(int id);
    static void SetVoiceGain(int id, float gain);
    static bool IsVoicePlaying(int id);
    // Stops every voice; the device stays open.
    static void StopAllVoices();

    static void Record(const PlayedSound& sound);
    static const std::vector<PlayedSound>& Played();
    static void ClearPlayed();

    // Mixes `frames` mono samples of the playing voices into `out` (the back end's callback).
    static void Mix(float* out, int frames);
};

} // namespace engine
