#pragma once
// The player's settings that change how the game plays and looks: the play mode, reduced motion,
// the text size and vibration. Each reads the store (its default when missing or out of range)
// and is written there with a flush by the settings panel; every change takes effect at once.
#include <array>

#include "game/Level/PlayMode.h"

class PlayerSettings {
public:
    static constexpr std::array<int, 3> kTextSizes{100, 125, 150};
    // With reduced motion, hops and slides take this share of their time and height, and
    // effects this share of their particles.
    static constexpr float kReducedMotionShare = 0.5f;
    // Milliseconds of the vibration on a drop and on a pack.
    static constexpr int kDropVibration = 20;
    static constexpr int kPackVibration = 45;

    PlayerSettings() = delete;

    static PlayMode Mode();
    // Also hands the mode to the level being played.
    static void SetMode(PlayMode mode);

    // The stored choice, or the device's wish while the player has made none.
    static bool ReducedMotion();
    static void SetReducedMotion(bool on);
    // 1, or kReducedMotionShare with reduced motion: the factor on motion's times and distances.
    static float MotionShare();
    // A count of particles as reduced motion wants it (never below 1 for a count above 0).
    static int Particles(int count);

    // 100, 125 or 150; any other stored number reads as 100.
    static int TextSize();
    // Sizes other than kTextSizes are refused with a log line.
    static void SetTextSize(int percent);
    // The next size of kTextSizes after the current one, wrapping.
    static int NextTextSize();

    // The player's choice, whether or not this device can vibrate.
    static bool Vibration();
    static void SetVibration(bool on);
    static bool CanVibrate();
    // A short vibration when the player wants one and the device has it.
    static void Vibrate(int milliseconds);

    // Puts the stored text size into effect (the game scene calls it as it is built).
    static void Apply();
};
