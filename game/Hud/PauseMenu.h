#pragma once
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class GameObject;
}
class DragAndDrop;

// The pause button and the pause screen. Pausing stops time and input; resuming gives back the
// timer hold and the dragging state that stood before the pause, so pausing during a goal panel
// sequence or a bomb's aiming does not start the stage early or free the shelf.
class PauseMenu : public engine::Component {
public:
    engine::Ref<engine::GameObject> pauseScreen;

    // Does nothing while the pause screen, the win screen or the loss screen shows.
    void Open();
    void Resume();
    void Restart();
    bool IsOpen() const;

private:
    bool _timerHeld = false;
    std::vector<std::pair<engine::Ref<DragAndDrop>, bool>> _dragging;
};
