#include "game/Board/BoardFraming.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <tuple>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

#include "game/Art/BoxArt.h"
#include "game/Art/ShelfArt.h"
#include "game/Board/BoardTemplates.h"
#include "game/Board/Grid.h"
#include "game/Game/GameScene.h"
#include "game/Hud/HudLayout.h"
#include "game/Shelf/Shelf.h"

using namespace engine;

void BoardFraming::Start()
{
    FrameTheBoard();
}

void BoardFraming::Update()
{
    if (Screen::width != _framedWidth || Screen::height != _framedHeight) {
        FrameTheBoard();
    }
}

void BoardFraming::FrameTheBoard()
{
    _framedWidth = Screen::width;
    _framedHeight = Screen::height;
    if (Screen::width <= 0 || Screen::height <= 0) {
        return;
    }
    if (Grid* grid = Grid::Instance()) {
        Frame(grid->numOfRows, grid->numOfCols);
    }
}

namespace {

using Layout = GameSceneLayout;

// Everything the search below depends on, and what it found: a restart, or the next level on a
// board of the same size, frames the board again without searching (tens of milliseconds on a
// slow machine, inside the level's first frame).
struct FramingKey {
    int rows, cols, width, height;
    bool landscape;
    float sideShare, fieldOfView, orthographicSize, nearClip, farClip;
    bool orthographic;
    Rect pixelRect;

