// The expression tables' look-ups, and expressions placed beside a portrait
// (2-D, replayed) and inside or beside a balloon (3-D).

#include "story/npc/expression_balloon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <tuple>

#include "content/requests/testing/requests_fixture.h"
#include "engine/animation.h"
#include "engine/component_registry.h"
#include "engine/file_reader.h"
#include "engine/game_object.h"
#include "engine/particle_system.h"
#include "engine/transform.h"
#include "engine/ui_graphics.h"
#include "runtime/core/frame_clock.h"
#include "runtime/core/time_manager.h"
#include "storyworld/testing/config_tables.h"
#include "tables/table_check.h"
#include "tables/table_registry.h"

namespace story {
namespace {
namespace expression_balloon_test {

using nlohmann::json;

// Each row is there for one look-up rule. Fox stands at row 0 and again at row 2 with (99, 99), so
// a wrong winner shows at once; Owl has a single position element and Bare has none. In the bubble
// table Eff_heart leaves out Level and Flip, which then read 0, while Eff_sweat sets both to 1.
// The fixture below uses the same rows, so a changed number here moves the expected positions
// there too.
void PutExpressionTables(tables::testing::TableFolder& folder) {
    storyworld::testing::PutTable(folder, "ExpressionTable", ExpressionConfigManager::ExpressionConfigName,
                                  R"({"ExpressionID": "Portraits/Fox", "Position": [10, 20]},
                                     {"ExpressionID": "Portraits/Owl", "Position": [5]},
                                     {"ExpressionID": "Portraits/Fox", "Position": [99, 99]},
                                     {"ExpressionID": "Portraits/Bare"})");
    storyworld::testing::PutTable(folder, "ExpressionBubbleTable", ExpressionConfigManager::ExpressionBubbleConfigName,
                                  R"({"ExpressionBubbleID": "Eff_heart", "Interval": 0.5},
                                     {"ExpressionBubbleID": "Eff_sweat", "Level": 1, "Flip": 1, "Interval": 0.25})");
}

// Pins how ids resolve to rows, on a manager built over the test's own folder and not the shared
// one.
TEST(ExpressionConfigManager, RowsByKeyFirstWinsUnknownReadsRowZeroShortVectorsReadZero) {
    tables::testing::TableFolder folder;
    PutExpressionTables(folder);
    ExpressionConfigManager config(folder.manager);
    // Opened before Init because the repeated id is reported while the index is built, not at a
    // look-up.
    engine::ScopedLogCapture log;
    config.Init();
    EXPECT_TRUE(log.Contains("立绘和气泡表情配置表中有重复元素！！请策划检查！！Portraits/Fox"));
    // Fox reads (10, 20) from row 0 and never row 2's (99, 99). Owl's [5] gives (5, 0), Bare's
    // absent vector gives (0, 0), and Nobody, having no row, falls back to row 0 and so equals
    // Fox.
    struct Case {
        const char* path;
        float x, y;
    } cases[] = {{"Portraits/Fox", 10, 20}, {"Portraits/Owl", 5, 0}, {"Portraits/Bare", 0, 0}, {"Nobody", 10, 20}};
    for (const Case& c : cases) {
        const engine::Vector2 p = config.GetExpressionPosition(c.path);
        EXPECT_FLOAT_EQ(p.x, c.x) << c.path;
        EXPECT_FLOAT_EQ(p.y, c.y) << c.path;
    }
    EXPECT_EQ(config.GetExpressionBubbleData("Eff_sweat").Level, 1);
    EXPECT_FLOAT_EQ(config.GetExpressionBubbleData("Eff_sweat").Interval, 0.25f);
    // The fallback hands back the whole of row 0, its id included, so a caller can notice it by
    // comparing the returned id with the one it asked for.
    EXPECT_EQ(config.GetExpressionBubbleData("Unknown").ExpressionBubbleID, "Eff_heart");
    // OnDestroy lets go of the kept tables, after which the folder's manager must no longer hold
    // the file in its cache.
    config.OnDestroy();
    EXPECT_FALSE(config.IsInitialized());
    EXPECT_FALSE(folder.manager.IsCached(ExpressionConfigManager::ExpressionConfigName));
}

// Runs the same look-ups twice: first with no table files at all, then with files that hold no
// rows. Both have to end in the same defaults.
TEST(ExpressionConfigManager, MissingOrEmptyTablesGiveDefaultsWithOneLogLine) {
    for (bool empty : {false, true}) {
        tables::testing::TableFolder folder;
        if (empty) {
            storyworld::testing::PutTable(folder, "ExpressionTable", ExpressionConfigManager::ExpressionConfigName, "");
            storyworld::testing::PutTable(folder, "ExpressionBubbleTable",
                                          ExpressionConfigManager::ExpressionBubbleConfigName, "");
        }
        ExpressionConfigManager config(folder.manager);
        config.Init();
        // Init counts as done even when no table could be opened; otherwise a caller waiting on
        // the flag would wait for ever.
        EXPECT_TRUE(config.IsInitialized());
        engine::ScopedLogCapture log;
        // Three rounds of both look-ups make six calls without rows. Each table has its own logged
        // flag, so two lines are expected and not six.
        for (int i = 0; i < 3; ++i) {
            EXPECT_FLOAT_EQ(config.GetExpressionPosition("Portraits/Fox").x, 0);
            const ExpressionBubbleData row = config.GetExpressionBubbleData("Eff_heart");
            EXPECT_EQ(row.ExpressionBubbleID, "");
            EXPECT_EQ(row.Level, 0);
            EXPECT_FLOAT_EQ(row.Interval, 0);
        }
        size_t lines = 0;
        // The comparison adds 1 for a line holding the text and 0 for others, so unrelated
        // messages do not disturb the count.
        for (const auto& l : log.Lines()) lines += l.text.find("no rows") != std::string::npos;
        EXPECT_EQ(lines, 2u) << "one per table, empty=" << empty;
    }
}

// Counts how often the copy is switched back on.
class ExpressionEnableCounter : public engine::Component {
public:
    void OnEnable() override { ++enables; }
    int enables = 0;
};

// Gives each test a stage, the small expression tables and a clock that moves when told to. Bubble
// templates come from a test package, tables through the shared table manager's loader, and time
// through Advance. Templates with Animation, with ParticleSystem, with both or with neither cover
// the four ExpressionType values.
class ExpressionBalloonTest : public AssetBundleMgr::testing::RequestsTest {
protected:
    ExpressionBalloonTest() : scope(clock) {}
    void SetUp() override {
        RequestsTest::SetUp();
        // The registry is static and outlives a single test, so a kind is registered only when an
        // earlier test or other code has not done so.
        if (!engine::ComponentRegistry::Has("Animation"))
            engine::ComponentRegistry::Register<engine::Animation>("Animation");
        if (!engine::ComponentRegistry::Has("ParticleSystem"))
            engine::ComponentRegistry::Register<engine::ParticleSystem>("ParticleSystem");
        if (!engine::ComponentRegistry::Has("RectTransform"))
            engine::ComponentRegistry::Register<engine::RectTransform>("RectTransform");
        package.AddTemplates(
            "bubbles",
            {
                {"Assets/ArtAssetBuild/Bubble2D/Eff_heart", json{{"name", "Heart"}, {"components", {"RectTransform", "Animation"}}}},
                {"Assets/ArtAssetBuild/Bubble2D/Eff_sweat", json{{"name", "Sweat"}, {"components", {"RectTransform", "Animation"}}}},
                {"Assets/ArtAssetBuild/Bubble2D/Eff_none", json{{"name", "None"}, {"components", {"RectTransform"}}}},
                // The sample world's bubbles.
                {"Assets/ArtAssetBuild/Bubble2D/Eff_head_heart", json{{"name", "Heart"}, {"components", {"RectTransform", "Animation"}}}},
                {"Assets/ArtAssetBuild/Bubble2D/Eff_head_sweat", json{{"name", "Sweat"}, {"components", {"RectTransform", "Animation"}}}},
                {"Assets/ArtAssetBuild/Bubble2D/Eff_head_luanma", json{{"name", "Mess"}, {"components", {"RectTransform", "Animation"}}}},
                {"Assets/ArtAssetBuild/Bubble3D/Eff_spark",
                 json{{"name", "Spark"}, {"components", {"RectTransform"}}, {"children", {json{{"name", "p"}, {"components", {"ParticleSystem"}}}}}}},
                {"Assets/ArtAssetBuild/Bubble3D/Eff_heart",
                 json{{"name", "Heart3"}, {"components", {"RectTransform", "Animation", "ParticleSystem"}}}},
            });
        Open();
        PutExpressionTables(folder);
        // A default-built ExpressionConfigManager reads through FlatbufferObjManager::Instance(),
        // so that instance is pointed at this test's folder. This has to precede the first
        // ShowExpression of a test.
        config::FlatbufferObjManager::Instance().SetAssetLoader(
            std::make_shared<config::FolderTableAssetLoader>(std::filesystem::path(folder.root())));
        stage = engine::GameObject::Create("Stage");
        stage->AddComponent<engine::RectTransform>();
    }
    void TearDown() override {
        // Singletons go first: the shared configuration may keep tables from this test's folder
        // open, and the next test has to open its own. Then the loader returns to the packaged
        // content, and the stage is destroyed before the base fixture shuts down.
        Global::Singleton::ResetForTests();
        config::FlatbufferObjManager::Instance().SetAssetLoader(config::FolderTableAssetLoader::PackagedContent());
        engine::Object::DestroyImmediate(stage);
        RequestsTest::TearDown();
    }
    // Makes a bubble holder under the stage. The sign of x matters more than its size: a negative
    // x is the left side of the dialog, a positive one the right. The stage owns the object, so
    // callers keep the pointer without freeing it.
    engine::RectTransform* Holder(float x) {
        auto* go = engine::GameObject::Create("Holder");
        go->transform()->SetParent(stage->transform(), false);
        auto* r = go->AddComponent<engine::RectTransform>();
        r->SetAnchoredPosition({x, 0});
        return r;
    }
    // Moves the clock in 0.05 s steps and updates the timers after each, so that a repeating timer
    // fires in its turn and not once for a large jump. The 1e-4 slack absorbs float rounding,
    // which could otherwise add a step: 1.4 s is 28 steps, 0.2 s is 4.
    void Advance(float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += 0.05f) {
            clock.Advance(0.05f);
            Core::Manager::TimeManager::Instance()->Update();
        }
    }
    tables::testing::TableFolder folder;
    Global::ManualFrameClock clock;
    // Declared after clock, since members are built in declaration order and the constructor hands
    // clock to it.
    Global::ScopedFrameClock scope;
    engine::GameObject* stage = nullptr;
};

TEST_F(ExpressionBalloonTest, TwoDimensionalBubbleSitsBesideThePortraitBySide) {
    // On the right x is bubble.x + offset.x + 160, on the left -170 - offset.x - bubble.x, and y
    // is bubble.y + offset.y on both. Owl with (50, 40) and offset (5, 0) gives 215 on the right
    // and -225 on the left, with y at 40 each time. The sums are left unfolded so that each term
    // can be traced.
    struct Case {
        float holderX;
        const char* speaker;
        engine::Vector2 bubble, expected;
    } cases[] = {
        {100, "Portraits/Fox", {0, 0}, {280 + 10, 100 + 20}},  // (0, 0) reads as (120, 100)
        {-100, "Portraits/Fox", {0, 0}, {-290 - 10, 100 + 20}},
        {100, "Portraits/Owl", {50, 40}, {50 + 5 + 160, 40}},
        {-100, "Portraits/Owl", {50, 40}, {-170 - 5 - 50, 40}},
    };
    for (const Case& c : cases) {
        engine::RectTransform* holder = Holder(c.holderX);
        auto e = ExpressionBalloonManager::ShowExpression("Eff_heart", holder, c.speaker, c.bubble);
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(e->type(), ExpressionType::OnlyAnimation);
        EXPECT_FLOAT_EQ(holder->anchoredPosition.x, c.expected.x) << c.holderX << " " << c.speaker;
        EXPECT_FLOAT_EQ(holder->anchoredPosition.y, c.expected.y) << c.holderX << " " << c.speaker;
        // The copy hangs under the holder and it is the holder that moves, which is why the
        // positions above are read from the holder.
        EXPECT_EQ(e->object()->transform()->parent(), holder->transform());
        // The row's Interval has replaced the 1.8 s a new expression starts with.
        EXPECT_FLOAT_EQ(e->intervalTime(), 0.5f);
    }
}

// The sample world's expression tables (assets/story/expression*.json) in their stored form.
TEST_F(ExpressionBalloonTest, SampleTablesPlaceTheSampleBubblesBesideThePortraits) {
    const char* root = std::getenv("TESSILY_SOURCE_DIR");
    ASSERT_NE(root, nullptr) << "TESSILY_SOURCE_DIR names the source tree";
    // Turns each JSON source into table bytes and puts them over the small tables from SetUp. It
    // has to happen before the first look-up, because the configuration keeps a table open once it
    // has read it.
    for (auto [table, source, name] :
         {std::tuple{"ExpressionTable", "expression.json", ExpressionConfigManager::ExpressionConfigName},
          std::tuple{"ExpressionBubbleTable", "expression_bubble.json", ExpressionConfigManager::ExpressionBubbleConfigName}}) {
        std::string text, error;
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(engine::FileReader::ReadAll(std::string(root) + "/assets/story/" + source, text)) << source;
        ASSERT_TRUE(tables::TableCheck::FromJson(*tables::TableRegistry::Find(table), text, bytes, error)) << error;
        folder.Put(name, bytes);
    }
    // Uses the same placement sums with the sample rows. Npc2's offset x is -10, so on the left
    // -170 + 10 - 120 gives -280. The luanma bubble appears on both sides to show that a flip
    // turns it on the left and leaves it alone on the right.
    struct Case {
        float holderX;
        const char* bubble;
        const char* portrait;
        engine::Vector2 at, expected;
        float interval;
        bool behind, turned;
    } cases[] = {
        {100, "Eff_head_heart", "Portraits/Npc1_Normal", {0, 0}, {120 + 20 + 160, 100 + 35}, 1.2f, false, false},
        {-100, "Eff_head_sweat", "Portraits/Npc2_Normal", {0, 0}, {-170 + 10 - 120, 100 + 50}, 0.8f, true, true},
        {-100, "Eff_head_luanma", "Portraits/Player_Normal", {30, 10}, {-170 - 0 - 30, 10 + 40}, 0.5f, false, true},
        {100, "Eff_head_luanma", "Portraits/Player_Normal", {30, 10}, {30 + 0 + 160, 10 + 40}, 0.5f, false, false},
        // The dialogs' speaker paths ("Pella/smile" as "Pella_smile") have rows of their own.
        {100, "Eff_head_heart", "Pella_smile", {0, 0}, {120 + 25 + 160, 100 + 30}, 1.2f, false, false},
        {-100, "Eff_head_sweat", "Osrik_idle", {0, 0}, {-170 + 15 - 120, 100 + 45}, 0.8f, true, true},
        // A portrait without a row sits as the first row says.
        {100, "Eff_head_sweat", "Portraits/Nobody", {0, 0}, {120 + 20 + 160, 100 + 35}, 0.8f, true, false},
    };
    for (const Case& c : cases) {
        const std::string label = std::string(c.bubble) + " " + c.portrait + " at " + std::to_string(c.holderX);
        engine::RectTransform* holder = Holder(c.holderX);
        auto e = ExpressionBalloonManager::ShowExpression(c.bubble, holder, c.portrait, c.at);
        ASSERT_NE(e, nullptr) << label;
        EXPECT_FLOAT_EQ(holder->anchoredPosition.x, c.expected.x) << label;
        EXPECT_FLOAT_EQ(holder->anchoredPosition.y, c.expected.y) << label;
        EXPECT_FLOAT_EQ(e->intervalTime(), c.interval) << label;
        // Holders of earlier cases stay on the stage, so from the second case on, first and last
        // child are different places and the check can tell behind from in front.
        const auto* parent = stage->transform();
        EXPECT_EQ(parent->GetChild(c.behind ? 0 : parent->childCount() - 1), holder->transform()) << label;
        // Adding 360 before the remainder folds a negative angle into range, so -180 and 180 both
        // read as 180.
        EXPECT_NEAR(std::fmod(holder->transform()->localEulerAngles().y + 360, 360), c.turned ? 180 : 0, 1e-3) << label;
        e->Dispose();
    }
}

// Shows three expressions in one holder to prove that the turn is added to the rotation already
// there. The first placement puts the holder at x = -170 - 10 - 120 = -300, still negative, so the
// second show counts as left as well.
TEST_F(ExpressionBalloonTest, FlipTurnsALeftBubbleEachTimeAndLevelPutsItBehindOrInFront) {
    engine::RectTransform* left = Holder(-50);
    // A second child is needed for the sibling order to be visible; with the left holder alone,
    // index 0 would be both front and back.
    engine::RectTransform* other = Holder(10);
    auto sweat = ExpressionBalloonManager::ShowExpression("Eff_sweat", left, "Portraits/Fox", {});
    EXPECT_NEAR(left->transform()->localEulerAngles().y, 180, 1e-3);
    EXPECT_EQ(stage->transform()->GetChild(0), left->transform()) << "Level 1 goes behind";
    sweat->Dispose();
    // A second half turn on the same holder brings it from 180 to 360, that is 0. A holder used
    // again therefore carries its rotation over from the expression before.
    auto again = ExpressionBalloonManager::ShowExpression("Eff_sweat", left, "Portraits/Fox", {});
    EXPECT_NEAR(std::fmod(left->transform()->localEulerAngles().y + 360, 360), 0, 1e-3) << "turned back";
    auto heart = ExpressionBalloonManager::ShowExpression("Eff_heart", left, "Portraits/Fox", {});
    EXPECT_EQ(stage->transform()->GetChild(1), left->transform()) << "Level 0 goes in front";
    EXPECT_NE(other, nullptr);
}

// Follows one expression through its replay timer and its disposal, then covers the two ways a
// show ends without a placed bubble.
TEST_F(ExpressionBalloonTest, ReplaysAfterItsClipAndIntervalUntilDisposed) {
    // Creating and showing are separate here, so the clip and the counter can be added to the copy
    // before ShowExpression works out the replay period.
    auto e = ExpressionBalloonManager::Create2DExpression("Eff_heart");
    ASSERT_NE(e, nullptr);
    e->object()->GetComponent<engine::Animation>()->AddClip("pop", 1.0f);
    auto* counter = e->object()->AddComponent<ExpressionEnableCounter>();
    e->ShowExpression(Holder(10), "Portraits/Fox", {});
    // Taken after the show, so that any enabling done while placing the copy is not counted as a
    // replay.
    const int before = counter->enables;
    // The period is 1.0 + 0.5 = 1.5 s. At 1.4 s nothing may have happened; the next 0.2 s reaches
    // 1.6 s, past the first replay and well short of the second at 3.0 s.
    Advance(1.4f);
    EXPECT_EQ(counter->enables, before);
    Advance(0.2f);
    EXPECT_EQ(counter->enables, before + 1) << "1 s clip + 0.5 s interval";
    // An ObjectRef reads null once its object is gone, so the copy can be checked after Dispose,
    // where a raw pointer could dangle. A copy marked for destruction but not yet removed passes
    // too.
    engine::ObjectRef<engine::GameObject> copy = e->object();
    e->Dispose();
    Advance(3);
    EXPECT_FALSE(copy.get() && !copy->destroyRequested()) << "the copy goes with the expression";

    engine::ScopedLogCapture log;
    // No template has this name, so the caller gets null and must check for it. Eff_none below
    // does load but has neither animation nor particles: that gives an expression of type Unknown
    // which is left without a parent.
    EXPECT_EQ(ExpressionBalloonManager::ShowExpression("Eff_missing", Holder(10), "Portraits/Fox", {}), nullptr);
    EXPECT_TRUE(log.Contains("当前气泡资源加载失败! 请检查: Eff_missing"));
    auto none = ExpressionBalloonManager::ShowExpression("Eff_none", Holder(10), "Portraits/Fox", {});
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(none->type(), ExpressionType::Unknown);
    EXPECT_EQ(none->object()->transform()->parent(), nullptr) << "an empty expression is not placed";
}

// Shows two expressions in the same body, first in a balloon and then without one, and checks what
// happens to the body's children, its image and the stem.
TEST_F(ExpressionBalloonTest, ThreeDimensionalReplacesTheParentsChildrenAndSitsAsideWithoutBalloon) {
    engine::RectTransform* body = Holder(0);
    body->gameObject()->AddComponent<engine::Image>();
    auto* old = engine::GameObject::Create("Old");
    old->transform()->SetParent(body->transform(), false);
    engine::RectTransform* stem = Holder(0);

    auto with = ExpressionBalloonManager::Show3DExpression("Eff_heart", body, stem, true);
    ASSERT_NE(with, nullptr);
    EXPECT_EQ(with->type(), ExpressionType::ParticleAndAnimation);
    // Destruction is requested, not finished, so old can still be read here.
    EXPECT_TRUE(old->destroyRequested());
    EXPECT_FLOAT_EQ(with->object()->transform()->localScale().x, 0.5f);
    EXPECT_TRUE(stem->gameObject()->activeSelf());

    // Spark carries its particle system on a child, so its type shows that the search goes below
    // the root. Without a balloon the copy moves to x = -75, and the body's image and the stem are
    // switched off while the body itself stays.
    auto without = ExpressionBalloonManager::Show3DExpression("Eff_spark", body, stem, false);
    ASSERT_NE(without, nullptr);
    EXPECT_EQ(without->type(), ExpressionType::OnlyParticle);
    EXPECT_FLOAT_EQ(without->object()->GetComponent<engine::RectTransform>()->anchoredPosition.x, -75);
    EXPECT_FALSE(body->gameObject()->GetComponent<engine::Image>()->enabled());
    EXPECT_FALSE(stem->gameObject()->activeSelf());
    EXPECT_TRUE(without->object()->GetComponentInChildren<engine::ParticleSystem>(true)->isPlaying());
}

}  // namespace expression_balloon_test
}  // namespace
}  // namespace story
