/*
 * Tests the console on a small object tree: a root carrying the console, a panel as its first
 * child and two text widgets under the panel. The tests log through the public calls, then read
 * back the widget texts, the list's height and whether the panel is active.
 */
#include "qa/test_local_console.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/game_object.h"
#include "engine/ui_graphics.h"

namespace Core::QA {
namespace {

class Console : public ::testing::Test {
protected:
    void SetUp() override {
        root = engine::GameObject::Create("console");
        panel = engine::GameObject::Create("panel");
        // The panel has to hang under the root before the console is added, as waking hides the
        // first child.
        panel->transform()->SetParent(root->transform(), false);
        auto text = [&](const char* name) {
            engine::GameObject* go = engine::GameObject::Create(name);
            go->transform()->SetParent(panel->transform(), false);
            go->AddComponent<engine::RectTransform>()->sizeDelta.y = 0;
            return go->AddComponent<engine::Text>();
        };
        engine::Text* list = text("text");
        engine::Text* line = text("top");
        console = root->AddComponent<TestLocalConsole>();
        console->text = list;
        console->top = line;
    }
    void TearDown() override { engine::Object::DestroyImmediate(root); }
    float height() const { return console->text->gameObject()->GetComponent<engine::RectTransform>()->sizeDelta.y; }

    engine::GameObject* root = nullptr;
    engine::GameObject* panel = nullptr;
    TestLocalConsole* console = nullptr;
};

TEST_F(Console, WakesHiddenAsTheLiveConsole) {
    EXPECT_EQ(TestLocalConsole::I, console);
    EXPECT_FALSE(panel->activeSelf());
}

TEST_F(Console, LongLinesArePiecesNewestOnTopAndGrowTheList) {
    const std::string a(60, 'a'), b(60, 'b'), c(10, 'c');
    console->Log(a + b + c);
    EXPECT_TRUE(panel->activeSelf());
    EXPECT_EQ(console->text->text, c + "\n" + b + "\n" + a + "\n");
    // 130 characters make pieces of 60, 60 and 10, so the height is 3 * 24 = 72; the short line
    // after it brings 96.
    EXPECT_FLOAT_EQ(height(), 72);

    console->Log("next");
    EXPECT_EQ(console->text->text.substr(0, 5), "next\n");
    EXPECT_FLOAT_EQ(height(), 96);

    // A character is never cut in two.
    console->ClearLog();
    EXPECT_FLOAT_EQ(height(), 0);
    // The accented letter takes two bytes, so the first 60 characters are 61 bytes long; a cut
    // counted in bytes would fall inside the letter.
    console->Log(std::string(59, 'x') + "\xC3\xA9" + "y");
    EXPECT_EQ(console->text->text, "y\n" + std::string(59, 'x') + "\xC3\xA9\n");

    console->Clear();
    EXPECT_EQ(console->text->text, "");
    EXPECT_FALSE(panel->activeSelf());
}

TEST_F(Console, DisabledShowsAndAddsNothing) {
    console->isEnable = false;
    console->Log("line");
    console->LogTop("top");
    console->LogTop(std::vector<RobotTaskResult>{{1, "", 10, 5, true}});
    // Waking left the panel hidden, and a string logged while enabled would have turned it on.
    EXPECT_FALSE(panel->activeSelf());
    EXPECT_EQ(console->text->text, "");
    EXPECT_EQ(console->top->text, "");
    EXPECT_FLOAT_EQ(height(), 0);
}

TEST_F(Console, ResultLinesAndSummaries) {
    console->Log(RobotTaskResult{1004, "12:00", 20, 15, true});
    EXPECT_EQ(console->text->text, "Level : 1004 Success : True RemainStep : 5\n");

    struct Case {
        std::vector<RobotTaskResult> results;
        std::string top;
    };
    // Moves left are 20 - 15 = 5 and 20 - 18 = 2, so two wins average 3.5. The empty run checks
    // that zero wins still give a number.
    const Case cases[] = {
        {{{1, "", 20, 15, true}, {2, "", 20, 20, false}, {3, "", 20, 20, false}}, "Success : 1/2 SuccessRemainStep : 5"},
        {{{1, "", 20, 15, true}, {2, "", 20, 18, true}}, "Success : 2/0 SuccessRemainStep : 3.5"},
        {{}, "Success : 0/0 SuccessRemainStep : 0"},
    };
    for (const Case& c : cases) {
        console->LogTop(c.results);
        EXPECT_EQ(console->top->text, c.top);
    }
}

}  // namespace
}  // namespace Core::QA
