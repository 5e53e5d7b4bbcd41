/*
 * Runs small UI scenes and checks layout, pointer routing and the response of widgets. The fixture
 * builds a canvas laid out for a 1080 × 1920 screen, and Element hangs anchored rectangles under
 * it. Interaction tests feed input through InputSimulator, then step the world with Frames before
 * they look at listeners' counts and widget values. Expected positions are in screen pixels with y
 * growing upwards. Rich text parsing is tested without a scene.
 */
#include "engine/ui/UI.h"

#include <gtest/gtest.h>

#include "engine/app/EngineReset.h"
#include "engine/core/Engine.h"
#include "engine/input/Input.h"
#include "engine/input/InputSimulator.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/Camera.h"

using namespace engine;

namespace {
void ExpectNear(Vector2 a, Vector2 b, float eps = 1e-3f)
{
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
}

class UITest : public ::testing::Test {
protected:
    // The world and the screen are global, so the engine is reset around each test; a 540 × 960
    // screen left by one test would move the centre (540, 960) that others click on.
    void SetUp() override
    {
        engine::ResetEngine();
        canvasObject = GameObject::Create("Canvas");
        canvasObject->AddComponent<RectTransform>();
        scaler = canvasObject->AddComponent<CanvasScaler>();
        canvas = canvasObject->AddComponent<Canvas>();
    }
    void TearDown() override { engine::ResetEngine(); }
    // Both anchors get the same point, so a parent's resize does not stretch the element: the size
    // delta is its full size and the position is its offset from that point.
    RectTransform* Element(const std::string& name, Transform* parent, Vector2 anchor, Vector2 pos, Vector2 size)
    {
        GameObject* go = GameObject::Create(name, parent);
        auto* r = go->AddComponent<RectTransform>();
        r->SetAnchors(anchor, anchor);
        r->SetSizeDelta(size);
        r->SetAnchoredPosition(pos);
        return r;
    }
    static void Frames(int n)
    {
        for (int i = 0; i < n; ++i) {
            World::Get().Frame(1.0f / 60);
        }
    }
    GameObject* canvasObject = nullptr;
    CanvasScaler* scaler = nullptr;
    Canvas* canvas = nullptr;
};
} // namespace

TEST_F(UITest, CanvasWorldPositionsAreScreenPixels)
{
    // A badge 40 px below the top centre of a 1080 × 1920 reference layout.
    RectTransform* badge = Element("badge", canvasObject->transform, {0.5f, 1}, {0, -40}, {200, 80});
    // The anchor is the middle of the top edge, (540, 1920), and 40 less in y gives 1880. Centred
    // there, the badge spans y 1840 to 1920, which holds 1900 but not 1800.
    Vector3 p = badge->transform->Position();
    EXPECT_NEAR(p.x, 540, 1e-3);
    EXPECT_NEAR(p.y, 1880, 1e-3);
    Rect wr = badge->WorldRect();
    EXPECT_NEAR(wr.width, 200, 1e-3);
    EXPECT_TRUE(badge->Contains({540, 1900}));
    EXPECT_FALSE(badge->Contains({540, 1800}));
}

TEST_F(UITest, ScalerKeepsLayoutOnOtherScreens)
{
    // match blends from the width ratio (0) to the height ratio (1) against the reference layout.
    // For 2160 × 1920 the ratios are 2 and 1, and halfway the scale is their geometric mean, about
    // 1.414, not the average 1.5.
    struct Case {
        int w, h;
        float match, scale;
    } cases[] = {{540, 960, 0.5f, 0.5f},
                 {1080, 1920, 0, 1},
                 {1080, 2400, 0, 1},
                 {1080, 2400, 1, 1.25f},
                 {2160, 1920, 0.5f, std::sqrt(2.0f)}};
    for (auto& c : cases) {
        scaler->matchWidthOrHeight = c.match;
        EXPECT_NEAR(scaler->ScaleFor(c.w, c.h), c.scale, 1e-4) << c.w << "x" << c.h;
    }
    scaler->matchWidthOrHeight = 0.5f;
    RectTransform* badge = Element("badge", canvasObject->transform, {0.5f, 1}, {0, -40}, {200, 80});
    Screen::SetSize(540, 960);
    // Applies the new screen size without stepping a frame. At scale 0.5 the badge lies at x = 540
    // * 0.5 = 270 and y = 960 - 40 * 0.5 = 940.
    canvas->Refresh();
    EXPECT_NEAR(canvas->ScaleFactor(), 0.5f, 1e-5);
    Vector3 p = badge->transform->Position();
    EXPECT_NEAR(p.x, 270, 1e-3);
    EXPECT_NEAR(p.y, 940, 1e-3);
    EXPECT_NEAR(badge->WorldRect().width, 100, 1e-3);
}

