// The level scene's parts on their own: the main-thread queue, the fall
// curve, the message table and its consumers, the view object factory, the
// guide extras and the host bridges.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <stdexcept>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/animator.h"
#include "engine/game_object.h"
#include "engine/log_console.h"
#include "engine/renderer.h"
#include "engine/transform.h"
#include "match3/bridge/ab_test_logic_bridge.h"
#include "match3/bridge/game_logic_bridge.h"
#include "match3/bridge/match3_config_bridge.h"
#include "match3/bridge/match3_log_bridge.h"
#include "match3/bridge/test_game_assert_bridge.h"
#include "match3/bridge/time_bridge.h"
#include "match3/bus/message_pool_manager.h"
#include "match3/config/game_config.h"
#include "match3/scene/game_logic_call.h"
#include "match3/scene/game_message_view.h"
#include "match3/scene/game_res_manager.h"
#include "match3/view/game_view_logic.h"
#include "match3/view/view_com_kinds.h"
#include "engine/object_tree.h"
#include "match3/config/game_res_table_generated.h"
#include "match3/scene/level_asset_loader.h"
#include "match3/scene/level_guide_extras_manager.h"
#include "match3/scene/level_guide_manager.h"
#include "match3/scene/level_load_process_manager.h"
#include "match3/scene/res_releaser.h"
#include "match3/scene/view_consume_processes.h"
#include "runtime/logging/zb_debug.h"

#include <nlohmann/json.hpp>

namespace Core {
namespace {
namespace scene_parts_test {

// ---- the main-thread queue ------------------------------------------------------------

TEST(GameMessageViewTest, ADrainRunsWhatWasQueuedAndSurvivesAThrowingAction) {
    // The queue is shared by the whole process, so actions left by an earlier test would change
    // the counts below.
    GameMessageView::ClearForTests();
    std::vector<std::string> errors;
    // The bridge keeps this lambda, which writes to a local vector; the last line of the test has
    // to remove it before the vector goes.
    Match3LogBridge::SetLogError([&](std::string_view m) { errors.emplace_back(m); });
    std::vector<int> ran;
    GameMessageView::PostMain([&] {
        ran.push_back(1);
        // Posted during the drain: waits for the next one.
        GameMessageView::PostMain([&] { ran.push_back(3); });
    });
    // Placed between two working actions, so that the 2 in `ran` shows the drain went on after the
    // exception.
    GameMessageView::PostMain([] { throw std::runtime_error("boom"); });
    GameMessageView::PostMain([&] { ran.push_back(2); });
    // The action that threw counts as run, and the one posted during the drain does not: three
    // were queued when it began.
    EXPECT_EQ(GameMessageView::Drain(), 3u);
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    // ASSERT, because the next line reads errors[0].
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("boom"), std::string::npos);
    EXPECT_EQ(GameMessageView::Drain(), 1u);
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
    Match3LogBridge::SetLogError(nullptr);
}

// The outer drain takes its whole batch off the queue before running it. The first action posts 2
// and drains again, which runs only that one; then the outer batch goes on with 3, giving 1, 2, 3.
TEST(GameMessageViewTest, ADrainInsideAnActionRunsItsOwnBatchAndTheOuterOneGoesOn) {
    GameMessageView::ClearForTests();
    std::vector<int> ran;
    GameMessageView::PostMain([&] {
        ran.push_back(1);
        GameMessageView::PostMain([&] { ran.push_back(2); });
        // One, not two: the action for 3 already belongs to the outer batch and is no longer
        // queued.
        EXPECT_EQ(GameMessageView::Drain(), 1u);
    });
    GameMessageView::PostMain([&] { ran.push_back(3); });
    // The outer drain counts its own two actions and leaves out the one the inner drain ran.
    EXPECT_EQ(GameMessageView::Drain(), 2u);
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
    // Nothing left behind to run twice.
    EXPECT_EQ(GameMessageView::Drain(), 0u);
    EXPECT_EQ(GameMessageView::Pending(), 0u);
}

// Four threads post 200 actions each while this thread drains, so posting and draining overlap.
// `ran` can be a plain int because only the draining thread runs the actions.
TEST(GameMessageViewThreaded, ActionsPostedFromOtherThreadsAllRun) {
    GameMessageView::ClearForTests();
    std::atomic<int> posted{0};
    int ran = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i) {
                GameMessageView::PostMain([&ran] { ++ran; });
                // Counted after the post, so once `posted` reads 800 all the actions are in the
                // queue or have already run.
                ++posted;
            }
        });
    }
    while (posted < 800) GameMessageView::Drain();
    for (auto& t : threads) t.join();
    // Picks up what was posted after the loop's last drain; without it the count could fall short
    // of 800.
    GameMessageView::Drain();
    EXPECT_EQ(ran, 800);
}

// ---- the fall curve -------------------------------------------------------------------------

TEST(GameLogicCallTest, FallCurveHoldsItsEndsAndRepeatsTheLastFrame) {
    // The frame times are global. EXPECT does not leave the test on a failure, so the line that
    // restores them is still reached.
    const auto saved = GameConfig::FallActionFramesArray;
    // Nine frame times for a curve of 107 steps: from the ninth step on, the last time is used
    // again.
    GameConfig::FallActionFramesArray = {0.1f, 0.05f, 0.05f, 0.05f, 0.05f, 0.05f, 0.05f, 0.05f, 0.05f};
    GameLogicCall call;
    call.initAnimationCurve(11, 8);
    // (11 + 1) * (8 + 1) = 108 points, the first of them at time 0.
    EXPECT_EQ(call.CurvePointCount(), 108u);
    EXPECT_FLOAT_EQ(call.GetDelta(0.0f), 0.0f);
    // Each point lies 0.8 beyond the one before. The first frame lasts 0.1, giving 0.8 at that
    // time; the second adds 0.05, giving 1.6 at 0.15.
    EXPECT_FLOAT_EQ(call.GetDelta(0.1f), 0.8f);
    EXPECT_FLOAT_EQ(call.GetDelta(0.15f), 1.6f);
    // Far past the end the curve stays at its last point, 107 steps of 0.8 = 85.6.
    EXPECT_NEAR(call.GetDelta(1000.0f), 107 * 0.8f, 1e-3f);
    // Between two equal times nothing has fallen, and a time before the start reads as the start.
    EXPECT_FLOAT_EQ(call.GetDelta(0.3f, 0.3f), 0.0f);
    EXPECT_FLOAT_EQ(call.GetDelta(-1.0f), 0.0f);
    GameConfig::FallActionFramesArray = saved;
}

