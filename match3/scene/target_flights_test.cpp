// Target objects (their template tables, pools and end-of-level trim) and the
// flights of collected goal items to the goal panel.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <flatbuffers/flatbuffers.h>

#include "engine/frame_driver.h"
#include "engine/game_object.h"
#include "engine/renderer.h"
#include "engine/transform.h"
#include "engine/tween.h"
#include "match3/bridge/match3_config_bridge.h"
#include "match3/bridge/match3_log_bridge.h"
#include "match3/core/issue_registry.h"
#include "match3/scene/collect_target_manager.h"
#include "match3/config/game_res_table_generated.h"
#include "match3/scene/game_target_res_manager.h"
#include "match3/scene/level_asset_loader.h"
#include "match3/scene/testing/scene_content.h"
#include "match3/view/scene_ui_layers.h"

namespace Core {
namespace {
namespace target_flights_test {

using engine::GameObject;
using engine::Vector3;

// The columns of a target table that the tests vary; the other two string columns are written
// empty.
struct Row {
    int32_t id;
    const char* path;
    bool showCollect;
};

// Serializes the rows to the bytes a config read would return. FlatBuffers does not allow a string
// to be built inside an open table, so each string is created as an argument, before its row
// starts.
std::vector<uint8_t> Table(const std::vector<Row>& rows) {
    flatbuffers::FlatBufferBuilder b;
    std::vector<flatbuffers::Offset<InLevelViewConfig::GameRes>> out;
    for (const Row& r : rows)
        out.push_back(InLevelViewConfig::CreateGameRes(b, r.id, b.CreateString(""), b.CreateString(r.path),
                                                   b.CreateString(""), r.showCollect));
    b.Finish(InLevelViewConfig::CreateGameResTable(b, b.CreateVector(out)));
    // Copies the bytes out, because the builder's memory goes when the function returns.
    return {b.GetBufferPointer(), b.GetBufferPointer() + b.GetSize()};
}

// Replaces the config reader, the asset loader and the UI layers with fakes that read from and
// record into the fields below, so a test can change the tables or templates and count loads and
// releases.
class TargetResTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::FrameDriver::Reset();
        IssueRegistry::ResetForTest();
        // Id 11 is the one target here that does not show its collection, and the path of id 50
        // contains "Missing", which the fake loader refuses.
        tables["InLevelViewConfig/GameRes_Target"] =
            Table({{1, "Prefabs/Target/Red.prefab", true},
                   {11, "Prefabs/Target/Toy.prefab", false},
                   {12, "Prefabs/Target/Dig.prefab", true},
                   {44, "Prefabs/Target/Watch.prefab", true},
                   {50, "Prefabs/Target/Missing.prefab", true}});
        tables["InLevelViewConfig/GameRes_Target_WinningD9"] = Table({{1, "Prefabs/Target/RedD9.prefab", true}});
        tables["InLevelViewConfig/GameRes_Target_WinningD"] = Table({{1, "Prefabs/Target/RedD.prefab", true}});
        Match3ConfigBridge::SetReadConfig([this](std::string_view name) -> std::optional<std::vector<uint8_t>> {
            auto it = tables.find(std::string(name));
            // No value means there is no such table, which differs from a table that lacks the id.
            if (it == tables.end()) return std::nullopt;
            return it->second;
        });
        // The callbacks go by position: whether a path exists, making an object for it, and noting
        // its release. The last one stays empty.
        LevelAssetLoader::Install(LevelAssetLoader::Callbacks{
            [](const std::string& p) { return p.rfind("Prefabs/", 0) == 0 && p.find("Missing") == std::string::npos; },
            [this](const std::string& p) {
                ++made;
                GameObject* go = GameObject::Create(p);
                GameObject::Create("icon")->transform()->SetParent(go->transform(), false);
                return go;
            },
            [this](const std::string& p) { ++released[p]; },
            {}});
        // Templates are separate from the made objects: there are none until a test puts one in
        // the map.
        LevelAssetLoader::InstallTemplates([this](const std::string& p) -> GameObject* {
            auto it = templates.find(p);
            return it == templates.end() ? nullptr : it->second;
        });
        uiLayer40 = GameObject::Create("Layer40");
        SceneUiLayers::getLayer = [this](int32_t layer) -> engine::Transform* {
            // Only layer 40 exists, so a holder placed on another layer would find no parent.
            return layer == 40 ? uiLayer40->transform() : nullptr;
        };
        res = &GameTargetResManager::Instance();
    }
    // The hooks capture this fixture, so they must be cleared before it is destroyed. Tweens are
    // killed first, so no flight is still running while the managers are reset.
    void TearDown() override {
        engine::Tweening::KillAll();
        CollectTargetManager::ResetForTests();
        GameTargetResManager::ResetForTests();
        SceneUiLayers::getLayer = nullptr;
        LevelAssetLoader::Install({});
        LevelAssetLoader::InstallTemplates(nullptr);
        Match3ConfigBridge::SetReadConfig(nullptr);
        IssueRegistry::ResetForTest();
        engine::FrameDriver::Reset();
    }