TEST_F(UITest, StretchedElementsAndOffsetsFollowParentResize)
{
    RectTransform* panel = Element("panel", canvasObject->transform, {0.5f, 0.5f}, {0, 0}, {400, 200});
    GameObject* barObject = GameObject::Create("bar", panel->transform);
    auto* bar = barObject->AddComponent<RectTransform>();
    bar->SetAnchors({0, 0}, {1, 1});
    // With the anchors on opposite corners the offsets act as margins: 400 - 10 - 10 = 380 wide,
    // then 580 once the panel is 600 wide.
    bar->SetOffsetMin({10, 10});
    bar->SetOffsetMax({-10, -10});
    ExpectNear(bar->Size(), {380, 180});
    RectTransform* corner = Element("corner", panel->transform, {1, 1}, {-5, -5}, {10, 10});
    panel->SetSizeDelta({600, 200});
    ExpectNear(bar->Size(), {580, 180});
    ExpectNear(corner->AnchoredPosition(), {-5, -5});
    EXPECT_NEAR(corner->transform->Position().x, 540 + 300 - 5, 1e-3);
    // A tween of the transform itself shows through the anchored position.
    corner->transform->SetLocalPosition({0, 0, 0});
    // The anchor is the panel's top right corner, (300, 100) from its centre, so a local position
    // of zero reads back as (-300, -100).
    ExpectNear(corner->AnchoredPosition(), {-300, -100});
}

TEST_F(UITest, TopmostTargetGetsTheClickAndCoversTheScene)
{
    // A scene object under the button: its press must not arrive while the button covers it.
    struct Catcher : Component {
        int downs = 0;
        void OnMouseDown() override { ++downs; }
    };
    GameObject* cam = GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    cam->transform->SetPosition({0, 0, 10});
    cam->AddComponent<Camera>();
    GameObject* cube = GameObject::Create("cube");
    cube->AddComponent<BoxCollider>();
    auto* catcher = cube->AddComponent<Catcher>();

    RectTransform* back = Element("back", canvasObject->transform, {0.5f, 0.5f}, {0, 0}, {300, 300});
    back->gameObject->AddComponent<Image>();
    int backClicks = 0, frontClicks = 0;
    back->gameObject->AddComponent<Button>()->onClick.AddListener([&] { ++backClicks; });
    // Created after back under the same parent, so it lies on top where they overlap; the click at
    // x = 660 misses it but still hits back.
    RectTransform* front = Element("front", canvasObject->transform, {0.5f, 0.5f}, {0, 0}, {100, 100});
    front->gameObject->AddComponent<Image>();
    auto* frontButton = front->gameObject->AddComponent<Button>();
    frontButton->onClick.AddListener([&] { ++frontClicks; });

    auto click = [&](float x, float y) {
        InputSimulator::PointerDown(x, y);
        Frames(1);
        InputSimulator::PointerUp();
        Frames(1);
    };
    click(540, 960);
    EXPECT_EQ(frontClicks, 1);
    EXPECT_EQ(backClicks, 0);
    EXPECT_EQ(catcher->downs, 0);
    click(540 + 120, 960);
    EXPECT_EQ(backClicks, 1);
    frontButton->interactable = false;
    click(540, 960);
    EXPECT_EQ(frontClicks, 1);
    // Hidden elements catch nothing: the press reaches the scene.
    back->gameObject->SetActive(false);
    front->gameObject->SetActive(false);
    click(540, 960);
    // The count covers the whole test, so a total of 1 also shows that the press on the disabled
    // button did not reach the cube.
    EXPECT_EQ(catcher->downs, 1);
}

