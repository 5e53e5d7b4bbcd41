#pragma once
// Root of a screen-space interface: its rectangle covers the screen, so world positions of the
// elements below it are screen pixels (bottom-left origin). Canvases with a higher sorting order
// draw, and catch the pointer, above lower ones.
#include <vector>

#include "engine/core/Component.h"

namespace engine {

class Graphic;
class RectTransform;

class Canvas : public Component {
public:
    int sortingOrder = 0;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

    // Scale from canvas units to pixels (set by a CanvasScaler; 1 without one).
    float ScaleFactor() const { return _scaleFactor; }
    // Fits the canvas to the screen and its scaler again; cheap when nothing changed.
    void Refresh();

    // Enabled graphics on active objects, in drawing order (later ones on top).
    std::vector<Graphic*> Graphics() const;
    // The same into a list that keeps its storage (the renderer's, every frame).
    void Graphics(std::vector<Graphic*>& out) const;
    // The canvases that are enabled, lowest sorting order first.
    static std::vector<Canvas*> All();
    static void All(std::vector<Canvas*>& out);

private:
    float _scaleFactor = 1;
    int _width = -1, _height = -1;
};

} // namespace engine
