// A game started straight at the "Game" scene (a scripted run, a test) draws its words in the
// same fonts as the game that came through the start-up scene: the fallback set for Slovak.
#include "LevelSceneFixture.h"

#include "engine/data/Localization.h"
#include "engine/ui/Fonts.h"
#include "engine/ui/Text.h"

#include "game/Art/FontAssetDatabase.h"
#include "game/Art/LocalizedFontSetter.h"
#include "game/Hud/HudLayout.h"

class SceneFontsTest : public LevelSceneTest {
protected:
    void TearDown() override
    {
        engine::Localization::Main().SetLanguage("en");
        LevelSceneTest::TearDown();
    }
};

TEST_F(SceneFontsTest, SlovakLabelsTakeTheFallbackFontWithoutTheStartUpScene)
{
    store->SetString(StoreKeys::kLanguage, "sk");
    Start(nullptr, 3);
    Frames(2);
    ASSERT_NE(FontAssetDatabase::Instance(), nullptr) << "the scene brings the font sets itself";
    ASSERT_EQ(engine::Localization::Main().CurrentLanguage(), "sk");
    engine::GameObject* hud = engine::GameObject::Find(HudLayout::kCanvasName);
    ASSERT_NE(hud, nullptr);
    engine::Transform* label = hud->transform->Find("SafeArea/LevelBadge/LevelLabel");
    ASSERT_NE(label, nullptr);
    auto* text = label->gameObject->GetComponent<engine::Text>();
    EXPECT_EQ(text->font, FontAssetDatabase::Instance()->fontCallback);
    EXPECT_EQ(LocalizedFontSetter::LanguageFont(), FontAssetDatabase::Instance()->fontCallback);
}
