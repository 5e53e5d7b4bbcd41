/*
 * Checks that a label with a LocalizedFontSetter takes its text from the language table and its
 * font and material from the FontAssetDatabase, and follows each change of language. The fixture
 * loads a table with one word in three languages and builds a database with two font sets: English
 * and German use the default one, Russian the callback one. Tests make their labels through one
 * helper and then switch the language on the shared localization. The remaining tests cover the
 * setter's access to its text, colour and rectangle, and the rule that one database stays in
 * charge.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/data/Localization.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

#include "game/Art/FontAssetDatabase.h"
#include "game/Art/LocalizedFontSetter.h"
#include "game/Game/GameReset.h"

using namespace engine;

namespace {
class LanguageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ResetGame();
        ASSERT_TRUE(Localization::Main().LoadText("key,en,de,ru\nhello,Hello,Hallo,Привет\n", "test table"));
        Localization::Main().SetLanguage("en");
        GameObject* dbObject = GameObject::Create("Fonts");
        // Fields are filled in between BeginConstruction and EndConstruction, so the component
        // doesn't start up with them unset.
        World::Get().BeginConstruction();
        db = dbObject->AddComponent<FontAssetDatabase>();
        db->fontDefault = std::make_shared<Font>(Font{"Comic", "", "comic"});
        db->fontCallback = std::make_shared<Font>(Font{"DejaVu", "", "dejavu"});
        // Both lists are read with the same MaterialIndex, so they must keep the same order: index
        // 1 is the outline in either font set.
        db->defaultMaterials = {"comic-plain", "comic-outline"};
        db->callbackMaterials = {"dejavu-plain", "dejavu-outline"};
        World::Get().EndConstruction();
    }
    void TearDown() override
    {
        ResetGame();
        // Puts the game's own table back in place of the small one, which later tests would
        // otherwise still see.
        Localization::Main().Load();
    }
    LocalizedFontSetter* Label(const std::string& key, int materialIndex)
    {
        GameObject* go = GameObject::Create("label");
        // The setter works on the Text of its own object, so that is added first.
        go->AddComponent<Text>();
        World::Get().BeginConstruction();
        auto* setter = go->AddComponent<LocalizedFontSetter>();
        // The key is set inside the construction bracket, so the translated text is already there
        // when this helper returns.
        setter->localizedKey = key;
        setter->MaterialIndex = materialIndex;
        World::Get().EndConstruction();
        return setter;
    }
    FontAssetDatabase* db = nullptr;
};
} // namespace

TEST_F(LanguageTest, LabelsFollowLanguageAndFontSet)
{
    LocalizedFontSetter* label = Label("hello", 1);
    // A label without a key has no text to translate, but it still follows the font set.
    LocalizedFontSetter* empty = Label("", 0);
    Text* text = label->TextLabel();
    EXPECT_EQ(text->text, "Hello");
    EXPECT_EQ(text->font, db->fontDefault);
    EXPECT_EQ(text->material, "comic-outline");

    // No frame is run before the checks: the labels are updated within SetLanguage itself.
    Localization::Main().SetLanguage("ru");
    EXPECT_EQ(text->text, "Привет");
    EXPECT_EQ(text->font, db->fontCallback);
    EXPECT_EQ(text->material, "dejavu-outline");
    EXPECT_EQ(empty->TextLabel()->text, "");

    // Within one font set the material is left as the scene or code set it.
    Localization::Main().SetLanguage("en");
    // Set after the return to English, because a change of font set writes the material anew.
    // English to German keeps the set, so this value must survive.
    text->material = "custom";
    Localization::Main().SetLanguage("de");
    EXPECT_EQ(text->text, "Hallo");
    EXPECT_EQ(text->material, "custom");

    // A destroyed label no longer listens.
    Destroy(label->gameObject);
    // The frame carries out the destruction before the language changes again. The label and text
    // pointers must not be used from here on.
    World::Get().Frame(1.0f / 60);
    Localization::Main().SetLanguage("ru");
    EXPECT_EQ(empty->TextLabel()->font, db->fontCallback);
}

TEST_F(LanguageTest, SpriteTextTurnsRichTextOn)
{
    LocalizedFontSetter* label = Label("", 0);
    // Switched off first, so the check proves that SetText turned it on because of the sprite tag.
    label->TextLabel()->richText = false;
    label->SetText("3 <sprite name=\"Cola\">");
    EXPECT_TRUE(label->TextLabel()->richText);
}

TEST_F(LanguageTest, TextColourAndRectangleAreTheLabelsOwn)
{
    LocalizedFontSetter* label = Label("hello", 0);
    EXPECT_EQ(label->rectTransform(), nullptr);
    // Added after the setter has answered null once, which shows that the setter doesn't hold on
    // to the first answer.
    auto* rect = label->gameObject->AddComponent<RectTransform>();
    EXPECT_EQ(label->rectTransform(), rect);

    EXPECT_EQ(label->GetText(), "Hello");
    label->SetColor(Color(0.2f, 0.4f, 0.6f, 1));
    EXPECT_EQ(label->TextLabel()->color, Color(0.2f, 0.4f, 0.6f, 1));
    // Changed on the text directly, so GetColor has to read it from there and not from a colour
    // remembered by SetColor.
    label->TextLabel()->color = Color(1, 0, 0, 0.5f);
    EXPECT_EQ(label->GetColor(), Color(1, 0, 0, 0.5f));

    // Without a text on its object the setter reads white and writes nowhere.
    GameObject* bare = GameObject::Create("bare");
    auto* setter = bare->AddComponent<LocalizedFontSetter>();
    setter->SetColor(Color(0, 0, 0, 1));
    EXPECT_EQ(setter->GetColor(), Color::White());
    EXPECT_EQ(setter->GetText(), "");
}

TEST_F(LanguageTest, SecondDatabaseRemovesItself)
{
    // A Ref turns false once its object is destroyed; a plain pointer couldn't show that.
    Ref<GameObject> second(GameObject::Create("Fonts again"));
    second->AddComponent<FontAssetDatabase>();
    // The second database is gone only after a frame has run.
    World::Get().Frame(1.0f / 60);
    EXPECT_FALSE(second);
    EXPECT_EQ(FontAssetDatabase::Instance(), db);
    // An empty scene is enough, since loading it clears away what belongs to the old one and the
    // database has to outlast that.
    SceneManager::Register("Next", [] {});
    SceneManager::LoadScene("Next");
    EXPECT_EQ(FontAssetDatabase::Instance(), db) << "kept across scene loads";
}
