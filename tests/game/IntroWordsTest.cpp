// The stage intro says its goals in words under their icons, in the player's language.
#include "game/Hud/IntroWords.h"

#include <string>

#include "LevelSceneFixture.h"

#include "engine/data/Localization.h"
#include "engine/ui/Text.h"

class IntroWordsTest : public LevelSceneTest {};

TEST_F(IntroWordsTest, TheIntroSaysEachGoalInWordsWhileItShows)
{
    // Goals count sets of three, while the words count single items: 2 sets of Soda read as 6 and
    // 1 set of Cola as 3, in the order given here.
    Start(EmptyBoard("Grid_3x4", 12, R"([{"itemID": "Soda", "count": 2}, {"itemID": "Cola", "count": 1}])"));
    Seconds(0.6f);
    ASSERT_TRUE(ui->introWords);
    ASSERT_TRUE(ui->introWords->gameObject->ActiveInHierarchy()) << "shown while the goals pop in";
    const engine::Localization& words = engine::Localization::Main();
    // Put together from the same terms the label uses, so rewording a translation doesn't break
    // the test; the numbers, separators and order are fixed.
    EXPECT_EQ(ui->introWords->text, words.Translate("intro_pack") + " 6 × " + words.Translate("good_Soda") +
                                        "  ·  3 × " + words.Translate("good_Cola"));
    ASSERT_TRUE(UntilReady());
    EXPECT_FALSE(ui->introWords->gameObject->ActiveInHierarchy()) << "gone when play comes back";
}

// Every good of the catalogue has a name of its own in every language of the table.
TEST_F(IntroWordsTest, EveryGoodHasANameInEveryLanguage)
{
    engine::Localization& words = engine::Localization::Main();
    // A copy, because the loop changes the current language and the old one is put back at the
    // end.
    const std::string before = words.CurrentLanguage();
    for (const std::string& code : words.Languages()) {
        words.SetLanguage(code);
        for (const ItemCategory& category : Catalogue()) {
            for (const ItemTemplate& t : category.templates) {
                // Entries without an item and items that can't be matched are left out.
                if (t.item && t.item->isMatchable) {
                    // Asked separately, since the next check would also pass if both sides showed
                    // the same untranslated text.
                    EXPECT_TRUE(words.HasTerm("good_" + t.item->ID)) << t.item->ID;
                    EXPECT_NE(IntroWords::Of({Goal(t.item->ID, 1)}).find(words.Translate("good_" + t.item->ID)),
                              std::string::npos)
                        << t.item->ID << " in " << code;
                }
            }
        }
    }
    words.SetLanguage(before);
}
