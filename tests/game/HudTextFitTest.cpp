// Every label of the game's screens, in every language, at every text size the player can pick
// and on portrait and landscape screens, fits its box: no word broken across lines, no text past its rectangle, and no
// rectangle past the panel or button it sits on.
#include <sstream>

#include "HudFixture.h"

#include "engine/data/Localization.h"
#include "engine/ui/FontLibrary.h"
#include "engine/ui/SpriteLibrary.h"
#include "engine/ui/TextLayout.h"

#include "game/Game/GameScene.h"
#include "game/Hud/OptionsPanel.h"
#include "game/Hud/PlayerSettings.h"
#include "game/Map/LevelMap.h"
#include "game/Map/LevelMapScene.h"
#include "game/Startup/InitScene.h"

namespace {
struct ScreenSize {
    int width, height;
};

// Googletest finds this by argument-dependent lookup and prints a failing parameter as "540x960"
// instead of raw bytes. It has to stay in the same namespace as the struct for that.
void PrintTo(const ScreenSize& s, std::ostream* os)
{
    *os << s.width << "x" << s.height;
}

// Each edge may stick out by up to slack. With a slack of 1, an inner right edge at 100.8 passes
// against an outer one at 100, and 101.5 fails.
bool Inside(engine::Rect inner, engine::Rect outer, float slack)
{
    return inner.x >= outer.x - slack && inner.y >= outer.y - slack && inner.xMax() <= outer.xMax() + slack &&
           inner.yMax() <= outer.yMax() + slack;
}

// Walks up the parents and puts each name in front, so the path reads from the root down to the
// label and a failure can be found in the scene.
std::string Path(const engine::Transform* t)
{
    std::string path = t->gameObject->name;
    for (const engine::Transform* p = t->Parent(); p; p = p->Parent()) {
        path = p->gameObject->name + "/" + path;
    }
    return path;
}
} // namespace

// What is wrong with a label as the renderer would lay it out; empty when it fits.
std::string LabelFault(const engine::Text& text)
{
    engine::RectTransform* rect = text.gameObject->GetComponent<engine::RectTransform>();
    // A label without a rectangle or without text counts as fitting, so callers may pass any label
    // they find.
    if (!rect || text.text.empty()) {
        return "";
    }
    engine::Rect r = rect->GetRect();
    std::vector<engine::TextRun> runs = text.Runs();
    engine::FontLibrary& fonts = engine::FontLibrary::Main();
    engine::SpriteLibrary& sprites = engine::SpriteLibrary::Main();
    // Best-fit labels are fitted to the box first. Laid out at their plain size, they would be
    // reported for an overflow the player doesn't see.
    if (text.bestFit) {
        runs =
            engine::TextLayout::FitRuns(runs, text.font.get(), {r.width, r.height}, text.minFontSize, fonts, sprites);
    }
    engine::TextLayoutResult layout =
        engine::TextLayout::Build(runs, text.font.get(), {r.width, r.height}, text.alignment, fonts, sprites);
    std::ostringstream fault;
    // Checked apart from the bounds, since a word cut in two can still lie wholly inside the box.
    if (layout.brokeWord) {
        fault << "a word breaks across lines; ";
    }
    // The layout's bounds are measured from the box's own corner, hence the origin at 0, 0. The
    // slack of 1 lets a 300x40 box hold text that reaches 301x41.
    if (!Inside(layout.bounds, {0, 0, r.width, r.height}, 1)) {
        fault << "text of " << layout.bounds.width << "x" << layout.bounds.height << " overflows its " << r.width << "x"
              << r.height << " box; ";
    }
    engine::Transform* parent = text.transform->Parent();
    auto* parentRect = parent ? parent->gameObject->GetComponent<engine::RectTransform>() : nullptr;
    // Only the direct parent counts, and only when it draws an image: a parent that merely groups
    // things has no visible edge to run past. World rectangles are compared because the two local
    // ones have different origins.
    if (parentRect && parent->gameObject->GetComponent<engine::Image>() &&
        !Inside(rect->WorldRect(), parentRect->WorldRect(), 1)) {
        fault << "its box reaches past the picture it sits on; ";
    }
    return fault.str();
}

// The fixture brings the scene helpers, and the parameter interface brings GetParam, so each
// TEST_P below runs once for each screen size.
class HudTextFitTest : public HudTest, public ::testing::WithParamInterface<ScreenSize> {};

