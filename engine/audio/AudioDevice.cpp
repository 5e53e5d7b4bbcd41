#include "engine/audio/AudioDevice.h"

#include <SDL.h>
#include <algorithm>
#include <dlfcn.h>
#include <mutex>

#include "engine/core/Log.h"
#include "engine/core/Platform.h"
#include "engine/core/Printable.h"
#include "engine/core/Time.h"

namespace engine {

namespace {
struct Voice {
    int id;
    AudioClip clip;
    float gain;
    bool loop;
    size_t position = 0;
    double startedAt = 0; // real seconds, for the silent device
};

struct DeviceState {
    // The real device mixes on its own thread; the lock guards the voice list only.
    std::mutex lock;
    std::vector<Voice> voices;
    std::vector<PlayedSound> played;
    SDL_AudioDeviceID device = 0;
    int nextId = 1;
};

DeviceState& State()
{
    static DeviceState state;
    return state;
}

void Callback(void*, Uint8* stream, int bytes)
{
    AudioDevice::Mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(sizeof(float)));
}

// The sound library's ALSA back end prints its own lines to standard error for every failed
// probe (eight of them on a machine without a sound card). It is loaded at run time, so its
// error hook is reached the same way; without the library there is nothing to silence.
extern "C" void QuietAlsa(const char*, int, const char*, int, const char*, ...)
{
}

void SilenceAlsa()
{
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    static bool done = false;
    if (done || platform::kBrowser) {
        return; // the browser's sound goes through Web Audio, and it has no libraries to load
    }
    done = true;
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_LOCAL);
    if (!alsa) {
        return;
    }
    if (auto set = reinterpret_cast<SetHandler>(dlsym(alsa, "snd_lib_error_set_handler"))) {
        set(QuietAlsa);
    }
    // The library stays loaded: the sound library opens the same one and keeps the hook.
}

bool SilentVoiceDone(const Voice& v)
{
    return !v.loop && Time::unscaledTime - v.startedAt >= v.clip->Length();
}
} // namespace

namespace {
// The player hears nothing, so this is said where the player looks (stderr), not only in the log.
void NoOutput(const char* reason)
{
    Log::Error("No audio device (" + Printable(reason ? reason : "", kPrintableLength * 2) +
               "); the game plays without sound");
}
} // namespace

bool AudioDevice::OpenSystemOutput()
{
    DeviceState& s = State();
    if (s.device) {
        return true;
    }
    SilenceAlsa();
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        NoOutput(SDL_GetError());
        return false;
    }
    SDL_AudioSpec want{};
    want.freq = 44100;
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = 1024;
    want.callback = Callback;
    SDL_AudioSpec have{};
    s.device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (!s.device) {
        NoOutput(SDL_GetError());
        return false;
    }
    SDL_PauseAudioDevice(s.device, 0);
    return true;
}

void AudioDevice::Close()
{
    DeviceState& s = State();
    if (s.device) {
        SDL_CloseAudioDevice(s.device);
        s.device = 0;
    }
    std::lock_guard<std::mutex> g(s.lock);
    s.voices.clear();
}

bool AudioDevice::HasOutput()
{
    return State().device != 0;
}

int AudioDevice::StartVoice(const AudioClip& clip, float gain, bool loop)
{
    if (!clip || clip->samples.empty()) {
        return 0;
    }
    DeviceState& s = State();
    std::lock_guard<std::mutex> g(s.lock);
    // Finished voices of the silent device go here, where the list is touched anyway.
    if (!s.device) {
        std::erase_if(s.voices, SilentVoiceDone);
    }
    int id = s.nextId++;
    s.voices.push_back({id, clip, gain, loop, 0, Time::unscaledTime});
    return id;
}

void AudioDevice::StopVoice(int id)
{
    if (!id) {
        return;
    }
    DeviceState& s = State();
    std::lock_guard<std::mutex> g(s.lock);
    std::erase_if(s.voices, [id](const Voice& v) { return v.id == id; });
}

void AudioDevice::StopAllVoices()
{
    DeviceState& s = State();
    std::lock_guard<std::mutex> g(s.lock);
    s.voices.clear();
}

void AudioDevice::SetVoiceGain(int id, float gain)
{
    DeviceState& s = State();
    std::lock_guard<std::mutex> g(s.lock);
    for (auto& v : s.voices) {
        if (v.id == id) {
            v.gain = gain;
        }
    }
}

bool AudioDevice::IsVoicePlaying(int id)
{
    if (!id) {
        return false;
    }
    DeviceState& s = State();
    std::lock_guard<std::mutex> g(s.lock);
    for (auto& v : s.voices) {
        if (v.id == id) {
            return s.device ? true : !SilentVoiceDone(v);
        }
    }
    return false;
}

void AudioDevice::Record(const PlayedSound& sound)
{
    State().played.push_back(sound);
}
const std::vector<PlayedSound>& AudioDevice::Played()
{
    return State().played;
}
void AudioDevice::ClearPlayed()
{
    State().played.clear();
}

void AudioDevice::Mix(float* out, int frames)
{
    std::fill(out, out + frames, 0.0f);
    DeviceState& s = State();
    std::lock_guard<std::mutex> g(s.lock);
    for (auto& v : s.voices) {
        const auto& samples = v.clip->samples;
        for (int i = 0; i < frames; ++i) {
            if (v.position >= samples.size()) {
                if (!v.loop) {
                    break;
                }
                v.position = 0;
            }
            out[i] += samples[v.position++] * v.gain;
        }
    }
    std::erase_if(s.voices, [](const Voice& v) { return !v.loop && v.position >= v.clip->samples.size(); });
    for (int i = 0; i < frames; ++i) {
        // A soft clip keeps overlapping effects from cracking.
        float x = out[i];
        out[i] = x / (1.0f + std::abs(x) * 0.3f);
    }
}

} // namespace engine