    std::map<std::string, std::vector<uint8_t>> tables;
    std::map<std::string, GameObject*> templates;
    // How many times the loader was told to release each path.
    std::map<std::string, int> released;
    GameObject* uiLayer40 = nullptr;
    GameTargetResManager* res = nullptr;
    // Objects the loader has built. An object that comes back from a pool leaves this unchanged,
    // which is how the tests tell reuse from a load.
    int made = 0;
};

// Issues are tried from the last one set back to the first, and the default table answers when
// none of them has the id.
TEST_F(TargetResTest, PathsFollowTheLastIssueThatHasATargetTable) {
    struct Case {
        std::vector<const char*> issues;
        int32_t id;
        const char* path;
    };
    const Case cases[] = {
        {{}, 1, "Prefabs/Target/Red.prefab"},
        {{"901110009", "123456"}, 1, "Prefabs/Target/RedD9.prefab"},  // 123456 has no target table
        {{"901110009", "123456"}, 12, "Prefabs/Target/Dig.prefab"},   // not in D9: the default
        {{"123456", "901110001"}, 1, "Prefabs/Target/RedD.prefab"},
        {{"901110002"}, 1, "Prefabs/Target/Red.prefab"},
        {{}, 99, ""},
    };
    for (const Case& c : cases) {
        // Issues add up in the registry, so each case starts from an empty one. The order of the
        // calls below is what is tested.
        IssueRegistry::ResetForTest();
        for (const char* i : c.issues) IssueRegistry::setIssue(i, true);
        std::string name;
        EXPECT_EQ(res->GetPath(c.id, name), c.path) << c.id;
    }
    std::string name;
    res->GetPath(12, name);
    // The name is the file name without folder and extension: "Prefabs/Target/Dig.prefab" gives
    // "Dig".
    EXPECT_EQ(name, "Dig");
}

TEST_F(TargetResTest, CreateTargetOnlyForTargetsThatShowTheirCollection) {
    // Id 11 exists but has showCollect false, so CreateTarget refuses it while CreateOriTarget
    // ignores the flag.
    EXPECT_EQ(res->CreateTarget(11), nullptr);
    EXPECT_NE(res->CreateOriTarget(11), nullptr);
    GameObject* dig = res->CreateTarget(12);
    ASSERT_NE(dig, nullptr);
    // The fake loader creates the object under its full path, so the short name was set afterwards
    // by the manager.
    EXPECT_EQ(dig->name(), "Dig");
    // Unknown ids and paths the loader lacks give nothing; the miss is remembered.
    EXPECT_EQ(res->CreateTarget(99), nullptr);
    EXPECT_EQ(res->getTargetGo(50), nullptr);
    // at() throws when the path has no entry, so this also shows that the failed load was
    // recorded, as an empty value.
    EXPECT_FALSE(res->id2AssetRequest.at("Prefabs/Target/Missing.prefab").has_value());
}

TEST_F(TargetResTest, RecycledObjectsWaitInactiveUnderTheHolderAndComeBackOldestFirst) {
    // Both are taken before either is returned, which forces two separate objects.
    GameObject* a = res->getTargetGo(12);
    GameObject* b = res->getTargetGo(12);
    res->RecycleTargetGo(12, a);
    res->RecycleTargetGo(12, b);
    ASSERT_NE(GameTargetResManager::cacheRoot(), nullptr);
    EXPECT_EQ(GameTargetResManager::cacheRoot()->name(), "targetRootCache");
    EXPECT_EQ(GameTargetResManager::cacheRoot()->transform()->parent(), uiLayer40->transform());
    EXPECT_EQ(a->transform()->parent(), GameTargetResManager::cacheRoot()->transform());
    EXPECT_FALSE(a->activeSelf());
    EXPECT_EQ(res->GetCount(12), 2);
    // First in, first out: a was returned before b, so it comes back first and is switched on
    // again.
    EXPECT_EQ(res->getTargetGo(12), a);
    EXPECT_TRUE(a->activeSelf());
    EXPECT_EQ(res->GetCount(12), 1);
    // Three requests but two loads: the third was served from the pool.
    EXPECT_EQ(made, 2);
}

TEST_F(TargetResTest, ClearKeepsTheNextLevelsPoolsAndReleasesOncePerDestroyedCopy) {
    // Both ids get the same pool of two, so any difference after the clear comes from the level
    // check alone.
    for (int32_t id : {1, 12}) {
        GameObject* x = res->getTargetGo(id);
        GameObject* y = res->getTargetGo(id);
        res->RecycleTargetGo(id, x);
        res->RecycleTargetGo(id, y);
    }
    // Stands in for the next level's data, which uses id 1 and not id 12.
    res->isTargetInCurLevelData = [](int32_t id) { return id == 1; };
    res->Clear();
    EXPECT_EQ(res->GetCount(1), 2);
    EXPECT_EQ(res->GetCount(12), 0);
    // Each of the two destroyed copies gives back its own reference, so the path is released twice
    // and not once for the pool.
    EXPECT_EQ(released["Prefabs/Target/Dig.prefab"], 2);
    EXPECT_EQ(released.count("Prefabs/Target/Red.prefab"), 0u);
    // A later copy loads the template again.
    EXPECT_NE(res->getTargetGo(12), nullptr);
    // One reference and not three: the clear brought the old count down to nothing and the new
    // copy took the first again.
    EXPECT_EQ(res->id2AssetRequest.at("Prefabs/Target/Dig.prefab")->refs, 1);
}

// The tree is Red with a direct child "target" (first) and a child "mid" that holds another
// "target" (last). The deeper one is met later and wins, so neither the first match nor the
// shallowest is right.
TEST_F(TargetResTest, IconIsTheSpriteOfTheLastNodeNamedTarget) {
    GameObject* templ = GameObject::Create("Red");
    auto addTarget = [](GameObject* parent, const char* sprite) {
        GameObject* t = GameObject::Create("target");
        t->transform()->SetParent(parent->transform(), false);
        t->AddComponent<engine::SpriteRenderer>()->sprite = std::make_shared<engine::Sprite>(sprite);
        return t;
    };
    addTarget(templ, "first");
    GameObject* mid = GameObject::Create("mid");
    mid->transform()->SetParent(templ->transform(), false);
    addTarget(mid, "last");
    templates["Prefabs/Target/Red.prefab"] = templ;
    auto icon = res->getTargetIcon(1);
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->name(), "last");
    templates["Prefabs/Target/Dig.prefab"] = GameObject::Create("Dig");
    // The template is found but has no node named target, so there is no icon.
    EXPECT_EQ(res->getTargetIcon(12), nullptr);
}

