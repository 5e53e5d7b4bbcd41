// The small buttons a finger must hit (pause, undo, hint, the language arrows) take a press over at least
// 48 CSS px on a 390 px wide phone, and as much in proportion on every other screen, portrait
// or landscape (measured on the screen's shorter side).
#include <string>

#include "LevelSceneFixture.h"

#include "engine/core/Screen.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

#include "game/Hud/HudLayout.h"

namespace {
struct ScreenCase {
    const char* name;
    int width, height;
};

inline void PrintTo(const ScreenCase& c, std::ostream* os)
{
    *os << c.name;
}

constexpr ScreenCase kScreens[] = {{"Phone390x844", 390, 844},
                                   {"Phone540x960", 540, 960},
                                   {"Tall1080x1920", 1080, 1920},
                                   {"Landscape", 1280, 720},
                                   {"Wide844x390", 844, 390}};
} // namespace

class TouchTargetsTest : public LevelSceneTest, public ::testing::WithParamInterface<ScreenCase> {
protected:
    // Presses 48 px-equivalent across, round the middle of the HUD's button at `path`, land on it.
    void TakesPresses(const char* path)
    {
        // 48 CSS px of a 390 px wide portrait phone, in this screen's pixels.
        const float need = 48.0f * static_cast<float>(std::min(engine::Screen::width, engine::Screen::height)) / 390.0f;
        engine::GameObject* hud = engine::GameObject::Find(HudLayout::kCanvasName);
        ASSERT_NE(hud, nullptr);
        engine::Transform* button = hud->transform->Find(path);
        ASSERT_NE(button, nullptr) << path;
        engine::Rect r = button->gameObject->GetComponent<engine::RectTransform>()->WorldRect();
        engine::Vector2 centre{r.x + r.width / 2, r.y + r.height / 2};
        const float half = need / 2 - 0.5f;
        for (engine::Vector2 d : {engine::Vector2{-half, 0}, engine::Vector2{half, 0}, engine::Vector2{0, -half},
                                  engine::Vector2{0, half}}) {
            engine::Graphic* hit = engine::UISystem::Get().Raycast({centre.x + d.x, centre.y + d.y});
            bool onButton = false;
            for (engine::Transform* t = hit ? hit->transform : nullptr; t && !onButton; t = t->Parent()) {
                onButton = t == button;
            }
            EXPECT_TRUE(onButton) << (hit ? hit->gameObject->name : "none") << " " << path << " misses a press " << d.x
                                  << ", " << d.y << " px from its middle (needs " << need << " px)";
        }
    }

    void EveryButtonTakesPresses()
    {
        for (const char* path : {"SafeArea/PauseButton", "SafeArea/UndoButton", "SafeArea/HintButton"}) {
            TakesPresses(path);
        }
        ui->pauseScreen->SetActive(true);
        Frames(1);
        TakesPresses("PauseScreen/Panel/LanguageLeft");
        TakesPresses("PauseScreen/Panel/LanguageRight");
        ui->pauseScreen->SetActive(false);
        Frames(1);
    }
};

TEST_P(TouchTargetsTest, SmallButtonsTakeAFingertipsPress)
{
    const ScreenCase& c = GetParam();
    engine::Screen::SetSize(c.width, c.height);
    Start(nullptr, 3);
    ASSERT_TRUE(UntilReady());
    EveryButtonTakesPresses();
}

INSTANTIATE_TEST_SUITE_P(Screens, TouchTargetsTest, ::testing::ValuesIn(kScreens),
                         [](const auto& info) { return std::string(info.param.name); });
