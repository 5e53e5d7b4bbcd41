#pragma once
// An engine subsystem that takes part in the frame (physics, input, rendering...).
namespace engine {

class System {
public:
    virtual ~System() = default;
    // After the components' FixedUpdate of each physics step.
    virtual void FixedStep(float /*dt*/) {}
    // Once a frame, before Start and Update: pointer and UI events.
    virtual void Input() {}
    // After LateUpdate: draw (nothing when headless).
    virtual void Render() {}
    // After a scene's objects were unloaded, before the next scene is built.
    virtual void SceneUnloaded() {}
};

} // namespace engine
