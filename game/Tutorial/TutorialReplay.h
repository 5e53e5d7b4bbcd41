#pragma once
// Playing the tutorial again from the pause panel. The player's stored progress is left as it is:
// the replay lives in the game manager's memory only, and its win goes on at the stored level.
class TutorialReplay {
public:
    static void Start();
    // The level a won tutorial goes on to: the stored one, or level 1 for a first-time player.
    static int NextLevel();
};
