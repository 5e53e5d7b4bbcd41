#pragma once
// Every key of the player's key-value store with the default read when it is missing; the boosts'
// keys are in their table. No other key is used anywhere in the game. Which writers flush is noted per key.
class StoreKeys {
public:
    // int; 1 while the tutorial is due. Written 0 by GameManager::SaveTutorial, with a flush.
    static constexpr const char* kTutorial = "tutorial";
    static constexpr int kTutorialDefault = 1;
    // int; the level to play, -1 for the tutorial. Raised by WinRecord::Commit as a win screen
    // appears (never lowered by a replayed level), and written by GameManager::Save; both flush.
    static constexpr const char* kCurrentLevel = "currentLevel";
    static constexpr int kCurrentLevelDefault = -1;
    // int; boost counts, one key per boost, named in its row of kBoostTypeRows (BoostTypes.h),
    // written by the boost's button after each use, without a flush.
    static constexpr int kBoostDefault = 1;
    // The most charges a boost holds; a stored count outside 0..kMaxBoostCount is read within it
    // with one line.
    static constexpr int kMaxBoostCount = 999;
    // text; a language code, "none" until the game manager first writes the device's, without
    // a flush. The settings panel writes each new choice, without a flush.
    static constexpr const char* kLanguage = "lang";
    static constexpr const char* kLanguageDefault = "none";
    // float; volumes written by the audio manager on each change, with a flush.
    static constexpr const char* kMusicVolume = "musicVolume";
    static constexpr const char* kEffectsVolume = "effectsVolume";
    static constexpr float kVolumeDefault = 0.5f; // volumes are 0..1; others are read within it, with one line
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

    // text "YYYY-MM-DD" and int: the last day the daily board was won, and the run of days won
    // in a row up to it (DailyStreak.h); raised by WinRecord::CommitDaily with the win, which flushes.
    static constexpr const char* kDailyLastWon = "dailyLastWon";
    static constexpr const char* kDailyStreak = "dailyStreak";
    // text "YYYY-MM-DD" and int: the day whose daily board the bot last checked, and the seed of
    // that day that passed (DailyBoard.h), so the check runs once a day. Written with a flush.
    static constexpr const char* kDailyCheckedDate = "dailyDate";
    static constexpr const char* kDailyCheckedSeed = "dailySeed";
    // int; 1 once the player finished the tutorial in a version with new-thing cards. Written by
    // GameManager::SaveTutorial, with its flush. It no longer decides who sees the cards: every
    // store does, older progress too, each card until its own key below is set.
    static constexpr const char* kNewThingCards = "newThingCards";
    // int; 1 once the card of that new thing was shown, one key per row of NewThings::All()
    // (NewThings.h), written by NewThingCards as the card is put away, with a flush.
    static constexpr const char* kSeenPrefix = "seen";
};