// Each instance answers from its own curve, and from the one built last.
TEST(GameLogicCallTest, ARebuiltCurveIsTheOneRead) {
    const auto saved = GameConfig::FallActionFramesArray;
    // With a single frame time, each step of both curves takes 0.1.
    GameConfig::FallActionFramesArray = {0.1f};
    GameLogicCall a;
    GameLogicCall b;
    EXPECT_FLOAT_EQ(a.GetDelta(1000.0f), 0.0f);  // no curve yet
    a.initAnimationCurve(1, 1);                  // 4 points
    b.initAnimationCurve(2, 2);                  // 9 points
    // (1 + 1) * (1 + 1) = 4 points make 3 steps; b's 9 points make 8.
    EXPECT_NEAR(a.GetDelta(1000.0f), 3 * 0.8f, 1e-4f);
    EXPECT_NEAR(b.GetDelta(1000.0f), 8 * 0.8f, 1e-4f);
    // Asked again after b has answered, so a curve remembered across instances would show up here.
    EXPECT_NEAR(a.GetDelta(1000.0f), 3 * 0.8f, 1e-4f);
    a.initAnimationCurve(3, 3);  // 16 points
    // (3 + 1) * (3 + 1) = 16 points make 15 steps; a value left over from the 4-point curve would
    // be 2.4 instead of 12.
    EXPECT_NEAR(a.GetDelta(1000.0f), 15 * 0.8f, 1e-4f);
    EXPECT_NEAR(a.GetDelta(1000.0f, 0.0f), 15 * 0.8f, 1e-4f);
    GameConfig::FallActionFramesArray = saved;
}

// An element that is not an object, here the 7, is left out, while an object with one bad field
// stays: the text "x" where a number belongs reads as 0 and the other fields keep their values.
TEST(GameLogicCallTest, PatchTablesBecomeRecords) {
    EXPECT_TRUE(GameLogicCall::TransPatchConfig(nlohmann::json::array()).empty());
    const auto list = GameLogicCall::TransPatchConfig(
        nlohmann::json::parse(R"([{"PatchLevel":3,"PatchInitialRate":10,"PatchDropRate":"x","TokenReach":4}, 7])"));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].patchLevel, 3);
    EXPECT_EQ(list[0].patchInitialRate, 10);
    EXPECT_EQ(list[0].patchDropRate, 0);
    EXPECT_EQ(list[0].tokenReach, 4);
}

// ---- the message table ----------------------------------------------------------------------

template <class... T>
int missingRows(const ViewMessageProcessMap& map, RecordList<T...>) {
    // The pack is taken from the RecordList argument, and the fold adds 1 for each record type the
    // map has no consumer for. The list needs at least one type, since a + fold over an empty pack
    // does not compile.
    return ((map.Find<T>() == nullptr ? 1 : 0) + ...);
}

TEST(ViewMessageTableTest, EveryLogicToViewRecordHasItsOwnConsumer) {
    ViewMessageProcessMap map;
    GameLogicCall::ViewConsumeProcessManagerInit(map);
    // The full number of rows. A record added to the table changes it, and one that is also in
    // LogicToViewRecords but has no consumer fails the check below.
    EXPECT_EQ(map.Count(), 76);
    EXPECT_EQ(missingRows(map, LogicToViewRecords{}), 0);
    // This record has no row, and looking it up gives null.
    EXPECT_EQ(map.Find<OnActivityItemChangeStruct>(), nullptr);
    // One class, three rows, three objects.
    EXPECT_NE(map.Find<RemoveItemViewStruct>(), map.Find<RemoveEffectViewStruct>());
    EXPECT_NE(map.Find<RemoveEffectViewStruct>(), map.Find<RemoveEffectViewByHashKeyStruct>());
}

// Holds a single record in a message pool together with its location, which is what a consumer's
// GetResult asks for, so the tests can feed one without a running level.
template <class T>
struct OnePool {
    MessagePoolObjectHandle handle;
    MessageLocation at;
    explicit OnePool(const T& m) {
        // The handle needs its pool before Set can store the record; Set then fills in `at`.
        handle.Init(std::make_unique<MessagePoolObject<T>>(0));
        handle.Set(m, at);
    }
};

// GetResult keeps a copy and answers with a positive key, or with 0 when the record's type is not
// one it serves. ProcessMessage plays the copy under that key and lets it go.
TEST(ViewMessageTableTest, ACopyIsKeptUnderItsKeyAndForgottenOncePlayed) {
    RemoveViewConsumeProcess remove;
    OnePool<RemoveItemViewStruct> item(RemoveItemViewStruct{7});
    OnePool<StepChangeStruct> other(StepChangeStruct{1, 2});
    const int32_t key = remove.GetResult(&item.handle, item.at);
    EXPECT_GT(key, 0);
    EXPECT_EQ(remove.GetResult(&other.handle, other.at), 0);  // a type it does not serve
    EXPECT_EQ(remove.HeldCount(), 1u);
    // 0 is what GetResult answers when nothing was kept, so playing it must leave the held copy
    // alone.
    remove.ProcessMessage(nullptr, 0, 0);  // key 0 plays nothing
    EXPECT_EQ(remove.HeldCount(), 1u);
    remove.ProcessMessage(nullptr, 0, key);
    EXPECT_EQ(remove.HeldCount(), 0u);
    // The key is spent; asking for it again has to be harmless.
    remove.ProcessMessage(nullptr, 0, key);  // played already
}

// Copies kept after others were played take over the played ones' storage
// and still play their own records, in whatever order they are asked for.
struct KeepOrder : ViewConsumeProcess<KeepOrder, RemoveItemViewStruct> {
    // Writes down the hash code of each record played, which lets a test compare the order and the
    // content at once.
    void Play(IConsumeProcess*, int32_t, const RemoveItemViewStruct& m) { played.push_back(m.hashCode); }
    std::vector<int32_t> played;
};

// Records 1, 2 and 3 are kept and 2 and 1 played; 4 and 5 are then kept beside 3, so three are
// held. The last round asks for 5, 3 and 4, then again for 4 and for 1, and those last two play
// nothing.
TEST(ViewMessageTableTest, CopiesKeptAfterOthersWerePlayedPlayTheirOwnRecords) {
    KeepOrder process;
    // Held by pointer, so each pool stays at its address while the vector grows.
    std::vector<std::unique_ptr<OnePool<RemoveItemViewStruct>>> pools;
    auto take = [&](int32_t hash) {
        pools.push_back(std::make_unique<OnePool<RemoveItemViewStruct>>(RemoveItemViewStruct{hash}));
        return process.GetResult(&pools.back()->handle, pools.back()->at);
    };
    const int32_t k1 = take(1), k2 = take(2), k3 = take(3);
    process.ProcessMessage(nullptr, 0, k2);
    process.ProcessMessage(nullptr, 0, k1);
    const int32_t k4 = take(4), k5 = take(5);
    EXPECT_EQ(process.HeldCount(), 3u);
    for (int32_t k : {k5, k3, k4, k4, k1}) process.ProcessMessage(nullptr, 0, k);
    EXPECT_THAT(process.played, ::testing::ElementsAre(2, 1, 5, 3, 4));
    EXPECT_EQ(process.HeldCount(), 0u);
}

