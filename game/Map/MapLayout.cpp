/*
 * Turns the level map's state into widgets. Arrange splits the canvas into four boxes, then one
 * builder fills each box, reading from LevelMap and handing back the references that the map needs
 * for scrolling and button positions. Presses return to the map through lambdas that hold a
 * reference to it, so the map must outlive its widgets. Level rows and the daily state are read
 * while building, so a change in them shows after the next Build.
 */
#include "game/Map/MapLayout.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/render/RenderSettings.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/UI.h"

#include "game/Map/LevelMap.h"
#include "game/Map/MapScroll.h"
#include "game/Map/MapWidgets.h"

using namespace engine;

namespace {
using W = MapWidgets;

// The anchor that goes with Box: (0, 0) is the parent's bottom-left corner.
const Vector2 kCorner{0, 0};
constexpr const char* kGold = "#FFD23F";

// A rectangle by its centre and size, in canvas units from the canvas's bottom-left.
struct Box {
    Vector2 centre;
    Vector2 size;
};

struct Regions {
    Box header;
    Box daily;
    Box play;
    Box view;
};

// Divides the canvas inside the safe insets. A square canvas takes the portrait branch, since
// landscape needs a width greater than the height.
Regions Arrange(Vector2 canvas, float safeBottom, float safeTop)
{
    const float m = MapLayout::kMargin;
    const float top = canvas.y - safeTop;
    const float bottom = safeBottom;
    Regions r;
    if (canvas.x > canvas.y) {
        // On a 1920 by 1080 canvas without insets the column is capped at 720 and centred at x
        // 400. The grid then runs from x 800 to 1900, 1100 wide and 1040 high.
        float column = std::min(canvas.x * 0.38f, 720.0f);
        float cx = m + column / 2;
        r.header = {{cx, top - 90}, {column, 140}};
        r.daily = {{cx, top - 290}, {column, 200}};
        r.play = {{cx, bottom + m + 85}, {column, 170}};
        float left = 2 * m + column;
        r.view = {{(left + canvas.x - m / 2) / 2, (bottom + top) / 2}, {canvas.x - m / 2 - left, top - bottom - m}};
        return r;
    }
    // On a 1080 by 1920 canvas without insets the header covers y 1760 to 1900, the card 1530 to
    // 1730 and the Play button 40 to 210. The grid gets the space between, 250 to 1510. Changing
    // one height means moving the offsets of its neighbours too.
    float width = canvas.x - 2 * m;
    r.header = {{canvas.x / 2, top - 90}, {width, 140}};
    r.daily = {{canvas.x / 2, top - 290}, {width, 200}};
    r.play = {{canvas.x / 2, bottom + m + 85}, {std::min(width, 760.0f), 170}};
    float viewTop = top - 410;
    float viewBottom = bottom + 2 * m + 170;
    r.view = {{canvas.x / 2, (viewTop + viewBottom) / 2}, {canvas.x - m, viewTop - viewBottom}};
    return r;
}

RectTransform* Place(const std::string& name, Transform* parent, const Box& box)
{
    return W::Element(name, parent, kCorner, box.centre, box.size);
}

void BuildHeader(const LevelMap& map, Transform* root, const Box& box)
{
    RectTransform* header = Place("Header", root, box);
    W::Panel(header, Color::Hex("#3B6FB6"));
    // The star count keeps the right quarter; the title has the rest.
    float titleWidth = box.size.x * 0.72f - 130;
    // In a header 1000 wide the title covers x 20 to 610, the star icon 625 to 715 and the count
    // 720 to 980, so the three do not overlap.
    RectTransform* title =
        W::Element("Title", header->transform, {0, 0.5f}, {20 + titleWidth / 2, 0}, {titleWidth, 110});
    if (map.AllDone()) {
        W::Localized(title, "map_all_done", 64, Color::Hex(kGold));
    } else {
        W::Localized(title, "levels", 72);
    }
    int total = MapProgress::TotalStars(map.Levels());
    // The goal is three stars a level, so 60 levels show "/ 180".
    std::string stars = std::to_string(total) + " / " + std::to_string(3 * map.Levels().size());
    W::Picture(W::Element("StarIcon", header->transform, {1, 0.5f}, {-box.size.x * 0.28f - 50, 0}, {90, 90}), "star",
               Color::Hex(kGold));
    RectTransform* count =
        W::Element("Stars", header->transform, {1, 0.5f}, {-box.size.x * 0.15f, 0}, {box.size.x * 0.26f, 96});
    W::Label(count, stars, 60)->alignment = TextAlignment::Left;
}

std::string DailyButtonKey(LevelMap::DailyState state)
{
    // With no default label, a compiler that checks switches can point out a state added later;
    // the return below still gives each state a key.
    switch (state) {
    case LevelMap::DailyState::Ready:
        return "play";
    case LevelMap::DailyState::Won:
        return "daily_won";
    case LevelMap::DailyState::Checking:
        return "daily_checking";
    case LevelMap::DailyState::Unavailable:
        break;
    }
    return "daily_unavailable";
}

void BuildDaily(LevelMap& map, Transform* root, const Box& box, Ref<RectTransform>& button)
{
    RectTransform* card = Place("DailyCard", root, box);
    W::Panel(card, Color::Hex("#2B2F44"));
    // The 330 units taken off leave room for the button. In a card 1000 wide the text covers x 30
    // to 700 and the button 705 to 975.
    float textWidth = box.size.x - 330;
    RectTransform* title = W::Element("Title", card->transform, {0, 0.5f}, {30 + textWidth / 2, 42}, {textWidth, 80});
    W::Localized(title, "daily_board", 56, Color::Hex(kGold))->alignment = TextAlignment::Left;
    std::string line = map.DailyDay().ToString() + "   " + W::Translate("streak") + ": " + std::to_string(map.Streak());
    RectTransform* info = W::Element("Info", card->transform, {0, 0.5f}, {30 + textWidth / 2, -45}, {textWidth, 70});
    W::Label(info, line, 46)->alignment = TextAlignment::Left;

    bool ready = map.Daily() == LevelMap::DailyState::Ready;
    RectTransform* rect = W::Element("DailyButton", card->transform, {1, 0.5f}, {-160, 0}, {270, 140});
    // The button has its handler in every state, and grey is only a sign: PlayDaily itself turns
    // down a press while the board is not ready.
    W::MakeButton(rect, Color::Hex(ready ? "#5FD16E" : "#8A8FA3"), [&map] { map.PlayDaily(); });
    RectTransform* label = W::Element("Label", rect->transform, {0.5f, 0.5f}, {}, {230, 110});
    W::Localized(label, DailyButtonKey(map.Daily()), 50);
    button = rect;
}

void BuildPlay(LevelMap& map, Transform* root, const Box& box, Ref<RectTransform>& button)
{
    RectTransform* rect = Place("PlayButton", root, box);
    W::MakeButton(rect, Color::Hex("#5FD16E"), [&map] { map.PlayNext(); });
    // The same test as in LevelMap::PlayNext, so the label names what the press will start. Change
    // both together.
    bool daily = map.AllDone() && map.Daily() == LevelMap::DailyState::Ready;
    std::string what =
        daily ? W::Translate("daily_board") : W::Translate("level") + " " + std::to_string(map.NextLevel());
    RectTransform* label = W::Element("Label", rect->transform, {0.5f, 0.5f}, {}, {box.size.x - 80, 130});
    W::Label(label, W::Translate("play") + "  " + what, 72);
    button = rect;
}

void BuildTile(LevelMap& map, Transform* content, const MapLevel& row, Vector2 at, Ref<RectTransform>& out)
{
    // At most one tile is "next", because MapProgress::Levels opens no row after the first one not
    // won.
    bool next = row.open && !row.won;
    const char* colour = !row.open ? "#A7A29A" : next ? "#F2B134" : "#3B6FB6";
    RectTransform* tile =
        W::Element("Level" + std::to_string(row.level), content, {0, 1}, at, {MapLayout::kTile, MapLayout::kTile});
    // The handler copies the number, so it does not depend on the row, which belongs to the map's
    // vector.
    int level = row.level;
    W::MakeButton(tile, Color::Hex(colour), [&map, level] { map.TileClicked(level); });
    if (next) {
        // The enlarged tile is about 190 units wide, still less than the pitch of 200, so it does
        // not touch its neighbours.
        tile->transform->SetLocalScale({1.08f, 1.08f, 1});
    }
    RectTransform* number = W::Element("Number", tile->transform, {0.5f, 0.5f}, {0, 22}, {150, 96});
    W::Label(number, std::to_string(row.level), 76, row.open ? Color::White() : Color::Hex("#EDEAE4"));
    if (!row.open) {
        W::Picture(W::Element("Lock", tile->transform, {0.5f, 0.5f}, {0, -48}, {58, 58}), "lock",
                   Color::Hex("#5E5A54"));
    } else {
        // With two stars, the first two are gold and the third is dark. They stand 50 units apart,
        // the middle one 6 higher.
        for (int i = 0; i < 3; ++i) {
            Color colourOf = i < row.stars ? Color::Hex(kGold) : Color(0, 0, 0, 0.28f);
            W::Picture(W::Element("Star" + std::to_string(i), tile->transform, {0.5f, 0.5f},
                                  {(i - 1) * 50.0f, -50 + (i == 1 ? 6.0f : 0.0f)}, {52, 52}),
                       "star", colourOf);
        }
    }
    out = tile;
}

void BuildGrid(LevelMap& map, Transform* root, const Box& box, float unitsPerPixel, Ref<MapScroll>& scroll,
               std::vector<Ref<RectTransform>>& tiles, int& columns)
{
    RectTransform* view = Place("LevelList", root, box);
    // Catches presses between the tiles, so the list scrolls from anywhere in it.
    W::Picture(view, "", Color(0, 0, 0, 0), true);
    view->gameObject->AddComponent<RectMask>();
    // A view 1040 wide fits 1040 / 200 = 5 columns; the clamp keeps the count between 3 and 12, so
    // the divisions below never meet a zero.
    columns = std::clamp(static_cast<int>(box.size.x / MapLayout::kPitch), 3, 12);
    // Rounds up, so a part-filled last row counts: 60 levels in 7 columns make 66 / 7 = 9 rows,
    // and a height of 9 * 200 + 40 = 1840.
    int rowsCount = (static_cast<int>(map.Levels().size()) + columns - 1) / columns;
    float height = rowsCount * MapLayout::kPitch + MapLayout::kMargin;
    RectTransform* content = W::Element("Content", view->transform, {0, 1}, {}, {0, height});
    // The list is stretched to the view's width and hangs from its top edge. Position 0 therefore
    // shows the first row, and a positive y lifts the list, which is how MapScroll applies its
    // offset.
    content->SetAnchors({0, 1}, {1, 1});
    content->SetPivot({0.5f, 1});
    content->SetSizeDelta({0, height});
    content->SetAnchoredPosition({0, 0});
    // Centres the columns: 5 of them in a width of 1040 leave 20 on both sides, so the first
    // tile's centre is at 20 + 100 = 120.
    float left = (box.size.x - columns * MapLayout::kPitch) / 2 + MapLayout::kPitch / 2;
    // Drops the references of an earlier build. Tiles are added in level order, and RevealLevel
    // counts on level n being at index n - 1.
    tiles.clear();
    for (size_t i = 0; i < map.Levels().size(); ++i) {
        int c = static_cast<int>(i) % columns;
        int r = static_cast<int>(i) / columns;
        // y is negative because the anchor is the list's top-left corner; the first row's centre
        // is at -(20 + 100) = -120.
        Vector2 at{left + c * MapLayout::kPitch,
                   -(MapLayout::kMargin / 2 + MapLayout::kPitch / 2 + r * MapLayout::kPitch)};
        tiles.emplace_back();
        BuildTile(map, content->transform, map.Levels()[i], at, tiles.back());
    }
    auto* scroller = view->gameObject->AddComponent<MapScroll>();
    scroller->viewport = view;
    scroller->content = content;
    scroller->contentHeight = height;
    scroller->unitsPerPixel = unitsPerPixel;
    scroll = scroller;
}
} // namespace

