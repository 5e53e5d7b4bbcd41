// The scripted author of panels: actions find their control by path, values stay in range, and
// what a panel drew can be read back.
#include "engine/app/DebugUiScript.h"

#include <gtest/gtest.h>

namespace {

// Starting values differ from what the scripts ask for, so a control that was never reached shows
// up as an unchanged field.
struct Settings {
    int level = 1;
    float speed = 1;
    bool overwrite = false;
    int size = 0;
    int presses = 0;
    int stageTimes[2] = {60, 60};
};

// Draws one frame of the panel and lets the controls write straight into the settings. Window
// title, pushed ids and label make up the path of a control, as in Panel/Stage 2/Time. EndWindow
// is called whatever BeginWindow returned.
void DrawPanel(engine::DebugUi& ui, Settings& s)
{
    if (ui.BeginWindow("Panel", 0, 0, 300)) {
        ui.Text("Level " + std::to_string(s.level));
        ui.InputInt("Level", s.level, 1, 99);
        ui.InputFloat("Speed", s.speed, 0.5f, 2);
        ui.Checkbox("Overwrite", s.overwrite);
        ui.Combo("Size", s.size, {"Small", "Large"});
        for (int i = 0; i < 2; ++i) {
            // Both rows use the label Time; the pushed id keeps their paths apart and must be
            // popped before the next row.
            ui.PushId("Stage " + std::to_string(i + 1));
            ui.InputInt("Time", s.stageTimes[i], 1, 600);
            ui.PopId();
        }
        if (ui.Button("Save")) {
            ++s.presses;
        }
    }
    ui.EndWindow();
}

TEST(DebugUiScriptTest, ActionsReachTheirControlsByPathWithinRange)
{
    Settings s;
    engine::DebugUiScript script;
    // Out-of-range requests end at the nearest bound that the control was drawn with: 500 becomes
    // 99, and the speed of 0.1 becomes 0.5.
    script.SetInt("Panel/Level", 500);
    script.SetFloat("Panel/Speed", 0.1f);
    script.SetBool("Panel/Overwrite", true);
    script.Choose("Panel/Size", "Large");
    script.SetInt("Panel/Stage 2/Time", 90);
    script.Press("Panel/Save");
    script.Press("Panel/Save");
    // The actions above just wait in the script until Run draws the panel.
    script.Run([&](engine::DebugUi& ui) { DrawPanel(ui, s); });

    EXPECT_EQ(s.level, 99);
    EXPECT_FLOAT_EQ(s.speed, 0.5f);
    EXPECT_TRUE(s.overwrite);
    // The combo stores the index of the chosen text: Large is 1.
    EXPECT_EQ(s.size, 1);
    EXPECT_EQ(s.stageTimes[0], 60);
    EXPECT_EQ(s.stageTimes[1], 90);
    // One press per control and frame: the second waits for the next drawing.
    EXPECT_EQ(s.presses, 1);
    ASSERT_EQ(script.Pending().size(), 1u);
    script.Run([&](engine::DebugUi& ui) { DrawPanel(ui, s); });
    EXPECT_EQ(s.presses, 2);
    EXPECT_TRUE(script.Pending().empty());
}

TEST(DebugUiScriptTest, RecordsWhatWasDrawnAndKeepsActionsNoControlTook)
{
    Settings s;
    engine::DebugUiScript script;
    // Neither can be carried out: the combo has no entry Huge and the panel has no button Load.
    // Both stay pending, in the order they were given, so a script with a misspelt path can be
    // noticed.
    script.Choose("Panel/Size", "Huge");
    script.Press("Panel/Load");
    script.Run([&](engine::DebugUi& ui) { DrawPanel(ui, s); });

    EXPECT_EQ(s.size, 0);
    EXPECT_EQ(script.Pending(), (std::vector<std::string>{"combo Panel/Size = Huge", "button Panel/Load"}));
    ASSERT_TRUE(script.Find("Panel/Stage 1/Time"));
    // Recorded values are text whatever the control holds, and a combo gives its entry and not its
    // index.
    EXPECT_EQ(script.Find("Panel/Stage 1/Time")->value, "60");
    EXPECT_EQ(script.Find("Panel/Size")->value, "Small");
    EXPECT_EQ(script.Find("Panel/Overwrite")->value, "false");
    EXPECT_EQ(script.Texts(), std::vector<std::string>{"Level 1"});
    EXPECT_FALSE(script.Find("Time")) << "paths carry their window and scopes";
}

} // namespace