// Keys 1 to 6 go in and 1 to 3 come out, then 7 to 12 go in, which leaves 4 to 12. The steps after
// that take from the middle, replace a held key and add a low key last.
TEST(ViewMessageTableTest, HeldRecordsSurviveWrapAndGrowthAndAKeyIsHeldOnce) {
    HeldRecords<int32_t> held;
    int32_t out = 0;
    // Each value is ten times its key, so a record returned for the wrong key is seen at once.
    for (int32_t k = 1; k <= 6; ++k) held.keep(k, k * 10);
    for (int32_t k = 1; k <= 3; ++k) ASSERT_TRUE(held.take(k, out));
    // The storage wraps, then grows while wrapped; one is taken from the middle.
    for (int32_t k = 7; k <= 12; ++k) held.keep(k, k * 10);
    ASSERT_TRUE(held.take(9, out));
    EXPECT_EQ(out, 90);
    EXPECT_FALSE(held.take(9, out));
    held.keep(5, 55);  // held already: replaced in place
    held.keep(2, 20);  // out of order
    // Taking 9 leaves eight, replacing 5 adds none, and 2 makes nine.
    EXPECT_EQ(held.size(), 9u);
    std::vector<int32_t> seen;
    // Asked for in the order they are held, with the late key 2 at the end; 5 must give the
    // replaced value 55.
    for (int32_t k : {4, 5, 6, 7, 8, 10, 11, 12, 2}) {
        ASSERT_TRUE(held.take(k, out)) << k;
        seen.push_back(out);
    }
    EXPECT_THAT(seen, ::testing::ElementsAre(40, 55, 60, 70, 80, 100, 110, 120, 20));
    EXPECT_EQ(held.size(), 0u);
    EXPECT_FALSE(held.take(4, out));
}

// Resetting the generator before each GetResult makes it hand out the same key twice. The second
// copy takes the first one's place, so one record is held and the one played is 2.
TEST(ViewMessageTableTest, AKeyHandedOutAgainReplacesTheCopyKeptUnderIt) {
    KeepOrder process;
    OnePool<RemoveItemViewStruct> first(RemoveItemViewStruct{1}), second(RemoveItemViewStruct{2});
    GUIDGenerator::Reset();
    const int32_t k1 = process.GetResult(&first.handle, first.at);
    GUIDGenerator::Reset();
    const int32_t k2 = process.GetResult(&second.handle, second.at);
    ASSERT_EQ(k1, k2);
    EXPECT_EQ(process.HeldCount(), 1u);
    process.ProcessMessage(nullptr, 0, k1);
    EXPECT_THAT(process.played, ::testing::ElementsAre(2));
    EXPECT_EQ(process.HeldCount(), 0u);
}

// ---- the view object factory ----------------------------------------------------------------

class GameResManagerTest : public ::testing::Test {
protected:
    // The config reader and the loader have to be installed before the manager reads its table and
    // makes views. A failed ASSERT in here stops the test body from running, but TearDown still
    // runs.
    void SetUp() override {
        GameResManager::ResetForTests();
        flatbuffers::FlatBufferBuilder b;
        std::vector<flatbuffers::Offset<InLevelViewConfig::GameRes>> rows;
        auto row = [&](int id, const char* path) {
            rows.push_back(InLevelViewConfig::CreateGameRes(b, id, b.CreateString("k"), b.CreateString(path),
                                                        b.CreateString(""), false));
        };
        row(1, "Prefabs/Item/Color.prefab");
        // A path that climbs out of the content folder, there for the test that expects it to be
        // refused.
        row(2, "../../etc/passwd");
        row(3, "Prefabs/Item/Bomb.prefab");
        b.Finish(InLevelViewConfig::CreateGameResTable(b, b.CreateVector(rows)));
        table.assign(b.GetBufferPointer(), b.GetBufferPointer() + b.GetSize());
        // Answers for the element table only, so any other table the manager asks for is absent.
        Match3ConfigBridge::SetReadConfig([this](std::string_view name) -> std::optional<std::vector<uint8_t>> {
            if (name == "InLevelViewConfig/GameRes_Element") return table;
            return std::nullopt;
        });
        Match3LogBridge::SetLogError([this](std::string_view m) { errors.emplace_back(m); });
        // Refuses paths with "Bomb_lod", so view 3 exists at level of detail 0 alone, while view 1
        // has its variants.
        LevelAssetLoader::Install({[](const std::string& p) { return p.rfind("Prefabs/", 0) == 0 && p.find("Bomb_lod") == std::string::npos; },
                                   [this](const std::string& p) {
                                       auto* go = engine::GameObject::Create(p);
                                       // The sorting order the tests reckon from: a view's final
                                       // order is this 5 plus what its drawing order adds.
                                       go->AddComponent<engine::SpriteRenderer>()->sortingOrder = 5;
                                       ++made;
                                       return go;
                                   },
                                   [this](const std::string&) { ++releases; },
                                   {}});
        res = &GameResManager::Instance();
        ASSERT_TRUE(res->IsNeedLoad());
        res->Init();
        res->LoadTable();
        ASSERT_TRUE(res->ReadTable());
        layer = engine::GameObject::Create("layer");
        res->setGameLayer(layer);
    }
    // The manager is reset while the loader is still there to take releases. The hooks capture the
    // fixture, so they must be gone before it is destroyed.
    void TearDown() override {
        GameResManager::ResetForTests();
        LevelAssetLoader::Install({});
        Match3ConfigBridge::SetReadConfig(nullptr);
        Match3LogBridge::SetLogError(nullptr);
    }
    std::vector<uint8_t> table;
    std::vector<std::string> errors;
    GameResManager* res = nullptr;
    engine::GameObject* layer = nullptr;
    // Counts the objects the loader really made; a view taken from a pool does not raise it.
    int made = 0;
    int releases = 0;
};