void MapLayout::Build(LevelMap& map, Transform* root, Vector2 canvasSize, float safeBottom, float safeTop)
{
    RectTransform* background = W::Element("Background", root, {0.5f, 0.5f}, {}, {});
    background->Stretch();
    Color colour = RenderSettings::backgroundColor;
    // The background must be opaque whatever alpha the setting carries.
    colour.a = 1;
    W::Picture(background, "", colour, true);

    Regions regions = Arrange(canvasSize, safeBottom, safeTop);
    // Screen pixels per canvas unit; the grid takes the inverse. With 540 pixels over 1080 units
    // the scale is 0.5, so a drag of one pixel moves the list 2 units. Both lower limits keep the
    // divisions away from zero.
    float scale = static_cast<float>(Screen::width) / std::max(1.0f, canvasSize.x);
    // The grid first: the panels drawn after it cover what scrolls past its window's edges.
    BuildGrid(map, root, regions.view, 1 / std::max(scale, 0.01f), map._scroll, map._tiles, map._columns);
    BuildHeader(map, root, regions.header);
    BuildDaily(map, root, regions.daily, map._dailyButton);
    BuildPlay(map, root, regions.play, map._playButton);
    // RevealLevel turns a row into a scroll distance with this, and it is 0 until the first build.
    map._tilePitch = kPitch;
}