TEST_P(HudTextFitTest, EveryLabelOfEveryScreenFitsInEveryLanguage)
{
    // The size is set before Start, so the scene comes up on the screen that is being tested.
    engine::Screen::SetSize(GetParam().width, GetParam().height);
    Start(Stages(R"([{"time": 60, "goals": [{"itemID": "Cola", "count": 1}]},
                     {"time": 60, "goals": [{"itemID": "Water", "count": 1}]},
                     {"time": 60, "goals": [{"itemID": "Milk", "count": 1}]}])"));
    ASSERT_TRUE(UntilReady());
    // Every screen at once: their labels are laid out the same whether or not another shows.
    for (engine::GameObject* screen : {ui->winScreen.Get(), ui->loseScreen.Get(), ui->pauseScreen.Get()}) {
        // An assertion, not an expectation, because the next line would dereference the null.
        ASSERT_NE(screen, nullptr);
        screen->SetActive(true);
    }
    auto* options = engine::FindObjectOfType<OptionsPanel>(true);
    ASSERT_NE(options, nullptr);
    options->Open();
    ui->ShowTutorial();
    // The level and the time are set before the frame below, so the labels are measured with a
    // three-digit level number in them.
    ui->SetLevel(188);
    ui->UpdateTimer(599);
    Frames(1);

    engine::Localization& localization = engine::Localization::Main();
    // With an empty language table the loops below would check nothing and still pass.
    ASSERT_GE(localization.Languages().size(), 2u);
    int checked = 0;
    for (int size : PlayerSettings::kTextSizes)
        for (const std::string& code : localization.Languages()) {
            // The scale is static, so one assignment reaches every label. Sizes are percentages:
            // 80 would become 0.8.
            engine::Text::sizeScale = static_cast<float>(size) / 100;
            ASSERT_TRUE(localization.SetLanguage(code));
            // The values of the options screen are the longest ones its buttons show.
            options->Refresh();
            // The language, scale and options have all changed by now; the frame lets the labels
            // take them up before anything is measured.
            Frames(1);
            // The tutorial banner says the rule in its second step.
            engine::Transform* hint = Hud()->transform->Find(HudLayout::kTutorialHintPath);
            ASSERT_NE(hint, nullptr);
            engine::Text* banner = hint->gameObject->GetComponent<engine::Text>();
            std::string match = localization.Translate("tutorial_match");
            // The banner is measured with the match text and then given its own text back, so the
            // loop below sees it as the scene left it.
            std::string saved = banner->text;
            banner->text = match;
            EXPECT_EQ(LabelFault(*banner), "") << code << " " << size << " % tutorial banner '" << match << "'";
            banner->text = saved;
            for (engine::Text* text : engine::FindObjectsOfType<engine::Text>(true)) {
                // LabelFault would pass an empty label anyway; skipping it keeps the count to
                // labels that were really measured.
                if (text->text.empty()) {
                    continue;
                }
                ++checked;
                std::string fault = LabelFault(*text);
                // An expectation lets the loop go on, so one run lists every label that fails,
                // with its language, text size, screen and path.
                EXPECT_EQ(fault, "") << code << " " << size << " % " << GetParam().width << "x" << GetParam().height
                                     << " " << Path(text->transform) << " '" << text->text << "'";
            }
        }
    // The count adds up over all languages and text sizes. It catches a search that finds next to
    // nothing.
    EXPECT_GT(checked, 20);
    // The localization is shared by the whole process, so later tests would otherwise start in the
    // last language of the table.
    localization.SetLanguage("en");
}

// Two portrait screens of the same 9:16 shape at different resolutions, and one landscape screen.
// The tests further down use these sizes too, as googletest joins suites and parameters only when
// the run starts.
INSTANTIATE_TEST_SUITE_P(Screens, HudTextFitTest,
                         ::testing::Values(ScreenSize{540, 960}, ScreenSize{1080, 1920}, ScreenSize{1280, 720}),
                         [](const auto& info) {
                             // Googletest accepts only letters, digits and underscores in these
                             // names, so the sizes are joined by an "x".
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

TEST_P(HudTextFitTest, TheLoadingScreenFitsInEveryLanguage)
{
    engine::Screen::SetSize(GetParam().width, GetParam().height);
    RegisterInitScene();
    engine::Localization& localization = engine::Localization::Main();
    for (int size : PlayerSettings::kTextSizes)
        for (const std::string& code : localization.Languages()) {
            // Language and text size go through the store, not straight to the labels, so the
            // start-up scene has to read them itself. They must be saved before the scene loads.
            store->SetString("lang", code);
            store->SetInt("textSize", size);
            store->Save();
            ASSERT_TRUE(engine::SceneManager::LoadScene(kInitScene));
            Frames(2);
            // Shows that the stored size was applied; without this the labels could fit merely
            // because they were measured at another size.
            EXPECT_EQ(engine::Text::sizeScale, static_cast<float>(size) / 100);
            for (engine::Text* text : engine::FindObjectsOfType<engine::Text>(true)) {
                EXPECT_EQ(LabelFault(*text), "")
                    << code << " " << size << " % " << Path(text->transform) << " '" << text->text << "'";
            }
        }
    localization.SetLanguage("en");
}

// The level map's labels, made up from terms and numbers when the map is built, fit in every
// language: with levels still to play, and with every level won (its longest title).
TEST_P(HudTextFitTest, TheLevelMapFitsInEveryLanguage)
{
    engine::Screen::SetSize(GetParam().width, GetParam().height);
    RegisterMapScene();
    // A stored 0 means the tutorial is done.
    store->SetInt("tutorial", 0);
    engine::Localization& localization = engine::Localization::Main();
    int checked = 0;
    // The unfinished pass has to come first: stars are only ever added to the store, and the
    // second pass fills in the levels the first left out.
    for (bool allDone : {false, true}) {
        for (int level = 1; level <= 60; ++level) {
            // The first pass stores stars for levels 1 to 37 and leaves 38 to 60 unplayed; the
            // second covers all 60.
            if (allDone || level < 38) {
                // Gives 1 to 3 stars, never 0: level 36 gets 1, level 37 gets 2 and level 38 gets
                // 3.
                store->SetInt("bestStars" + std::to_string(level), 1 + level % 3);
            }
        }
        for (const std::string& code : localization.Languages()) {
            store->SetString("lang", code);
            store->Save();
            // The map makes up its labels while it is built, so the language must be in place
            // before the load.
            ASSERT_TRUE(localization.SetLanguage(code));
            ASSERT_TRUE(engine::SceneManager::LoadScene(kMapScene));
            Frames(2);
            for (engine::Text* text : engine::FindObjectsOfType<engine::Text>(true)) {
                ++checked;
                EXPECT_EQ(LabelFault(*text), "") << code << " " << GetParam().width << "x" << GetParam().height << " "
                                                 << Path(text->transform) << " '" << text->text << "'";
            }
        }
    }
    EXPECT_GT(checked, 100);
    localization.SetLanguage("en");
}
