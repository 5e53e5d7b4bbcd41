#pragma once
// Frames the level's board and the shelf for the screen at hand: once the board is built, the
// camera backs off and re-aims until the far row clears the interface at the top, the shelf
// clears the boost bar at the bottom and every column fits across. The camera comes as close
// as that allows, so small boards fill the screen as well as large ones. When the screen changes
// size (a window resized, a phone turned) the board is framed again for the new shape.
#include "engine/core/Component.h"

class BoardFraming : public engine::Component {
public:
    // Share of the screen height the far edge of the board may reach, and the near edge of the
    // shelf must stay above; share of the width kept free at each side.
    static constexpr float kTopLimit = 0.805f;
    static constexpr float kBottomLimit = 0.125f;
    static constexpr float kSideMargin = 0.03f;
    // In landscape: share of the height kept free above and below.
    static constexpr float kLandscapeEdge = 0.04f;
    // In landscape: the shelf's centre this far in front of the board's near edge.
    static constexpr float kLandscapeShelfGap = 1.35f;
    // The closest the camera comes, as a share of the scene's own distance.
    static constexpr float kNearestShare = 0.4f;

    // After the level controller has built the board, before anything reads the camera.
    int ExecutionOrder() const override { return -90; }
    void Start() override;
    void Update() override;

    // Frames a board of this size; true when a view was found that fits.
    bool Frame(int rows, int cols);

private:
    void FrameTheBoard();

    // The screen size the camera was last framed for.
    int _framedWidth = 0;
    int _framedHeight = 0;
};