// ---- flights ------------------------------------------------------------------------------------

class CollectFlightTest : public TargetResTest {
protected:
    void SetUp() override {
        // The base must run first: it resets the engine and installs the loader that the flights
        // take their objects from.
        TargetResTest::SetUp();
        // Goal icons for slots 0 to 2 stand at x 3 and y 4, 5 and 6. A flight's index picks its
        // slot.
        for (int i = 0; i < 3; ++i) {
            GameObject* icon = GameObject::Create("goal" + std::to_string(i));
            icon->transform()->SetPosition({3, 4 + static_cast<float>(i), 0});
            panel.targetsGo.push_back(icon);
        }
        panel.stepTextGo = GameObject::Create("steps");
        // Far from every goal icon, so a flight to the move counter cannot be mistaken for one to
        // a goal.
        panel.stepTextGo->transform()->SetPosition({-2, 6, 0});
        m = &CollectTargetManager::Instance();
        m->initData(panel);
        CollectTargetManager::playSoundEffect = [this](int32_t id) { sounds.push_back(id); };
    }
    // Steps whole frames until the time is reached, so it may overshoot by about a frame. Checks
    // around an arrival need a margin wider than that.
    void Run(float seconds) {
        for (float t = 0; t < seconds; t += 1.0f / 60) engine::Tweening::Update(1.0f / 60);
    }
    CollectObstacleStruct Flight(int32_t id, int32_t index, Vector3 start) {
        CollectObstacleStruct c;
        c.id = id;
        c.index = index;
        c.startPos = start;
        return c;
    }
    CollectTargetManager::LeftView panel;
    CollectTargetManager* m = nullptr;
    std::vector<int32_t> sounds;
};

