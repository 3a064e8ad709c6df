/*
 * Checks the line-by-line reveal with a 200 wide text, stepping the component by hand so that each
 * expected cover position follows from the elapsed time. Make builds the text, its covers and the
 * mask under one root; Start sets a text and spends the layout frame; Covers then reads the state
 * back as plain numbers. The cases cover the timing, an early end, an empty text and the settings
 * of each language.
 */
#include "story/dialogs/text_ani.h"

#include <gtest/gtest.h>

#include "engine/game_object.h"
#include "engine/testing/engine_fixture.h"
#include "engine/ui_graphics.h"
#include "runtime/core/singleton.h"
#include "services/files/testing/scratch_user_data.h"
#include "ui/localisation/language_manager.h"

namespace story {
namespace {

using Localisation::Language;

// Each test gets its own language manager, set to English, so neither a stored choice nor an
// earlier test decides the layout.
class TextAniTest : public engine::testing::EngineTest {
protected:
    // The language manager reads its stored choice from the test's own account folder.
    files::testing::ScratchUserData userData_;
    void SetUp() override {
        EngineTest::SetUp();
        manager = Global::Singleton::GetInstance<Localisation::LanguageManager>();
        manager->language = Language::EN;
    }
    void TearDown() override {
        // Tests that build several boxes destroy them on their own and null root, which leaves
        // nothing to do here.
        if (root) engine::Object::DestroyImmediate(root);
        // The fixture's own reference goes first, so that removing the instance doesn't leave this
        // one holding it.
        manager.reset();
        Global::Singleton::RemoveInstance<Localisation::LanguageManager>();
    }
    // A 200 wide text with `covers` line covers and the whole-text mask.
    TextAni* Make(int covers) {
        root = engine::GameObject::Create("Box");
        root->AddComponent<engine::RectTransform>()->sizeDelta = {200, 200};
        auto* go = engine::GameObject::Create("Text");
        go->transform()->SetParent(root->transform(), false);
        go->AddComponent<engine::RectTransform>()->sizeDelta = {200, 200};
        go->AddComponent<engine::Text>()->fontSize = 20;
        auto* ani = go->AddComponent<TextAni>();
        for (int i = 0; i < covers; ++i) {
            auto* c = engine::GameObject::Create("Cover" + std::to_string(i));
            // Covers are siblings of the text under the root, so destroying the root takes
            // everything along.
            c->transform()->SetParent(root->transform(), false);
            c->AddComponent<engine::RectTransform>()->sizeDelta = {200, 40};
            ani->lines.push_back(c);
        }
        ani->mask = engine::GameObject::Create("Mask");
        ani->mask->transform()->SetParent(root->transform(), false);
        // Called after the covers are in place, because it builds _rts from lines; before that,
        // _rts would have no entries for them.
        ani->Awake();
        return ani;
    }
    // Starts a text and runs its layout frame.
    static void Start(TextAni* ani, const std::string& text) {
        ani->StartAniAsync(text);
        // The first Step after a start only counts the lines, so a step of 0 reaches state 1 with
        // no time gone.
        ani->Step(0);
    }
    // Per cover: -1 hidden, else its left edge.
    static std::vector<float> Covers(const TextAni* ani) {
        std::vector<float> out;
        for (size_t i = 0; i < ani->lines.size(); ++i)
            out.push_back(ani->lines[i]->activeSelf() ? ani->_rts[i]->offsetMin().x : -1);
        return out;
    }
    std::shared_ptr<Localisation::LanguageManager> manager;
    engine::GameObject* root = nullptr;
};

TEST_F(TextAniTest, LinesAreUncoveredOneASecond) {
    struct Case {
        int covers;
        float at;
        std::vector<float> covered;
        int32_t state;
    };
    // A line takes one second. At 1.5 the first cover is gone, the second is halfway at 100 and
    // the third hasn't moved. Three lines last 3.0 seconds, and reaching that time exactly already
    // ends the reveal.
    const Case cases[] = {
        {3, 0.5f, {100, 0, 0}, 1},
        {3, 1.5f, {-1, 100, 0}, 1},
        {3, 3.0f, {-1, -1, -1}, 2},
        // More covers than lines: the spare ones stay until the end.
        {4, 2.5f, {-1, -1, 100, 0}, 1},
        {4, 3.0f, {-1, -1, -1, -1}, 2},
    };
    for (const Case& c : cases) {
        TextAni* ani = Make(c.covers);
        Start(ani, "one\ntwo\nthree");
        EXPECT_EQ(ani->_lineCount, 3);
        EXPECT_FALSE(ani->mask->activeSelf());
        // Eighths of a second add up exactly.
        for (int i = 0; i < static_cast<int>(c.at * 8); ++i) ani->Step(0.125f);
        EXPECT_EQ(ani->state, c.state) << c.covers << " at " << c.at;
        const std::vector<float> got = Covers(ani);
        ASSERT_EQ(got.size(), c.covered.size());
        for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], c.covered[i], 1e-3) << c.at << " cover " << i;
        engine::Object::DestroyImmediate(root);
        // Cleared so that TearDown doesn't destroy the same box again if this was the last case.
        root = nullptr;
    }
}

