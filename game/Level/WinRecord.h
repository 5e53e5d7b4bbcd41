#pragma once
// What a won level earns, committed to the store the moment the win screen appears (so closing
// the game at the win screen loses nothing); the win screen's buttons only move on.
struct DailyDate;

class WinRecord {
public:
    // Called once per won level, as the win screen is shown. `stars` is what the win earned (1–3).
    static void Commit(int level, int stars);
    // The same for a won daily board of that day: the streak of days grows.
    static void CommitDaily(const DailyDate& day);
};