TEST_F(CollectFlightTest, ARecoveryRunsTheCallbackAtOnce) {
    int called = 0;
    // The first argument marks a recovery. The callback has run before any tween update, and no
    // object was loaded for it.
    m->collectTarget(true, Flight(1, 0, {0, 0, 0}), [&] { ++called; });
    EXPECT_EQ(called, 1);
    EXPECT_FALSE(m->IsOnCollect());
    EXPECT_EQ(made, 0);
}

TEST_F(CollectFlightTest, NoFlightWithoutAStyleAnObjectOrAGoalIcon) {
    struct Case {
        int32_t id;
        int32_t index;
    };
    // 99: no style; 50: no template; 1 at slot 7: no such goal icon.
    for (Case c : {Case{99, 0}, Case{50, 0}, Case{1, 7}}) {
        int called = 0;
        // A flight that cannot start still reports its goal at once, exactly once; otherwise
        // whoever waits for the callback would wait forever.
        m->collectTarget(false, Flight(c.id, c.index, {0, 0, 0}), [&] { ++called; });
        EXPECT_EQ(called, 1) << c.id;
        EXPECT_FALSE(m->IsOnCollect());
    }
    EXPECT_EQ(res->GetCount(1), 1);  // the object taken for the missing slot went back
}

TEST_F(CollectFlightTest, ColourPathAndFlightTime) {
    const auto path = m->getBazierPath({0, 0, 0}, {3, 4, 0}, 0);
    // The start point appears twice and is followed by the curve, whose last point is at 39/40 and
    // not at the goal itself.
    ASSERT_EQ(path.size(), 41u);
    EXPECT_EQ(path[0], path[1]);
    const Vector3 control = m->getMidPos({0, 0, 0}, {3, 4, 0});
    EXPECT_FLOAT_EQ(control.x, 3.0f);   // max(1.5, limit 3)
    EXPECT_FLOAT_EQ(control.y, 1.6f);   // 0.32 * 4 below the limit
    const Vector3 last = CollectTargetManager::getSecondBezierPos(39.0f / 40, {0, 0, 0}, control, {3, 4, 0});
    EXPECT_FLOAT_EQ(path.back().x, last.x);
    EXPECT_FLOAT_EQ(path.back().y, last.y);

    int called = 0;
    m->collectTarget(false, Flight(1, 0, {0, 0, 0}), [&] { ++called; });
    EXPECT_TRUE(m->IsOnCollect());
    ASSERT_EQ(m->flyingCount(1), 1u);
    // Straight distance from the origin to the last path point at 20 units a second, plus 0.35 s.
    // For a quadratic curve that point is about (2.998, 3.881), so 4.90 / 20 + 0.35 gives about
    // 0.595 s.
    const float t = std::sqrt(last.x * last.x + last.y * last.y) / 20 + 0.35f;
    // Stops 0.05 s short of the arrival; the next run goes 0.05 s past it, which pins the time
    // from both sides.
    Run(t - 0.05f);
    EXPECT_EQ(called, 0);
    Run(0.1f);
    EXPECT_EQ(called, 1);
    EXPECT_FALSE(m->IsOnCollect());
    EXPECT_EQ(sounds, std::vector<int32_t>{0});
    EXPECT_EQ(res->GetCount(1), 1);  // back in its pool
}

TEST_F(CollectFlightTest, DigWaitsAtTheStartThenShrinksAndFollowsAPathAboveIt) {
    int called = 0;
    m->collectTarget(false, Flight(12, 1, {1, 1, 0}), [&] { ++called; });
    // This is the only flight, so its object is the first child of the effect root. It is fetched
    // now because the object leaves for its pool on landing.
    GameObject* go = m->effectRoot->transform()->GetChild(0)->gameObject();
    Run(0.25f);
    // After a quarter of a second the object has neither moved nor changed size.
    EXPECT_EQ(go->transform()->position(), (Vector3{1, 1, 0}));
    EXPECT_FLOAT_EQ(go->transform()->localScale().x, 1.0f);
    Run(0.1f);
    // The value is checked to a millionth, so a change to the frame step or to the run times
    // before it may break this check without any fault in the flight.
    EXPECT_NEAR(go->transform()->localScale().x, 0.7072636f, 1e-6);
    Run(0.05f);
    // The flight's path begins about 0.2 above the start at y 1, not at the start itself.
    EXPECT_NEAR(go->transform()->position().y, 1.2f, 0.05f);
    Run(2.0f);
    EXPECT_EQ(called, 1);
    EXPECT_EQ(sounds, std::vector<int32_t>{200053});
}