TEST_F(UITest, ClickNeedsReleaseOverTheSameElement)
{
    RectTransform* r = Element("b", canvasObject->transform, {0.5f, 0.5f}, {0, 0}, {100, 100});
    r->gameObject->AddComponent<Image>();
    int clicks = 0;
    r->gameObject->AddComponent<Button>()->onClick.AddListener([&] { ++clicks; });
    InputSimulator::PointerDown(540, 960);
    Frames(1);
    InputSimulator::PointerMove(900, 300);
    Frames(1);
    InputSimulator::PointerUp();
    Frames(1);
    EXPECT_EQ(clicks, 0);
}

TEST_F(UITest, SliderFollowsDragAndNotifies)
{
    RectTransform* r = Element("s", canvasObject->transform, {0.5f, 0.5f}, {0, 0}, {400, 40});
    r->gameObject->AddComponent<Image>();
    auto* slider = r->gameObject->AddComponent<Slider>();
    std::vector<float> seen;
    slider->onValueChanged.AddListener([&](float v) { seen.push_back(v); });
    // The slider spans x 340 to 740, so a press at 440 gives 100 / 400 = 0.25. The later move to
    // 2000 is past the end and clamps to 1.
    InputSimulator::PointerDown(540 - 200 + 100, 960);
    Frames(1);
    EXPECT_NEAR(slider->Value(), 0.25f, 1e-4);
    InputSimulator::PointerMove(2000, 960);
    Frames(1);
    EXPECT_NEAR(slider->Value(), 1.0f, 1e-4);
    InputSimulator::PointerUp();
    Frames(1);
    slider->SetValue(1.0f);
    slider->SetValueWithoutNotify(0.5f);
    // One call comes from the press and one from the drag. Setting the value it already has adds
    // none, nor does SetValueWithoutNotify.
    EXPECT_EQ(seen.size(), 2u);
    slider->SetValue(7);
    EXPECT_FLOAT_EQ(slider->Value(), 1.0f);
}

TEST_F(UITest, InputFieldTakesTypedTextUntilReturn)
{
    RectTransform* r = Element("f", canvasObject->transform, {0.5f, 0.5f}, {0, 0}, {400, 80});
    r->gameObject->AddComponent<Image>();
    auto* field = r->gameObject->AddComponent<InputField>();
    field->characterLimit = 4;
    std::string ended;
    field->onEndEdit.AddListener([&](const std::string& t) { ended = t; });
    InputSimulator::PointerDown(540, 960);
    Frames(1);
    InputSimulator::PointerUp();
    Frames(1);
    EXPECT_TRUE(field->IsFocused());
    // The limit counts characters, not bytes: é takes two bytes in UTF-8, yet it fits whole as the
    // fourth character, and one Backspace removes all of it.
    InputSimulator::Type("Lvlé12");
    Frames(1);
    EXPECT_EQ(field->GetText(), "Lvlé");
    InputSimulator::KeyDown(Key::Backspace);
    Frames(1);
    InputSimulator::KeyUp(Key::Backspace);
    EXPECT_EQ(field->GetText(), "Lvl");
    InputSimulator::KeyDown(Key::Return);
    Frames(1);
    EXPECT_EQ(ended, "Lvl");
    EXPECT_FALSE(field->IsFocused());
}

TEST(RichTextTest, TagsSplitRunsAndBadTagsStayText)
{
    auto runs =
        Text::ParseRichText("Get <color=#FF0000>3</color> <sprite name=\"Cola\"> <b>now</b> <wat>", Color::White(), 40);
    // "Get ", "3", " ", sprite, " ", "now", " <wat>"
    ASSERT_EQ(runs.size(), 7u);
    // A known tag splits the text and is dropped from it, while an unknown one stays in the run
    // with the space before it. The sprite is a run of its own.
    EXPECT_EQ(runs[0].text, "Get ");
    EXPECT_EQ(runs[1].text, "3");
    EXPECT_FLOAT_EQ(runs[1].color.r, 1);
    EXPECT_FLOAT_EQ(runs[1].color.g, 0);
    EXPECT_EQ(runs[3].sprite, "Cola");
    EXPECT_EQ(runs[5].text, "now");
    EXPECT_TRUE(runs[5].bold);
    EXPECT_FALSE(runs[4].bold);
    EXPECT_EQ(runs.back().text, " <wat>");
}
