#pragma once
// Every key of the player's key-value store with the default read when it is missing; the boosts'
// keys are in their table. No other key is used anywhere in the game. Which writers flush is noted per key.
class StoreKeys {
public:
    // int; 1 while the tutorial is due. Written 0 by GameManager::SaveTutorial, with a flush.
    static constexpr const char* kTutorial = "tutorial";
    static constexpr int kTutorialDefault = 1;
    // int; the level to play, -1 for the tutorial. Written by GameManager::Save, with a flush.
    static constexpr const char* kCurrentLevel = "currentLevel";
    static constexpr int kCurrentLevelDefault = -1;
    // int; boost counts, one key per boost, named in its row of kBoostTypeRows (BoostTypes.h),
    // written by the boost's button after each use, without a flush.
    static constexpr int kBoostDefault = 1;
    // text; a language code, "none" until the game manager first writes the device's, without
    // a flush. The settings panel writes each new choice, without a flush.
    static constexpr const char* kLanguage = "lang";
    static constexpr const char* kLanguageDefault = "none";
    // float; volumes written by the audio manager on each change, with a flush.
    static constexpr const char* kMusicVolume = "musicVolume";
    static constexpr const char* kEffectsVolume = "effectsVolume";
    static constexpr float kVolumeDefault = 0.5f;
    // text; the play mode by name ("normal", "relaxed", "untimed"; PlayMode.h).
    static constexpr const char* kPlayMode = "playMode";
    static constexpr const char* kPlayModeDefault = "normal";
    // int 0 or 1, reduced motion; -1 (never chosen) follows the device's own wish. The settings
    // panel writes the play mode and these three on each change, with a flush.
    static constexpr const char* kReducedMotion = "reducedMotion";
    static constexpr int kReducedMotionDefault = -1;
    // int; the text size in percent: 100, 125 or 150.
    static constexpr const char* kTextSize = "textSize";
    static constexpr int kTextSizeDefault = 100;
    // int 0 or 1; a short vibration on each drop and pack, where the device can vibrate.
    static constexpr const char* kVibration = "vibration";
    static constexpr int kVibrationDefault = 1;
    // int 0–3 per level and play mode, the best stars won; named by Stars::BestKey (Stars.h) and
    // raised by WinRecord::Commit with the win, which flushes.
};