TEST_F(CollectFlightTest, APocketWatchFliesToTheMoveCounter) {
    // Index 0 names the goal icon at (3, 4), yet the flight must end at the counter at (-2, 6). A
    // flight may also have no callback.
    m->collectTarget(false, Flight(44, 0, {0, 0, 0}), nullptr);
    GameObject* go = m->effectRoot->transform()->GetChild(0)->gameObject();
    Vector3 at{};
    // The position is read when the sound plays, since after landing the object is back in its
    // pool and its position says nothing about the flight.
    CollectTargetManager::playSoundEffect = [&](int32_t) { at = go->transform()->position(); };
    Run(3.0f);
    // The tolerance allows for a path that ends a step before its target.
    EXPECT_NEAR(at.x, -2.0f, 0.3f);
    EXPECT_NEAR(at.y, 6.0f, 0.3f);
}

TEST_F(CollectFlightTest, DestroyStopsFlightsWithoutTheirCallbacks) {
    int called = 0;
    m->collectTarget(false, Flight(1, 0, {0, 0, 0}), [&] { ++called; });
    m->collectTarget(false, Flight(12, 1, {0, 0, 0}), [&] { ++called; });
    Run(0.1f);
    // Both flights are still in the air here, one of each kind.
    m->destroy();
    EXPECT_FALSE(m->IsOnCollect());
    EXPECT_FALSE(m->IsInited());
    // Longer than either flight would take, so a callback that was merely delayed would show up.
    Run(3.0f);
    EXPECT_EQ(called, 0);
    // Stopped flights still give their objects back, one to each pool.
    EXPECT_EQ(res->GetCount(1) + res->GetCount(12), 2);
}

// ---- the sample content's goals ----------------------------------------------------------------

// The goal ids the sample levels ask for, in the order first met.
std::vector<int32_t> SampleGoals() {
    // Levels are read from 1 upwards until a file cannot be opened, so a gap in the numbering
    // hides every level after it. Goals already met are skipped.
    std::vector<int32_t> out;
    for (int level = 1;; ++level) {
        std::ifstream in(scene_testing::LevelPath(level));
        if (!in) break;
        const nlohmann::json doc = nlohmann::json::parse(in);
        for (const auto& t : doc.at("Targets"))
            if (std::find(out.begin(), out.end(), t.at("Id").get<int32_t>()) == out.end())
                out.push_back(t.at("Id").get<int32_t>());
    }
    return out;
}

std::string SpriteAt(GameObject* root, const std::string& path) {
    engine::Transform* t = root->transform()->Find(path);
    auto* r = t != nullptr ? t->gameObject()->GetComponent<engine::SpriteRenderer>() : nullptr;
    // A missing node or renderer comes back as a message, so a failed comparison prints the path
    // that was not found.
    return r != nullptr ? r->spriteName() : "<no sprite at " + path + ">";
}

