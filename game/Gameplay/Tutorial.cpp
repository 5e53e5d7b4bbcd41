/*
 * Appends each raised trigger to a list, repeats included.
 */
#include "game/Gameplay/Tutorial.h"

void Tutorial::SetTrigger(int trigger)
{
    _triggers.push_back(trigger);
}