// A taken view leaves the pool and a recycled one comes back switched off, ready for the next
// request with the same name and level of detail.
TEST_F(GameResManagerTest, CopiesArePooledByNameAndLevelOfDetail) {
    engine::GameObject* a = res->getView(EngineViewId(1), 0);
    engine::GameObject* b = res->getView(EngineViewId(1), 0);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->name(), "Color");
    res->recycle(a, 0);
    EXPECT_FALSE(a->activeSelf());
    // One, because b is still in use.
    EXPECT_EQ(res->getViewCount(EngineViewId(1), 0), 1);
    EXPECT_EQ(res->getView(EngineViewId(1), 0), a);
    EXPECT_TRUE(a->activeSelf());
    // A LOD copy carries its LOD name and comes back only for its LOD.
    engine::GameObject* lod = res->getView(EngineViewId(1), 1);
    ASSERT_NE(lod, nullptr);
    EXPECT_EQ(lod->name(), "Color_lod1");
    res->recycle(lod, 1);
    EXPECT_EQ(res->getViewCount(EngineViewId(1), 1), 1);
    // The LOD 1 copy waits in its own pool; the LOD 0 pool is empty since a was taken out again.
    EXPECT_EQ(res->getViewCount(EngineViewId(1), 0), 0);
    // No fallback to LOD 0 for a missing variant.
    EXPECT_FALSE(res->hasView(EngineViewId(3), 1));
    EXPECT_EQ(res->getView(EngineViewId(3), 1), nullptr);
    // a, b and the LOD 1 copy. Neither the reuse of a nor the refused variant of view 3 made
    // another object.
    EXPECT_EQ(made, 3);
}

// The loader of this fixture would turn the path down as well, so the logged text is what shows
// that the manager itself refused it.
TEST_F(GameResManagerTest, AnUnsafeTemplatePathIsRefused) {
    EXPECT_EQ(res->getView(EngineViewId(2), 0), nullptr);
    EXPECT_FALSE(res->hasView(EngineViewId(2), 0));
    bool logged = false;
    for (const auto& e : errors) logged = logged || e.find("unsafe template path") != std::string::npos;
    EXPECT_TRUE(logged);
    // An id without a row gives null, the same answer as a refused path.
    EXPECT_EQ(res->getView(EngineViewId(99), 0), nullptr);  // an id in no table
}

// Setting a drawing order puts the view under the node named by that order and shifts its
// renderers; the nodes' depth goes by bands of orders.
TEST_F(GameResManagerTest, DrawingOrdersMoveObjectsBetweenNodes) {
    engine::GameObject* a = res->getView(EngineViewId(1), 0);
    ASSERT_NE(a, nullptr);
    res->setZOrder(a, 100);
    auto* r = a->GetComponent<engine::SpriteRenderer>();
    const int before = r->sortingOrder;
    res->setZOrder(a, 120);
    // Compares two settings, so the fixed offset drops out: 20 orders apart at 50 sorting steps
    // each is 1000.
    EXPECT_EQ(r->sortingOrder - before, 1000);
    EXPECT_EQ(res->getZOrder(a), 120);
    EXPECT_EQ(a->transform()->parent()->gameObject()->name(), "120");
    // 123 lies at depth 1, 900 at -1 and 10000 at -4: higher orders sit at lower depth.
    EXPECT_FLOAT_EQ(res->getParentNodeByZorder(900)->transform()->localPosition().z, -1.0f);
    EXPECT_FLOAT_EQ(res->getParentNodeByZorder(10000)->transform()->localPosition().z, -4.0f);
    EXPECT_FLOAT_EQ(res->getParentNodeByZorder(123)->transform()->localPosition().z, 1.0f);
}

// The loader makes the bomb's views from `tree` (kept by the caller) and every
// other view as one renderer at sorting order 5.
void InstallBombTemplate(const nlohmann::json& tree) {
    // Takes the place of the fixture's loader, so `made` and `releases` stop counting. The tree is
    // captured by reference and built anew for each bomb view asked for.
    LevelAssetLoader::Install({[](const std::string& p) { return p.rfind("Prefabs/", 0) == 0; },
                               [&tree](const std::string& p) {
                                   if (p.find("Bomb") != std::string::npos) return engine::BuildObjectTree(tree, nullptr);
                                   auto* go = engine::GameObject::Create(p);
                                   go->AddComponent<engine::SpriteRenderer>()->sortingOrder = 5;
                                   return go;
                               },
                               [](const std::string&) {},
                               {}});
}

// A template marked fixed keeps the sorting orders its content gives, when
// it is made and when it is re-ordered; an unmarked one moves with its order.
TEST_F(GameResManagerTest, ATemplateMarkedFixedKeepsItsSortingOrders) {
    // The test trees name component kinds such as OrderFixedCom, so the kinds are registered
    // before a tree is checked or built.
    RegisterViewComKinds();
    const auto tree = nlohmann::json::parse(R"({"name": "Bomb", "components": ["SpriteRenderer", "OrderFixedCom"],
                                               "fields": {"SpriteRenderer": {"sortingOrder": 5}}})");
    engine::CheckObjectTree(tree);
    InstallBombTemplate(tree);
    engine::GameObject* fixed = res->getView(EngineViewId(3), 0);
    engine::GameObject* plain = res->getView(EngineViewId(1), 0);
    ASSERT_NE(fixed, nullptr);
    ASSERT_NE(plain, nullptr);
    // Both views get the same drawing order, so the mark on the template is what makes their
    // results differ.
    res->setZOrder(fixed, 120);
    res->setZOrder(plain, 120);
    EXPECT_EQ(fixed->GetComponent<engine::SpriteRenderer>()->sortingOrder, 5);
    // The plain view has moved to 5 - 32768 + 50 * 120 = -26763.
    EXPECT_NE(plain->GetComponent<engine::SpriteRenderer>()->sortingOrder, 5);
}

// A sorting group on a template's root is dropped from each copy, whose
// renderers then take their orders as any other view's.
TEST_F(GameResManagerTest, ACopyDropsItsTemplatesSortingGroup) {
    RegisterViewComKinds();
    const auto tree = nlohmann::json::parse(R"({"name": "Bomb", "components": ["SpriteRenderer", "SortingGroup"],
                                               "fields": {"SpriteRenderer": {"sortingOrder": 5}}})");
    engine::CheckObjectTree(tree);
    InstallBombTemplate(tree);
    engine::GameObject* grouped = res->getView(EngineViewId(3), 0);
    engine::GameObject* plain = res->getView(EngineViewId(1), 0);
    ASSERT_NE(grouped, nullptr);
    ASSERT_NE(plain, nullptr);
    // The template does name a SortingGroup, so its absence shows that getView removed it from the
    // copy.
    EXPECT_EQ(grouped->GetComponent<engine::SortingGroup>(), nullptr);
    res->setZOrder(grouped, 120);
    res->setZOrder(plain, 120);
    EXPECT_EQ(grouped->GetComponent<engine::SpriteRenderer>()->sortingOrder,
              plain->GetComponent<engine::SpriteRenderer>()->sortingOrder);
    // Spells the rule out in numbers: base 5, offset -32768, and 50 for each of the 120 orders,
    // giving -26763. Comparing with the plain view alone would also pass if both were wrong alike.
    EXPECT_EQ(grouped->GetComponent<engine::SpriteRenderer>()->sortingOrder, 5 - 32768 + 50 * 120);
}