// Every goal of every sample level shows its own icon in the goal panel, and
// each goal kind that has a flight style flies its target object from the
// board to its icon, where it arrives before its count is told.
TEST(SampleGoalTargets, EveryGoalOfTheSampleLevelsShowsItsIconAndFliesToIt) {
    // No fixture and no fake tables here: the loader works on the sample content, which must stay
    // alive for the whole test.
    scene_testing::SceneContent content;
    ASSERT_TRUE(content.problems.empty()) << content.problems.front();
    Match3ConfigBridge::SetReadConfig([](std::string_view name) -> std::optional<Match3ConfigBridge::Bytes> {
        auto path = Match3ConfigBridge::ConfigAssetPath(name);
        return path ? LevelAssetLoader::LoadText(*path) : std::nullopt;
    });
    const std::vector<int32_t> goals = SampleGoals();
    // Guards against a wrong source folder: with no levels found the loop below would check
    // nothing and pass.
    ASSERT_GT(goals.size(), 20u);
    GameTargetResManager& res = GameTargetResManager::Instance();
    CollectTargetManager& m = CollectTargetManager::Instance();
    CollectTargetManager::LeftView panel;
    for (size_t i = 0; i < goals.size(); ++i) {
        GameObject* icon = GameObject::Create("goal" + std::to_string(i));
        // Eight icons to a row: goal 10 stands at x 2, y 9.
        icon->transform()->SetPosition({static_cast<float>(i % 8), 8 + static_cast<float>(i / 8), 0});
        panel.targetsGo.push_back(icon);
    }
    panel.stepTextGo = GameObject::Create("steps");
    m.initData(panel);

    std::set<std::string> icons;
    int32_t flown = 0;
    for (size_t i = 0; i < goals.size(); ++i) {
        const int32_t goal = goals[i];
        const auto icon = res.getTargetIcon(goal);
        ASSERT_NE(icon, nullptr) << goal;
        // insert reports false when the name is already in the set, that is, when two goals share
        // an icon.
        EXPECT_TRUE(icons.insert(icon->name()).second) << "goal " << goal << " shows the icon of another";

        CollectObstacleStruct c;
        c.id = goal;
        // Icon i was made for goal i, so the loop index is also the panel slot.
        c.index = static_cast<int32_t>(i);
        c.startPos = {2, -3, 0};
        if (goal == 33) c.level = 4;  // a windmill of four blades
        if (goal == 66) c.level = 3;  // a balloon of colour 3
        bool arrived = false;
        Vector3 at{};
        GameObject* flying = nullptr;
        // Captured by reference because the object is known only after collectTarget returns. It
        // is set below before any tween update, so it is ready when the landing sound reads it.
        CollectTargetManager::playSoundEffect = [&](int32_t) { at = flying->transform()->position(); };
        m.collectTarget(false, c, [&] { arrived = true; });
        // Without a flight style the callback must already have run inside collectTarget, and the
        // flight checks below do not apply.
        if (AllCollectData::GetTargetCollectData(goal) == nullptr) {
            EXPECT_TRUE(arrived) << "goal " << goal << " has no flight: told at once";
            continue;
        }
        ASSERT_FALSE(arrived) << goal;
        ASSERT_EQ(m.flyingCount(goal), 1u) << goal;
        engine::Transform* root = m.effectRoot->transform();
        // New flights are added at the end, so the last child is the one just started.
        flying = root->GetChild(root->childCount() - 1)->gameObject();
        // The kinds that set their flying picture up find the nodes they read.
        const std::map<int32_t, std::pair<const char*, const char*>> shown = {
            {18, {"icon/target", "goal18_lit"}}, {45, {"icon/target", "goal45_lit"}}, {33, {"Ani/Ani/wind", "goal33_4"}}};
        if (auto s = shown.find(goal); s != shown.end()) {
            EXPECT_EQ(SpriteAt(flying, s->second.first), s->second.second) << goal;
        }
        if (goal == 66) {
            // Level 3 leaves child 3 as the one active node among children 0 to 6.
            for (int child = 0; child < 7; ++child)
                EXPECT_EQ(flying->transform()->GetChild(child)->gameObject()->activeSelf(), child == 3) << child;
        }
        // At most 600 frames, or 10 s, so a flight that never lands fails the check below instead
        // of hanging the test.
        for (int frame = 0; frame < 600 && !arrived; ++frame) engine::Tweening::Update(1.0f / 60);
        EXPECT_TRUE(arrived) << goal;
        // The path stops one step short of the icon (its last point is 39/40 of the way).
        const Vector3 end = panel.targetsGo[i]->transform()->position();
        auto dist = [](Vector3 a, Vector3 b) { return std::hypot(a.x - b.x, a.y - b.y); };
        // One step of 1/40 before its end, a quadratic curve is about 2/40 of the distance from
        // control point to goal away, hence a twentieth.
        EXPECT_LT(dist(at, end), dist(c.startPos, end) / 20) << goal;
        EXPECT_EQ(res.GetCount(goal), 1) << goal;  // back in its pool
        // Counts only goals that flew; those told at once have already left the loop body.
        EXPECT_EQ(m.landedCount(), ++flown) << goal;
    }
    EXPECT_FALSE(m.IsOnCollect());
    // The managers and the config reader outlive the test, so they are put back by hand for the
    // tests that follow.
    CollectTargetManager::ResetForTests();
    GameTargetResManager::ResetForTests();
    Match3ConfigBridge::SetReadConfig(nullptr);
}

}  // namespace target_flights_test
}  // namespace
}  // namespace Core
