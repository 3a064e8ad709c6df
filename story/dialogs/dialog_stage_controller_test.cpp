/*
 * Runs the dialog stage through successive lines on bare portraits and checks where they stand,
 * how they look and which ellipsis calls go out. The fixture builds a fresh stage for each test; a
 * test hands over the last and current slot maps, then the speakers, and moves time by hand with
 * engine::Tweening::Update, so a check can fall before, inside or after a tween.
 * HandleNpcImageAnimation comes before SetStagePosition here, because it turns the old current
 * images into the last ones.
 */
#include "story/dialogs/dialog_stage_controller.h"

#include <gtest/gtest.h>

#include <tuple>

#include "engine/game_object.h"
#include "engine/renderer.h"
#include "engine/testing/engine_fixture.h"
#include "engine/tween.h"
#include "engine/ui_graphics.h"

namespace story {
namespace {

using P = DialogViewNpcPosition;

// Slots at x -300, -200, -100 (left) and 100, 200, 300 (right); the entry
// points at -600 and 600, the side middles at -50 and 50.
class DialogStageTest : public engine::testing::EngineTest {
protected:
    // All twelve portraits and both side middles must be in place before Start, which reads its
    // anchor points from them. The second six stand at the entry points, three a side.
    void SetUp() override {
        EngineTest::SetUp();
        root = engine::GameObject::Create("Stage");
        stage = root->AddComponent<DialogStageController>();
        const float xs[12] = {-300, -200, -100, 100, 200, 300, -600, -600, -600, 600, 600, 600};
        for (float x : xs) stage->speakerObjList.push_back(Image(x));
        stage->leftSpeakerMid = Image(-50);
        stage->rightSpeakerMid = Image(50);
        stage->Start();
    }
    void TearDown() override { engine::Object::DestroyImmediate(root); }
    engine::Image* Image(float x) {
        auto* go = engine::GameObject::Create("Portrait");
        go->transform()->SetParent(root->transform(), false);
        go->AddComponent<engine::RectTransform>()->anchoredPosition = {x, 0};
        return go->AddComponent<engine::Image>();
    }
    // Writes 0, no character, into positions 0 to 6 first, so a test names just the occupied
    // slots: Map({{P::Left1, 1}}) leaves the other keys at 0 rather than absent.
    static DialogPositionNpcMap Map(std::initializer_list<std::pair<P, int32_t>> entries) {
        DialogPositionNpcMap m;
        for (int p = 0; p <= 6; ++p) m[static_cast<P>(p)] = 0;
        for (auto& [p, id] : entries) m[p] = id;
        return m;
    }
    // Looks the image up afresh because the two sets trade places between lines; a pointer kept
    // from before HandleNpcImageAnimation would be the old portrait.
    float X(P p) const { return stage->GetCurSpeaker(p)->gameObject()->GetComponent<engine::RectTransform>()->anchoredPosition.x; }
    engine::GameObject* root = nullptr;
    DialogStageController* stage = nullptr;
};

TEST_F(DialogStageTest, PortraitsSlideInStayOrCrossTheStage) {
    struct Case {
        DialogPositionNpcMap last, curr;
        P watched;
        float from;  // where its current image starts
        bool changed;
    };
    const Case cases[] = {
        // A and B enter from their side's entry point in 0.3 s.
        {Map({}), Map({{P::Left1, 1}, {P::Right1, 2}}), P::Left1, -600, true},
        // Same places: no slide.
        {Map({{P::Left1, 1}, {P::Right1, 2}}), Map({{P::Left1, 1}, {P::Right1, 2}}), P::Right1, 100, false},
        // A crosses to the right: from the right middle, 0.5 s.
        {Map({{P::Left1, 1}}), Map({{P::Right2, 1}}), P::Right2, 50, true},
        // A moves along its side: from its old slot.
        {Map({{P::Left1, 1}}), Map({{P::Left3, 1}}), P::Left3, -300, true},
    };
    // The cases share one stage. With no tween update after HandleNpcImageAnimation, X still reads
    // the slide's starting point. Slots count from 1, hence the minus one: Right2 is 5, uses index
    // 4 and must come to rest at 200.
    for (const Case& c : cases) {
        stage->HandleNpcImageAnimation(c.last, c.curr);
        EXPECT_FLOAT_EQ(X(c.watched), c.from) << static_cast<int>(c.watched);
        EXPECT_EQ(stage->_positionChangeNpc[static_cast<size_t>(c.watched) - 1], c.changed);
        // Stopping has to finish the slide, not freeze it: the portrait that began at 50 lands on
        // 200, and the next case starts from settled portraits.
        stage->StopNpcImageAnimation();
        const float slot[] = {-300, -200, -100, 100, 200, 300};
        EXPECT_FLOAT_EQ(X(c.watched), slot[static_cast<size_t>(c.watched) - 1]);
    }
    // Entering takes 0.3 s, crossing 0.5 s.
    stage->HandleNpcImageAnimation(Map({{P::Left1, 1}}), Map({{P::Right2, 1}, {P::Left1, 2}}));
    // Both slides start together. At 0.3 s the newcomer has gone from -600 to -300 while the
    // crossing one is still between 50 and 200; 0.2 s more completes its 0.5 s.
    engine::Tweening::Update(0.3f);
    EXPECT_FLOAT_EQ(X(P::Left1), -300);
    EXPECT_LT(X(P::Right2), 200);
    engine::Tweening::Update(0.2f);
    EXPECT_FLOAT_EQ(X(P::Right2), 200);
}

TEST_F(DialogStageTest, SpeakersAreWhiteAndListenersGreyAndSmaller) {
    stage->HandleNpcImageAnimation(Map({}), Map({{P::Left1, 1}, {P::Right1, 2}}));
    // The list holds speaking positions only. Right1 is occupied but left out, and that is what
    // makes it a listener.
    stage->SetStagePosition({P::Left1});
    engine::Tweening::Update(1.0f);
    const auto* speaker = stage->GetCurSpeaker(P::Left1);
    const auto* listener = stage->GetCurSpeaker(P::Right1);
    EXPECT_FLOAT_EQ(speaker->color.r, 1);
    EXPECT_FLOAT_EQ(speaker->gameObject()->transform()->localScale().x, 1);
    EXPECT_FLOAT_EQ(listener->color.r, 0.7f);
    EXPECT_FLOAT_EQ(listener->gameObject()->transform()->localScale().x, 0.9f);
    // Turns swap on the same characters: the tweens move the looks over 0.1 s.
    stage->HandleNpcImageAnimation(Map({{P::Left1, 1}, {P::Right1, 2}}), Map({{P::Left1, 1}, {P::Right1, 2}}));
    stage->SetStagePosition({P::Right1});
    engine::Tweening::Update(1.0f);
    EXPECT_FLOAT_EQ(stage->GetCurSpeaker(P::Left1)->color.r, 0.7f);
    EXPECT_FLOAT_EQ(stage->GetCurSpeaker(P::Right1)->gameObject()->transform()->localScale().x, 1);
    // The speaker is drawn on top.
    EXPECT_EQ(stage->GetCurSpeaker(P::Right1)->gameObject()->transform()->GetSiblingIndex(),
              static_cast<int>(root->transform()->childCount()) - 1);
}

TEST_F(DialogStageTest, ASpeakersNewPictureReplacesTheOldOneAfterItFades) {
    auto picture = [](const std::string& texture) {
        return std::make_shared<engine::Sprite>(texture, std::make_shared<engine::Texture>(texture), engine::Rect{});
    };
    const auto both = Map({{P::Left1, 1}, {P::Right1, 2}});
    stage->HandleNpcImageAnimation(Map({}), both);
    // The sprite goes straight onto the image, without ShowImages. The next
    // HandleNpcImageAnimation makes this image the last one, so "smile" is the picture that has to
    // fade.
    stage->GetCurSpeaker(P::Left1)->sprite = picture("smile");
    stage->SetStagePosition({P::Left1});
    engine::Tweening::Update(1.0f);
    // The same speaker goes on with another picture.
    stage->HandleNpcImageAnimation(both, both);
    engine::Image* prev = stage->GetLastSpeaker(P::Left1);
    engine::Image* cur = stage->GetCurSpeaker(P::Left1);
    cur->sprite = picture("laugh");
    cur->gameObject()->SetActive(true);
    stage->SetStagePosition({P::Left1});
    // The new picture waits at listener size, fully transparent, so it does not cover the old one
    // during the fade.
    EXPECT_FLOAT_EQ(cur->color.a, 0);
    EXPECT_FLOAT_EQ(cur->gameObject()->transform()->localScale().x, 0.9f);
    engine::Tweening::Update(0.05f);
    EXPECT_TRUE(prev->gameObject()->activeSelf());
    EXPECT_LT(prev->color.a, 1);
    // 0.05 + 0.06 = 0.11 s, just past the fade. The old image must be reset once hidden, since a
    // later line uses it as a current image again.
    engine::Tweening::Update(0.06f);
    // Past 0.1 s: the old picture is gone, back to white at full size; the new one shows and grows.
    EXPECT_FALSE(prev->gameObject()->activeSelf());
    EXPECT_FLOAT_EQ(prev->color.a, 1);
    EXPECT_FLOAT_EQ(prev->gameObject()->transform()->localScale().x, 1);
    EXPECT_FLOAT_EQ(cur->color.a, 1);
    // Growing from 0.9 to 1 follows the fade and needs its own 0.1 s; 0.21 s have passed by now.
    engine::Tweening::Update(0.1f);
    EXPECT_FLOAT_EQ(cur->gameObject()->transform()->localScale().x, 1);
}

TEST_F(DialogStageTest, TheLastLinesEllipsesCloseAndTheSpeakersOpenUntilTheDialogEnds) {
    std::vector<std::tuple<int32_t, float, bool>> calls;
    stage->talkEllipsis = [&](int32_t id, float duration, bool quit) { calls.emplace_back(id, duration, quit); };
    stage->ShowTalkBalloon({P::Left1, P::Right2, P::Left1}, Map({{P::Left1, 1}, {P::Right1, 2}}),
                           Map({{P::Left1, 1}, {P::Right2, 3}}));
    using C = std::tuple<int32_t, float, bool>;
    // Closes come before opens: character 1 is in both lines, and the other order would shut the
    // balloon just opened. Slots holding 0 give no call. Left1 is listed twice, so 1 is opened
    // twice, yet its id is stored once.
    EXPECT_EQ(calls, (std::vector<C>{{1, 0, true}, {2, 0, true}, {1, -1, false}, {3, -1, false}, {1, -1, false}}));
    EXPECT_EQ(stage->_speakerIdList, (std::vector<int32_t>{1, 3}));
    calls.clear();
    // Closing goes by the stored ids, so character 1 is closed once although it was opened twice.
    stage->DestroyNpcTalkBalloon();
    EXPECT_EQ(calls, (std::vector<C>{{1, 0, true}, {3, 0, true}}));
    EXPECT_TRUE(stage->_speakerIdList.empty());
}

}  // namespace
}  // namespace story
