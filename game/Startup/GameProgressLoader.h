#pragma once
// Drives the loading screen's bar on a fixed two-second clock, whatever the real load does.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

#include "game/Startup/ProgressBar.h"

namespace engine {
class Text;
}

class GameProgressLoader : public engine::Component {
public:
    engine::Ref<ProgressBar> progressBar;
    engine::Ref<engine::Text> LoadingText;

    void Update() override;
    float GetProgress() const { return _progress; }

private:
    friend class Initializer;
    float _progress = 0;
};