// A copy is parked inactive in its pool: the animators that were running in
// it come back from the pool where they stopped.
TEST_F(GameResManagerTest, ACopysAnimatorsKeepTheirStateThroughThePool) {
    RegisterViewComKinds();
    // Two animators: one on the active root with two states, one on a child that starts inactive.
    const auto tree = nlohmann::json::parse(R"({"name": "Bomb", "components": ["Animator"],
        "fields": {"Animator": {"states": [{"name": "idle"}, {"name": "hit"}]}},
        "children": [{"name": "spare", "active": false, "components": ["Animator"],
                      "fields": {"Animator": {"states": [{"name": "idle"}]}}}]})");
    engine::CheckObjectTree(tree);
    InstallBombTemplate(tree);
    engine::GameObject* view = res->getView(EngineViewId(3), 0);
    ASSERT_NE(view, nullptr);
    auto* animator = view->GetComponent<engine::Animator>();
    ASSERT_NE(animator, nullptr);
    // getView sets this flag on the running animator; without it, being switched off in the pool
    // would lose the state.
    EXPECT_TRUE(animator->keepAnimatorStateOnDisable);
    engine::Transform* spare = view->transform()->Find("spare");
    ASSERT_NE(spare, nullptr);
    EXPECT_FALSE(spare->gameObject()->GetComponent<engine::Animator>()->keepAnimatorStateOnDisable)
        << "only the animators running in the copy";
    // The second state and a set flag, so an animator that started over would be noticed.
    animator->Play("hit");
    animator->SetBool("lit", true);
    res->recycle(view, 0);
    EXPECT_FALSE(view->activeSelf());
    // It has to be the very same copy, otherwise the checks below would look at an animator that
    // was not in the pool.
    ASSERT_EQ(res->getView(EngineViewId(3), 0), view);
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).IsName("hit"));
    EXPECT_TRUE(animator->GetBool("lit"));
}

// The argument is a percentage of the pooled copies. A negative one drops nothing, 30 takes 3 of
// the 10, and 250 acts as 100 and empties the pool.
TEST_F(GameResManagerTest, TrimsByRate) {
    std::vector<engine::GameObject*> objs;
    // All ten are taken before any is recycled, so ten separate copies end up in the pool.
    for (int i = 0; i < 10; ++i) objs.push_back(res->getView(EngineViewId(1), 0));
    for (auto* o : objs) res->recycle(o, 0);
    res->clear(-5);
    EXPECT_EQ(res->getViewCount(EngineViewId(1), 0), 10);
    res->clear(30);
    EXPECT_EQ(res->getViewCount(EngineViewId(1), 0), 7);
    res->clear(250);
    EXPECT_EQ(res->getViewCount(EngineViewId(1), 0), 0);
    EXPECT_EQ(releases, 7);  // only the full trim took the template's request
}

// Clearing without a rate asks the isInCurLevelData hook for each view id: view 3 is used next and
// keeps its copy, view 1 is not and gives its copy back to the loader.
TEST_F(GameResManagerTest, EndOfLevelKeepsThePoolsTheNextLevelUses) {
    res->recycle(res->getView(EngineViewId(1), 0), 0);
    res->recycle(res->getView(EngineViewId(3), 0), 0);
    res->isInCurLevelData = [](EngineViewId id) { return id == EngineViewId(3); };
    res->clear();
    EXPECT_EQ(res->getViewCount(EngineViewId(1), 0), 0);
    EXPECT_EQ(res->getViewCount(EngineViewId(3), 0), 1);
    EXPECT_EQ(releases, 1);
}

// The test scene keeps every pool while its view clearing is off (the hook
// says keep); switched on, a pool the next level does not use is emptied.
TEST_F(GameResManagerTest, EndOfLevelKeepsEveryPoolOnlyWhileTheTestSceneKeepsViews) {
    for (const bool keep : {true, false}) {
        SCOPED_TRACE(keep);
        engine::GameObject* a = res->getView(EngineViewId(1), 0);
        res->recycle(a, 0);
        // The counter runs on through both rounds, so each round compares with its own start.
        const int before = releases;
        // The next level uses nothing, which leaves keepAllPools to decide alone.
        res->isInCurLevelData = [](EngineViewId) { return false; };
        res->keepAllPools = [keep] { return keep; };
        res->clear();
        EXPECT_EQ(res->getViewCount(EngineViewId(1), 0), keep ? 1 : 0);
        EXPECT_EQ(releases - before, keep ? 0 : 1);
        if (keep) {
            EXPECT_EQ(res->getView(EngineViewId(1), 0), a);  // the kept copy comes back
            // Back into the pool, so the second round again starts with a copy to clear.
            res->recycle(a, 0);
        }
    }
    // Taken off the manager, so the hook does not stay behind for later use.
    res->keepAllPools = nullptr;
}

// A taken or handed-back copy goes through the queue its id keeps: a copy under
// another name keeps to its own queue, and a pool the trim drops is not used again.
TEST_F(GameResManagerTest, KeptQueuesFollowNamesAndTrims) {
    // The manager remembers which queue belongs to a view id, to spare the name lookup. The steps
    // check that this memory is not followed when a copy's name differs, nor after its pool was
    // dropped.
    const EngineViewId color = EngineViewId(1);
    engine::GameObject* a = res->getView(color, 0);
    engine::GameObject* b = res->getView(color, 0);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    res->recycle(a, 0);
    EXPECT_EQ(res->getView(color, 0), a);
    // The new name sends b to a queue of its own, so the count for the view stays 0.
    b->SetName("Other");
    res->recycle(b, 0);
    EXPECT_EQ(res->getViewCount(color, 0), 0);
    res->recycle(a, 0);
    EXPECT_EQ(res->getViewCount(color, 0), 1);
    res->isInCurLevelData = [](EngineViewId) { return false; };
    // Drops the pool that the remembered queue belongs to; the next getView has to make a new
    // object.
    res->clear();
    EXPECT_EQ(res->getViewCount(color, 0), 0);
    engine::GameObject* c = res->getView(color, 0);
    ASSERT_NE(c, nullptr);
    // a, b and c. A count of 2 would mean that the dropped copy had been used again.
    EXPECT_EQ(made, 3);
    res->recycle(c, 0);
    EXPECT_EQ(res->getViewCount(color, 0), 1);
    // Names forgotten are looked up again, and find the pool where it was.
    res->clearCache();
    // clearCache forgets names, not pools: c is still there to be counted and taken.
    EXPECT_EQ(res->getViewCount(color, 0), 1);
    EXPECT_EQ(res->getView(color, 0), c);
    res->recycle(c, 0);
    EXPECT_EQ(res->getView(color, 0), c);
}