    auto Tied() const
    {
        return std::tie(rows, cols, width, height, landscape, sideShare, fieldOfView, orthographicSize, nearClip,
                        farClip, orthographic, pixelRect.x, pixelRect.y, pixelRect.width, pixelRect.height);
    }
    bool operator<(const FramingKey& o) const { return Tied() < o.Tied(); }
};
struct FramingFound {
    bool fits;
    float distance, targetZ;
};
std::map<FramingKey, FramingFound>& FoundFramings()
{
    static std::map<FramingKey, FramingFound> found;
    return found;
}

FramingKey KeyFor(const Camera& camera, int rows, int cols)
{
    return {rows,
            cols,
            Screen::width,
            Screen::height,
            HudLayout::IsLandscape(),
            HudLayout::IsLandscape() ? HudLayout::SideColumnShare() : 0.0f,
            camera.fieldOfView,
            camera.orthographicSize,
            camera.nearClipPlane,
            camera.farClipPlane,
            camera.orthographic,
            camera.pixelRect};
}

// The shares of the screen the board's outline must stay inside.
struct ScreenLimits {
    float top;
    float bottom;
    float left;
    float right;
};

// Brings the shelf up to the board's near edge, so a short board does not leave a gap the camera
// must span; returns where the shelf now stands.
float PlaceShelf(float nearZ)
{
    float shelfZ = std::min(Layout::kShelfPosition.z, nearZ + Layout::kShelfGap);
    if (HudLayout::IsLandscape()) {
        // The shelf comes up under the board, so the two share the screen's height without a gap.
        shelfZ = nearZ + BoardFraming::kLandscapeShelfGap;
    }
    if (Shelf* shelf = Shelf::Instance()) {
        Vector3 at = shelf->transform->Position();
        shelf->transform->SetPosition(Vector3(at.x, at.y, shelfZ));
    }
    return shelfZ;
}

// The outline that must show: the board's far corners (with the crates on them), its near
// corners, and the shelf's front corners.
std::array<Vector3, 6> Outline(int rows, int cols, float shelfZ)
{
    const float spacing = BoardTemplates::kSlotSpacing;
    const float halfWidth = cols * spacing / 2;
    // A box of goods with its lid standing open behind it.
    const float crateTop = BoxArt::kHeight + BoxArt::kFlapThickness;
    const float farZ = -rows * spacing / 2;
    const float nearZ = rows * spacing / 2;
    const float shelfHalf = 1.5f * Layout::kShelfPlaceSpacing + 0.1f;
    const float shelfFront = shelfZ + ShelfArt::kDepth / 2 + 0.02f;
    // The shelf's front trim hangs this far below its top.
    constexpr float kShelfTrim = 0.19f;
    return {{{-halfWidth, crateTop, farZ},
             {halfWidth, crateTop, farZ},
             {-halfWidth, 0, nearZ},
             {halfWidth, 0, nearZ},
             {-shelfHalf, -kShelfTrim, shelfFront},
             {shelfHalf, -kShelfTrim, shelfFront}}};
}

ScreenLimits LimitsForScreen()
{
    if (HudLayout::IsLandscape()) {
        // In landscape the HUD stands at the sides: the board takes the height between its columns.
        const float side = HudLayout::SideColumnShare() + BoardFraming::kSideMargin;
        return {1 - BoardFraming::kLandscapeEdge, BoardFraming::kLandscapeEdge, side, side};
    }
    return {BoardFraming::kTopLimit, BoardFraming::kBottomLimit, BoardFraming::kSideMargin, BoardFraming::kSideMargin};
}

// How far inside the limits the outline stays as the camera sees it (negative: it crosses one).
float Margin(const Camera& camera, const std::array<Vector3, 6>& outline, const ScreenLimits& limits)
{
    const float w = static_cast<float>(Screen::width), h = static_cast<float>(Screen::height);
    float worst = 1e9f;
    for (Vector3 c : outline) {
        Vector3 s = camera.WorldToScreenPoint(c);
        if (s.z <= 0) {
            return -1e9f;
        }
        worst = std::min(
            {worst, limits.top - s.y / h, s.y / h - limits.bottom, s.x / w - limits.left, 1 - limits.right - s.x / w});
    }
    return worst;
}

// The camera at this distance back along its pitch, looking at the board's middle line at targetZ.
void Aim(Transform& camera, float distance, float targetZ)
{
    const float pitch = Layout::kCameraPitch * kDeg2Rad;
    const Vector3 back{0, std::sin(pitch), std::cos(pitch)};
    Vector3 target{Layout::kCameraTarget.x, Layout::kCameraTarget.y, targetZ};
    Vector3 position = target + back * distance;
    camera.SetPositionAndRotation(position, Quaternion::LookRotation(target - position));
}

// From close in outwards: the first distance at which the outline fits is the one that shows
// the goods largest. At each distance aim where the outline has the most room.
FramingFound Search(Camera& camera, const std::array<Vector3, 6>& outline, const ScreenLimits& limits)
{
    for (float distance = Layout::kCameraDistance * BoardFraming::kNearestShare;
         distance <= Layout::kCameraDistance * 10.0f; distance += 0.1f) {
        float bestZ = 0, best = -1e9f;
        for (float z = Layout::kCameraTarget.z - 2.5f; z <= Layout::kCameraTarget.z + 1.5f; z += 0.05f) {
            Aim(*camera.transform, distance, z);
            if (float m = Margin(camera, outline, limits); m > best) {
                best = m;
                bestZ = z;
            }
        }
        if (best >= 0) {
            return {true, distance, bestZ};
        }
    }
    return {false, Layout::kCameraDistance, Layout::kCameraTarget.z};
}

} // namespace

bool BoardFraming::Frame(int rows, int cols)
{
    auto* camera = gameObject->GetComponent<Camera>();
    if (!camera || rows <= 0 || cols <= 0) {
        return false;
    }
    const float shelfZ = PlaceShelf(rows * BoardTemplates::kSlotSpacing / 2);
    // A camera under a parent depends on more than the key holds: it searches every time.
    const bool keyed = transform->Parent() == nullptr;
    const FramingKey key = KeyFor(*camera, rows, cols);
    if (keyed) {
        if (auto it = FoundFramings().find(key); it != FoundFramings().end()) {
            Aim(*transform, it->second.distance, it->second.targetZ);
            return it->second.fits;
        }
    }
    const FramingFound found = Search(*camera, Outline(rows, cols, shelfZ), LimitsForScreen());
    if (keyed) {
        FoundFramings()[key] = found;
    }
    Aim(*transform, found.distance, found.targetZ);
    return found.fits;
}
