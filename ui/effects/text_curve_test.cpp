#include "ui/effects/text_curve.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/game_object.h"
#include "engine/sdf_text.h"
#include "engine/testing/engine_fixture.h"

namespace {
namespace text_curve_test {

using engine::AnimationCurve;
using engine::Keyframe;

class TextCurveTest : public engine::testing::EngineTest {
protected:
    // Two characters 10 wide: their centres sit at a quarter and three quarters of the text.
    engine::SdfText* MakeText(const std::string& text) {
        auto* go = engine::GameObject::Create("Curved");
        auto* t = go->AddComponent<engine::SdfText>();
        t->font = engine::Font::FixedAdvance("Table", 0.5f);
        t->fontSize = 20;
        t->SetText(text);
        return t;
    }
    static std::vector<engine::Vector3> Positions(const engine::SdfText* t) {
        std::vector<engine::Vector3> out;
        for (const auto& v : t->textInfo().vertices) out.push_back(v.position);
        return out;
    }
    static void Frames(int n, float dt = 0.125f) {
        for (int i = 0; i < n; ++i) engine::FrameDriver::RunFrame(dt);
    }
};

TEST_F(TextCurveTest, LiftsCharactersByTheCurveAndBendsAgainOnlyForWhatIsWatched) {
    engine::SdfText* t = MakeText("ab");
    t->ForceMeshUpdate();
    const std::vector<engine::Vector3> flat = Positions(t);
    auto* curve = t->gameObject()->AddComponent<TextCurve>();
    // Creating, enabling and starting each restart the routine, which bends at once.
    Frames(1);
    const int n = curve->bends();
    ASSERT_GE(n, 1);
    // Both centres are on a peak of the default curve (value 2, level): lifted by 2, hardly turned.
    std::vector<engine::Vector3> bent = Positions(t);
    ASSERT_EQ(bent.size(), flat.size());
    for (size_t i = 0; i < bent.size(); ++i) {
        EXPECT_NEAR(bent[i].x, flat[i].x, 0.02f) << i;
        EXPECT_NEAR(bent[i].y, flat[i].y + 2, 0.02f) << i;
    }
    EXPECT_NEAR(t->vertices()[0].position.y, flat[0].y + 2, 0.02f);

    // Nothing watched changed: it only polls.
    Frames(8);
    EXPECT_EQ(curve->bends(), n);
    // A key other than the second one is not watched.
    auto keys = curve->VertexCurve.keys();
    keys[2].value = 5;
    curve->VertexCurve = AnimationCurve(keys);
    Frames(4);
    EXPECT_EQ(curve->bends(), n);
    // The scale is: the next poll bends with the new curve and scale.
    curve->CurveScale = 3;
    Frames(3);
    EXPECT_EQ(curve->bends(), n + 1);
    EXPECT_NEAR(Positions(t)[0].y, flat[0].y + 6, 0.05f);
    // And a new text.
    t->SetText("abc");
    Frames(3);
    EXPECT_EQ(curve->bends(), n + 2);
    EXPECT_EQ(t->textInfo().characterCount, 3);
}

TEST_F(TextCurveTest, NoWidthOrNoCharactersBendsNothing) {
    // One placeholder of no width: the text's bounds have no width.
    engine::SdfText* zero = MakeText("<quad size=20 width=0 />");
    zero->ForceMeshUpdate();
    ASSERT_EQ(zero->textInfo().characterCount, 1);
    ASSERT_FLOAT_EQ(zero->bounds().extents.x, 0);
    const std::vector<engine::Vector3> before = Positions(zero);
    auto* a = zero->gameObject()->AddComponent<TextCurve>();
    Frames(4);
    EXPECT_EQ(a->bends(), 0);
    const std::vector<engine::Vector3> after = Positions(zero);
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < after.size(); ++i) {
        EXPECT_TRUE(std::isfinite(after[i].x) && std::isfinite(after[i].y)) << i;
        EXPECT_EQ(after[i], before[i]) << i;
    }

    // An empty text: nothing to bend, and it keeps polling.
    engine::SdfText* empty = MakeText("");
    auto* b = empty->gameObject()->AddComponent<TextCurve>();
    Frames(4);
    EXPECT_EQ(b->bends(), 0);
    EXPECT_TRUE(b->running());
    empty->SetText("a");
    Frames(3);
    EXPECT_EQ(b->bends(), 1);
    EXPECT_FALSE(empty->havePropertiesChanged);
}

TEST_F(TextCurveTest, CopyKeepsTheKeys) {
    const AnimationCurve c({Keyframe(0, 1, 0.5f, 0.5f), Keyframe(1, 3)});
    const AnimationCurve copy = TextCurve::CopyAnimationCurve(c);
    ASSERT_EQ(copy.length(), 2);
    EXPECT_FLOAT_EQ(copy.keys()[0].outTangent, 0.5f);
    EXPECT_FLOAT_EQ(copy.Evaluate(1), 3);
}

}  // namespace text_curve_test
}  // namespace
