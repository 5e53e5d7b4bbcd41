#pragma once
// The first-time player's guide. For now it only records the triggers the game raises; the
// pointing hand and its steps join it later.
#include <vector>

#include "game/Helpers/Singleton.h"

class Tutorial : public Singleton<Tutorial> {
public:
    void SetTrigger(int trigger);

    // Every trigger raised so far, oldest first.
    const std::vector<int>& Triggers() const { return _triggers; }

private:
    std::vector<int> _triggers;
};
