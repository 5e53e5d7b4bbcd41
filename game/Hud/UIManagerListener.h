#pragma once
// Hears each thing the in-game interface is told, one line per call ("SetLevel 3",
// "UpdateBar 0 0.5", "EndGame lost"): a test follows a level through it without reading widgets.
#include <string>

class UIManager;

class UIManagerListener {
public:
    virtual ~UIManagerListener() = default;
    virtual void Told(UIManager& ui, const std::string& line) = 0;
};
