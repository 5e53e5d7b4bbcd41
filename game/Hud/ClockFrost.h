#pragma once
// The clock while a freeze holds it: its panel frosted, a snowflake for its icon, its time in ice
// blue and, under it, the seconds of freeze left; all as before once the freeze is over.
class UIManager;

class ClockFrost {
public:
    static constexpr const char* kFrostPanel = "#A9DCF7";
    static constexpr const char* kPlainPanel = "#2B2F44";
    static constexpr const char* kFrostText = "#1B4F72";

    // Called every frame by the HUD.
    static void Follow(UIManager& ui);
};
