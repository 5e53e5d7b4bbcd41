#pragma once
// Makes ahead, a little each frame behind the loading bar, what the "Game" scene's first build
// and first frame would otherwise make all at once: the catalogue, the meshes, materials and
// goal icons of the art, and (queued for the renderer) their copies on the GPU.
#include <cstddef>
#include <functional>
#include <vector>

class GamePreloader {
public:
    // Does steps for about `budgetSeconds` (at least one); false once nothing is left.
    bool Step(double budgetSeconds);
    bool Done() const { return _listed && _next >= _steps.size(); }

private:
    void List();

    // A step returns true once it is done; until then it is called again.
    std::vector<std::function<bool()>> _steps;
    size_t _next = 0;
    bool _listed = false;
};
