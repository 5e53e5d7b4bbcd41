#pragma once
// The capture mode's own interface, added to every build of the "Game" scene once the mode is
// on: the level panel (hidden until Escape), the pointing hand and the Marketing component.
void EnableMarketingMode();
void DisableMarketingMode();
// The capture mode is on: the program goes straight to the game, where its keys work.
bool MarketingModeEnabled();