// The view cells read orders in line from the table getZOrder reads; the view
// ids by object live in a table of the same kind.
TEST_F(GameResManagerTest, InLineOrderReadsAgreeWithGetZOrder) {
    engine::GameObject* a = res->getView(EngineViewId(1), 0);
    ASSERT_NE(a, nullptr);
    // Not made by the manager, so it stands for an object that neither table knows.
    engine::GameObject* stranger = engine::GameObject::Create("stranger");
    IViewFactory* f = res;
    // Includes a negative order, and 0, which is also what an unknown object reads as.
    for (int32_t z : {42, -3, 0}) {
        res->setZOrder(a, z);
        EXPECT_EQ(f->zOrderOf(a), z);
        EXPECT_EQ(f->zOrderOf(a), res->getZOrder(a));
    }
    EXPECT_EQ(f->zOrderOf(stranger), 0);
    EXPECT_EQ(res->getViewId(a), EngineViewId(1));
    EXPECT_EQ(res->getViewId(stranger), EngineViewId::None);
}

// Erasing from the middle of a probe run must move the run's later entries back,
// or they go missing; a map of the same operations says what must be found.
TEST(ObjectZOrdersTest, AgreesWithAPlainMapThroughGrowthAndErases) {
    // Runs the same sets and erases on the table and on a standard map, and compares the two in
    // full from time to time.
    ObjectZOrders orders;
    std::unordered_map<const engine::GameObject*, int32_t> expected;
    // A fixed seed gives the same sequence on each run, so a failure can be repeated. The unsigned
    // arithmetic wraps by definition.
    uint32_t seed = 7;
    auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
    // Scattered addresses, so that probe runs form (evenly spaced ones hash apart).
    std::vector<const engine::GameObject*> keys;
    for (int n = 0; n < 300; ++n) {
        const uint64_t a = (uint64_t{next()} << 16) ^ next();
        // The shift by 4 makes them multiples of 16, like real aligned addresses. They serve only
        // as keys and are not dereferenced.
        keys.push_back(reinterpret_cast<const engine::GameObject*>(static_cast<uintptr_t>(a << 4)));
    }
    auto key = [&keys](uint32_t n) { return keys[n]; };
    for (int step = 0; step < 20000; ++step) {
        // One draw supplies everything: the two lowest bits choose the operation, the bits from 8
        // up the key, and the top twelve a value from 0 to 4095. With this generator the lowest
        // two bits step through 0 to 3, so exactly one step in four erases.
        const uint32_t r = next();
        const engine::GameObject* k = key((r >> 8) % 300);
        if ((r & 3u) == 0) {
            orders.erase(k);
            expected.erase(k);
        } else {
            const auto z = static_cast<int32_t>(r >> 20);
            orders.set(k, z);
            expected[k] = z;
        }
        // Comparing all 300 keys on each step would be slow, so it is done every 500 steps and
        // after the last.
        if (step % 500 == 0 || step == 19999) {
            ASSERT_EQ(orders.size(), expected.size());
            for (uint32_t n = 0; n < 300; ++n) {
                const int32_t* got = orders.find(key(n));
                auto want = expected.find(key(n));
                // Absent keys are checked too: an erased entry that can still be found is as wrong
                // as a lost one.
                ASSERT_EQ(got != nullptr, want != expected.end()) << "step " << step << " key " << n;
                if (got != nullptr) {
                    ASSERT_EQ(*got, want->second);
                }
            }
        }
    }
    // Also erases keys that are not in the table at this point, which must do no harm.
    for (uint32_t n = 0; n < 300; ++n) orders.erase(key(n));
    EXPECT_EQ(orders.size(), 0u);
    EXPECT_EQ(orders.find(key(1)), nullptr);
}

// ---- guide extras ------------------------------------------------------------------------------

struct FakeRecord : ILuaLevelGuideRecord {
    // Stands in for the host's record of finished guides: `keys` holds the marks, `saves` counts
    // the full saves, and `onceSaved` lists single saves in call order. A single save is only
    // listed and does not add to `keys`.
    std::set<std::string> keys;
    int saves = 0;
    std::vector<std::string> onceSaved;
    bool Contains(const std::string& k) const override { return keys.count(k) != 0; }
    void Set(const std::string& k) override { keys.insert(k); }
    void SaveGuideExtrasRecord() override { ++saves; }
    void SaveGuideExtrasRecordOnce(const std::string& k) override { onceSaved.push_back(k); }
};

// Seven rows out of order. Those of type 1 read "pass level;item kinds;text", and the type 2 row
// carries just a key. Row 9 has no number for its level and row 10 lacks the third part.
std::vector<LevelGuideCatalogRow> Catalog() {
    return {{7, 1, "40;Color;second"}, {1, 2, "global"}, {5, 1, "12;Cake,Jam;cake"}, {6, 1, "40;Bomb;first"},
            {8, 1, "50;Five;five"},    {9, 1, "x;Five;bad"},  {10, 1, "60;Five"}};
}

TEST(LevelGuideExtrasTest, SortedByPassLevelKeepingCatalogOrder) {
    LevelGuideExtrasManager m;
    m.Init(Catalog(), false);
    // Four of the seven rows remain: the type 2 row is not a guide of its own, and rows 9 and 10
    // cannot be read.
    ASSERT_EQ(m.list().size(), 4u);
    EXPECT_EQ(m.list()[0].guideId, 5);
    // The key is the row's text without the level number in front: "12;Cake,Jam;cake" becomes
    // "Cake,Jam;cake".
    EXPECT_EQ(m.list()[0].Key(), "Cake,Jam;cake");
    EXPECT_EQ(m.list()[0].itemTypes.size(), 2u);
    EXPECT_EQ(m.list()[1].guideId, 7);  // equal pass levels keep their order
    EXPECT_EQ(m.list()[2].guideId, 6);
    EXPECT_EQ(m.list()[3].guideId, 8);
}

// On level 30, guide 5 has its pass level 12 behind it and counts as done. Of the others, 6
// teaches Bomb and 8 teaches Five, both on this board; 7 teaches Color, which is not, so the
// answer is 6 and 8.
TEST(LevelGuideExtrasTest, FirstCheckFinishesPassedLevelsAndTheLevelsOwnGuideWins) {
    LevelGuideExtrasManager m;
    m.Init(Catalog(), false);
    FakeRecord record;
    // Level 30: the level-12 guide counts as finished, the global key is saved.
    auto ids = m.CheckGuide(30, {ItemType::Five, ItemType::Bomb}, record);
    ASSERT_TRUE(ids.has_value());
    EXPECT_EQ(*ids, (std::set<int32_t>{6, 8}));
    EXPECT_TRUE(record.Contains("global"));
    EXPECT_TRUE(record.Contains("Cake,Jam;cake"));
    // Several keys were marked, yet the record was saved once for all of them.
    EXPECT_EQ(record.saves, 1);
    // Level 40 teaches its own items.
    EXPECT_FALSE(m.CheckGuide(40, {ItemType::Five}, record).has_value());
    m.EnterGameCheck(40, record);
    ASSERT_EQ(record.onceSaved.size(), 1u);
    EXPECT_EQ(record.onceSaved[0], "Color;second");  // only the first of the two
    // Two of the four rows are left after the passed guide and the one just entered.
    EXPECT_EQ(m.list().size(), 2u);
}