TEST_F(TextAniTest, KillEndsOrResetsAndAnEmptyTextEndsAtOnce) {
    TextAni* ani = Make(3);
    Start(ani, "one\ntwo\nthree");
    // Stops 0.4 seconds in, with the first line partly shown, so Kill has covers left to hide.
    for (int i = 0; i < 4; ++i) ani->Step(0.1f);
    ani->Kill(true);
    EXPECT_EQ(ani->state, 2);
    EXPECT_EQ(Covers(ani), (std::vector<float>{-1, -1, -1}));
    // A reset puts the state back to 0 but does not bring the covers back; a new start does that.
    ani->Kill(false);
    EXPECT_EQ(ani->state, 0);
    // Starting again after a Kill must work. With no lines the total time is 0, so the first step
    // after the layout frame ends the reveal.
    Start(ani, "");
    EXPECT_EQ(ani->totalTime, 0);
    ani->Step(1.0f / 30);
    EXPECT_EQ(ani->state, 2);
}

TEST_F(TextAniTest, TheLanguageSetsLayoutSpacesAndAlignment) {
    struct Case {
        Language language;
        engine::TextAnchor before, after;
        float height, spacing;
        std::string shown;  // of "A B", empty: not checked
    };
    // The Japanese case is the one where the space must become a no-break space. English starts
    // from a right anchor to show that it is turned left, and Arabic from a left one to show the
    // opposite.
    const Case cases[] = {
        {Language::TH, engine::TextAnchor::UpperLeft, engine::TextAnchor::UpperLeft, 44, 0.9f, "A B"},
        {Language::HI, engine::TextAnchor::UpperLeft, engine::TextAnchor::UpperLeft, 46, 0.9f, "A B"},
        {Language::JP, engine::TextAnchor::UpperLeft, engine::TextAnchor::UpperLeft, 40, 1.2f, "A\xC2\xA0" "B"},
        {Language::EN, engine::TextAnchor::MiddleRight, engine::TextAnchor::MiddleLeft, 40, 1.2f, "A B"},
        {Language::AR, engine::TextAnchor::UpperLeft, engine::TextAnchor::UpperRight, 40, 1.2f, ""},
    };
    for (const Case& c : cases) {
        manager->language = c.language;
        TextAni* ani = Make(2);
        // Set before the start, because the anchor is mirrored while the text is put in place.
        ani->target->alignment = c.before;
        Start(ani, "A B");
        EXPECT_EQ(ani->target->alignment, c.after) << static_cast<int>(c.language);
        EXPECT_EQ(ani->testH, c.height);
        EXPECT_EQ(ani->testS, c.spacing);
        EXPECT_EQ(ani->target->lineSpacing, c.spacing);
        // The second cover lies one line height below the top edge, for example at -44 for Thai.
        EXPECT_EQ(ani->_rts[1]->anchoredPosition.y, -c.height);
        if (!c.shown.empty()) {
            EXPECT_EQ(ani->target->text, c.shown);
        }
        engine::Object::DestroyImmediate(root);
        root = nullptr;
    }
}

}  // namespace
}  // namespace story
