#pragma once
// Holds its button's input while the progress just saved is still on its way to lasting storage
// (the browser's copy to IndexedDB), so the win screen's "Next" never moves on ahead of the win's
// save. The copy is given up after a few seconds when storage fails, so the hold always ends.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
}

class AwaitLastingCopy : public engine::Component {
public:
    void Start() override;
    void Update() override;

private:
    engine::Ref<engine::Button> _button;
};