TEST(LevelGuideManagerTest, EnteringALevelFinishesItsExtraGuideAndTicksArmOnlyWhenFree) {
    // The manager is a process-wide object and `record` is a local, so the pointer set below has
    // to be cleared before the test ends.
    LevelGuideManager& guides = LevelGuideManager::Instance();
    guides.ReadLevelGuideCatalogProgress(Catalog(), true);
    FakeRecord record;
    guides.luaLevelGuideManager = &record;
    // 12 is the pass level of guide 5, so entering the scene saves that guide's key.
    guides.LoadLevelGuideData(12, false);
    guides.Pause();
    guides.EnterGameScene();
    EXPECT_EQ(record.onceSaved, std::vector<std::string>{"Cake,Jam;cake"});
    // Each tick tries one state: paused, then with a guide running, then free. Only the last arms
    // the triggers.
    guides.Tick();
    EXPECT_FALSE(guides.triggersArmed());  // paused
    guides.Resume();
    guides.EnterGuide();
    guides.Tick();
    EXPECT_FALSE(guides.triggersArmed());  // a guide runs
    // Ends the running guide, which was the remaining thing that held the triggers back.
    guides.UnqualifiedGuide();
    guides.Tick();
    EXPECT_TRUE(guides.triggersArmed());
    // Set on purpose, to show that leaving the scene clears it.
    guides.canCancel = 1;
    guides.ExitGameScene();
    EXPECT_FALSE(guides.isInGameScene());
    EXPECT_EQ(guides.canCancel, 0);
    guides.luaLevelGuideManager = nullptr;
    // An empty catalog replaces the test's rows in the shared manager.
    guides.ReadLevelGuideCatalogProgress({}, true);
}

// ---- bridges -------------------------------------------------------------------------------------

TEST(HostBridgesTest, LogSwitchAndTheExceptionCap) {
    // Each slot gets a vector of its own, so a message sent to the wrong one is noticed.
    std::vector<std::string> log, warn, err, exc;
    Match3LogBridge::SetLog([&](std::string_view m) { log.emplace_back(m); });
    Match3LogBridge::SetLogWarning([&](std::string_view m) { warn.emplace_back(m); });
    Match3LogBridge::SetLogError([&](std::string_view m) { err.emplace_back(m); });
    Match3LogBridge::SetLogException([&](std::string_view m) { exc.emplace_back(m); });
    const bool was = ZBDebug::EnableLog.load();
    ZBDebug::EnableLog = false;
    int made = 0;
    Match3LogBridge::Log("a");
    // The overload that takes a function calls it only when the line will be printed; `made`
    // staying 0 shows that the text was not even built.
    Match3LogBridge::Log([&] { return std::to_string(++made); });
    Match3LogBridge::LogWarning("w");
    Match3LogBridge::LogError("e");
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(made, 0);
    EXPECT_TRUE(warn.empty());
    // Errors pass while the switch is off; plain lines and warnings do not.
    EXPECT_EQ(err.size(), 1u);
    ZBDebug::EnableLog = true;
    Match3LogBridge::Log([&] { return std::to_string(++made); });
    EXPECT_EQ(log, std::vector<std::string>{"1"});
    // The cap works on a running count, so it is set to 0 first; exceptions logged earlier would
    // otherwise use up part of the 20.
    Match3LogBridge::ClearMessageNum();
    // One more than the cap: 20 reach the host and the last is dropped.
    for (int i = 0; i < 21; ++i) Match3LogBridge::LogException("x");
    EXPECT_EQ(exc.size(), 20u);
    Match3LogBridge::ClearMessageNum();
    Match3LogBridge::LogException("again");
    // Clearing the count opens the slot again, and the next exception becomes the 21st received.
    EXPECT_EQ(exc.size(), 21u);
    ZBDebug::EnableLog = was;
    Match3LogBridge::SetLog(nullptr);
    Match3LogBridge::SetLogWarning(nullptr);
    Match3LogBridge::SetLogError(nullptr);
    Match3LogBridge::SetLogException(nullptr);
    Match3LogBridge::ClearMessageNum();
}

TEST(HostBridgesTest, UnwiredSlotsKeepTheirFallbacks) {
    // With no host wired, the bridges must still give answers that the logic can go on with.
    Match3ConfigBridge::SetExistEntryAddress(nullptr);
    EXPECT_FALSE(Match3ConfigBridge::ExistEntryAddress("HitSystem/Income"));
    TestGameAssertBridge::Install({});
    // The step checks answer true by default, so play is not stopped when no test host is
    // listening.
    EXPECT_TRUE(TestGameAssertBridge::AssertStep(nullptr));
    EXPECT_TRUE(TestGameAssertBridge::AssertStepViewCall(nullptr));
    EXPECT_FALSE(TestGameAssertBridge::IsThreadCheck());
    GameLogicBridge::Reset();
    // Calls without a result: the check is that they return although nothing is installed.
    GameLogicBridge::triggerBoardShaken(3);
    GameLogicBridge::preparePhoneShaken(3);
    EXPECT_FALSE(GameLogicBridge::TestGamePlaying());
    // False tells the caller that nobody took the action.
    EXPECT_FALSE(GameLogicBridge::PostMain([] {}));
    EXPECT_FLOAT_EQ(TimeBridge::timeScale(), 1.0f);
}

TEST(HostBridgesTest, TableNamesBecomePathsOnlyWhenSafe) {
    struct Case {
        const char* name;
        bool safe;
    };
    // The refused names cover a parent step at the front and in the middle, a leading, doubled or
    // trailing slash, a backslash, a colon and the empty name.
    for (const Case& c : {Case{"HitSystem/Income", true}, Case{"InLevelViewConfig/PreLoadConfig", true},
                          Case{"../secret", false}, Case{"a/../../b", false}, Case{"/etc/passwd", false},
                          Case{"a\\b", false}, Case{"", false}, Case{"a//b", false}, Case{"C:x", false},
                          Case{"InLevelViewConfig/", false}}) {
        EXPECT_EQ(Match3ConfigBridge::ConfigAssetPath(c.name).has_value(), c.safe) << c.name;
    }
    // The same folder and ending that SceneContent::setTable puts around a name, so a table stored
    // there is found by this path.
    EXPECT_EQ(*Match3ConfigBridge::ConfigAssetPath("HitSystem/Income"),
              "Assets/ConfigAssetsData/Data/HitSystem/Income.bytes");
}

