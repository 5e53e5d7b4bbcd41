#include "game/Scenes/BoardFraming.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"

#include "game/Art/BoxArt.h"
#include "game/Art/ShelfArt.h"
#include "game/Gameplay/Grid.h"
#include "game/Gameplay/Shelf.h"
#include "game/Scenes/BoardTemplates.h"
#include "game/Scenes/GameScene.h"
#include "game/Scenes/HudLayout.h"

using namespace engine;

namespace {

// The search below tries a few thousand camera placements. Its answer depends only on what the
// key holds, so a restart, the next level of the same size, the bot and the benches reuse it.
struct FramingKey {
    int rows, cols, width, height;
    bool landscape;
    float sideShare, fieldOfView, nearClip, farClip;
    bool orthographic;
    float orthographicSize;
    Rect pixelRect;
    bool operator==(const FramingKey&) const = default;
};

struct FramingAnswer {
    FramingKey key;
    float distance, targetZ;
    bool fits;
};

std::vector<FramingAnswer>& FramingAnswers()
{
    static std::vector<FramingAnswer> answers;
    return answers;
}

// Enough for every board size in both orientations of a window or two.
constexpr size_t kMaxFramingAnswers = 32;

} // namespace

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

bool BoardFraming::Frame(int rows, int cols)
{
    auto* camera = gameObject->GetComponent<Camera>();
    if (!camera || rows <= 0 || cols <= 0) {
        return false;
    }
    using Layout = GameSceneLayout;
    const float spacing = BoardTemplates::kSlotSpacing;
    // The outline that must show: the board's far corners (with the crates on them), its near
    // corners, and the shelf's front corners.
    const float halfWidth = cols * spacing / 2;
    // A box of goods with its lid standing open behind it.
    const float crateTop = BoxArt::kHeight + BoxArt::kFlapThickness;
    const float farZ = -rows * spacing / 2;
    const float nearZ = rows * spacing / 2;
    // The shelf comes up to the board, so a short board does not leave a gap the camera must span.
    float shelfZ = std::min(Layout::kShelfPosition.z, nearZ + Layout::kShelfGap);
    if (Shelf* shelf = Shelf::Instance()) {
        Vector3 at = shelf->transform->Position();
        shelf->transform->SetPosition(Vector3(at.x, at.y, shelfZ));
    }
    const float shelfHalf = 1.5f * Layout::kShelfPlaceSpacing + 0.1f;
    if (HudLayout::IsLandscape()) {
        // The shelf comes up under the board, so the two share the screen's height without a gap.
        shelfZ = nearZ + kLandscapeShelfGap;
        if (Shelf* shelf = Shelf::Instance()) {
            Vector3 p = shelf->transform->Position();
            shelf->transform->SetPosition(Vector3(p.x, p.y, shelfZ));
        }
    }
    const float shelfFront = shelfZ + ShelfArt::kDepth / 2 + 0.02f;
    // The shelf's front trim hangs this far below its top.
    constexpr float kShelfTrim = 0.19f;
    const Vector3 corners[] = {
        {-halfWidth, crateTop, farZ}, {halfWidth, crateTop, farZ},           {-halfWidth, 0, nearZ},
        {halfWidth, 0, nearZ},        {-shelfHalf, -kShelfTrim, shelfFront}, {shelfHalf, -kShelfTrim, shelfFront}};
    const float w = static_cast<float>(Screen::width), h = static_cast<float>(Screen::height);
    // In landscape the HUD stands at the sides: the board takes the height between its columns.
    float top = kTopLimit, bottom = kBottomLimit, left = kSideMargin, right = kSideMargin;
    if (HudLayout::IsLandscape()) {
        top = 1 - kLandscapeEdge;
        bottom = kLandscapeEdge;
        left = right = HudLayout::SideColumnShare() + kSideMargin;
    }
    const float pitch = Layout::kCameraPitch * kDeg2Rad;
    const Vector3 back{0, std::sin(pitch), std::cos(pitch)};

    auto place = [&](float distance, float targetZ) {
        Vector3 target{Layout::kCameraTarget.x, Layout::kCameraTarget.y, targetZ};
        Vector3 position = target + back * distance;
        transform->SetPositionAndRotation(position, Quaternion::LookRotation(target - position));
    };
    // How far inside the limits the outline stays (negative: it crosses one).
    auto margin = [&]() {
        float worst = 1e9f;
        for (Vector3 c : corners) {
            Vector3 s = camera->WorldToScreenPoint(c);
            if (s.z <= 0) {
                return -1e9f;
            }
            worst = std::min({worst, top - s.y / h, s.y / h - bottom, s.x / w - left, 1 - right - s.x / w});
        }
        return worst;
    };

    const Rect pixelRect = camera->pixelRect;
    const FramingKey key{rows,
                         cols,
                         Screen::width,
                         Screen::height,
                         HudLayout::IsLandscape(),
                         HudLayout::SideColumnShare(),
                         camera->fieldOfView,
                         camera->nearClipPlane,
                         camera->farClipPlane,
                         camera->orthographic,
                         camera->orthographicSize,
                         pixelRect};
    for (const FramingAnswer& a : FramingAnswers()) {
        if (a.key == key) {
            place(a.distance, a.targetZ);
            return a.fits;
        }
    }
    auto remember = [&](float distance, float targetZ, bool fits) {
        auto& answers = FramingAnswers();
        if (answers.size() >= kMaxFramingAnswers) {
            answers.clear();
        }
        answers.push_back({key, distance, targetZ, fits});
        place(distance, targetZ);
        return fits;
    };

    // From close in outwards: the first distance at which the outline fits is the one that shows
    // the goods largest. At each distance aim where the outline has the most room.
    for (float distance = Layout::kCameraDistance * kNearestShare; distance <= Layout::kCameraDistance * 10.0f;
         distance += 0.1f) {
        float bestZ = 0, best = -1e9f;
        for (float z = Layout::kCameraTarget.z - 2.5f; z <= Layout::kCameraTarget.z + 1.5f; z += 0.05f) {
            place(distance, z);
            if (float m = margin(); m > best) {
                best = m;
                bestZ = z;
            }
        }
        if (best >= 0) {
            return remember(distance, bestZ, true);
        }
    }
    return remember(Layout::kCameraDistance, Layout::kCameraTarget.z, false);
}