TEST(HostBridgesThreaded, TheLeftStepSlotIsSharedSafely) {
    LevelLoadProcessManager::ResetForTests();
    LevelLoadProcessManager& m = LevelLoadProcessManager::Instance();
    // The left step is kept by the manager, so without this wiring the slot would have nothing
    // behind it.
    m.InitBridge();
    // One thread writes 0 to 999 while this one reads, so the two really do meet on the slot.
    std::thread logic([] {
        for (int i = 0; i < 1000; ++i) GameLogicBridge::SetLeftStep(i);
    });
    int last = 0;
    for (int i = 0; i < 1000; ++i) last = std::max(last, GameLogicBridge::GetLeftStep());
    logic.join();
    // Read after the join, when the last write is sure to have happened. The value seen during the
    // race can be anything up to that.
    EXPECT_EQ(GameLogicBridge::GetLeftStep(), 999);
    EXPECT_LE(last, 999);
    LevelLoadProcessManager::ResetForTests();
    GameLogicBridge::Reset();
}

// A manager can be reset and made again (between tests); the bridges it
// installed answer for the manager of now, never from the one that went.
TEST(HostBridgesTest, TheBridgesAnswerForTheLiveManagerAfterAReset) {
    LevelLoadProcessManager::ResetForTests();
    LevelLoadProcessManager& first = LevelLoadProcessManager::Instance();
    first.InitBridge();
    // Turning the robot on in the manager is what mutes the sound, so soundMuted shows which
    // manager the bridge is asking.
    first.testGameRobotOn = [] { return true; };
    EXPECT_TRUE(GameViewLogic::host.soundMuted());
    GameLogicBridge::SetLeftStep(7);
    EXPECT_EQ(GameLogicBridge::GetLeftStep(), 7);
    // From here on `first` refers to a manager that is gone and must not be touched.
    LevelLoadProcessManager::ResetForTests();
    // With no manager in place the bridges give their defaults: sound on, and 0 steps left.
    EXPECT_FALSE(GameViewLogic::host.soundMuted());
    EXPECT_EQ(GameLogicBridge::GetLeftStep(), 0);
    GameLogicBridge::SetLeftStep(3);  // nothing to hold it: dropped
    // InitBridge is not called on this one. The bridges put in through the first manager look up
    // the current one on each call, so they find it by themselves.
    LevelLoadProcessManager& second = LevelLoadProcessManager::Instance();
    EXPECT_FALSE(GameViewLogic::host.soundMuted());
    second.testGameRobotOn = [] { return true; };
    EXPECT_TRUE(GameViewLogic::host.soundMuted());
    GameLogicBridge::SetLeftStep(5);
    // 5 and not 3: the value set while no manager existed was not kept for this one.
    EXPECT_EQ(GameLogicBridge::GetLeftStep(), 5);
    LevelLoadProcessManager::ResetForTests();
    GameLogicBridge::Reset();
    // The host hooks are a plain global that resetting the manager leaves in place, so they are
    // put back by hand.
    GameViewLogic::host = GameViewLogic::Host{};
}

// Once wired, the core's unconditional log line reaches the host's log, which
// prints it only while its switch is on.
TEST(HostBridgesTest, TheWiredLogReachesTheHostWhileItsSwitchIsOn) {
    LevelLoadProcessManager::ResetForTests();
    LevelLoadProcessManager::Instance().InitBridge();
    const bool was = ZBDebug::EnableLog.load();
    {
        // Captures only what is logged inside this block, so the two lines below are looked for in
        // their own output.
        engine::ScopedLogCapture capture;
        ZBDebug::EnableLog = true;
        Match3LogBridge::LogNoConditional("handler failed: one");
        // Same call, switch off: the bridge still passes the line on, and the host's log drops it.
        ZBDebug::EnableLog = false;
        Match3LogBridge::LogNoConditional("handler failed: two");
        EXPECT_TRUE(capture.Contains("handler failed: one"));
        EXPECT_FALSE(capture.Contains("handler failed: two"));
    }
    ZBDebug::EnableLog = was;
    LevelLoadProcessManager::ResetForTests();
    GameLogicBridge::Reset();
    // InitBridge filled these slots, and resetting the manager does not empty them, so each is
    // cleared here for the tests that follow.
    ABTestLogicBridge::Install({});
    Match3LogBridge::SetLog(nullptr);
    Match3LogBridge::SetLogNoConditional(nullptr);
    Match3LogBridge::SetLogWarning(nullptr);
    Match3LogBridge::SetLogError(nullptr);
    Match3LogBridge::SetLogException(nullptr);
}

// ---- the load process ------------------------------------------------------------------------------

TEST(LevelLoadProcessTest, MiddleNamesByLevelType) {
    // Only some level types have a middle name. Comparing whole optionals keeps "no name" apart
    // from an empty one.
    EXPECT_EQ(LevelLoadProcessManager::MiddleName(7), std::optional<std::string>("Extra"));
    EXPECT_EQ(LevelLoadProcessManager::MiddleName(6), std::optional<std::string>("BonusCoin"));
    EXPECT_EQ(LevelLoadProcessManager::MiddleName(1), std::nullopt);
}

}  // namespace scene_parts_test
}  // namespace
}  // namespace Core

namespace Core {
namespace {
namespace scene_parts_test {

// Counts how often it is released, and can be declared dead through `alive` without being
// destroyed.
struct CountingTracker : IResTracker {
    int releases = 0;
    bool alive = true;
    void release() override { ++releases; }
    bool isAlive() const override { return alive; }
};

// The list is a, dead, null, b, a. The first pass releases a twice and b once and drops the two
// unusable entries, leaving three.
TEST(ResReleaserTest, ReleasesEveryLiveEntryAndDropsTheDead) {
    // A local registry rather than Instance(), so the pointers to these locals do not end up in
    // the shared one.
    ResReleaser r;
    CountingTracker a, b, dead;
    dead.alive = false;
    r.addTracker(&a);
    r.addTracker(&dead);
    // Directly behind the dead entry on purpose: after an erase the next entry moves to the same
    // index, and a walk that stepped on would miss this one.
    r.addTracker(nullptr);
    r.addTracker(&b);
    r.addTracker(&a);
    r.releaseAllTracker();
    EXPECT_EQ(a.releases, 2);
    EXPECT_EQ(b.releases, 1);
    EXPECT_EQ(dead.releases, 0);
    EXPECT_EQ(r.trackers.size(), 3u);
    // Takes out only the first of a's two entries. The list is then b, a, so the next pass adds
    // one release to each.
    r.removeTracker(&a);
    r.releaseAllTracker();
    EXPECT_EQ(a.releases, 3);
    r.clearAll();
    // Releasing an empty list changes nothing: a stays at 3 and b at 2.
    r.releaseAllTracker();
    EXPECT_EQ(a.releases, 3);
    EXPECT_EQ(b.releases, 2);
}

}  // namespace scene_parts_test
}  // namespace
}  // namespace Core
