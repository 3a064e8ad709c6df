/*
 * Builds a small level and its view logic over a FakeViewFactory for each test, after clearing the
 * static registries, tables and layer names an earlier test may have filled. A test that needs
 * view configs calls LoadTables(), which packs plain rows into the same binary tables the loaders
 * read. Bound() then supplies single views, and Step() advances the view logic by whole steps.
 * TearDown() takes the objects down in the reverse order of their making and clears the shared
 * state again.
 */
#pragma once
// Test helpers (header only): a fixture with a running level's geometry, its
// view side over a fake view object factory, the in-level tables and a fixed step.

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/frame_driver.h"
#include "engine/game_object.h"
#include "engine/layer_mask.h"
#include "match3/board/game_logic.h"
#include "match3/bridge/testing/table_fixture.h"
#include "match3/config/in_level_view_generated.h"
#include "match3/config/view_data_config.h"
#include "match3/core/action_manager.h"
#include "match3/core/game_status.h"
#include "match3/view/engine_view_z_order.h"
#include "match3/view/game_view_logic.h"
#include "match3/view/i_view_factory.h"
#include "match3/view/init_view_com.h"
#include "match3/view/new_view_manager.h"
#include "match3/view/quor_layer_mask.h"
#include "match3/view/view.h"
#include "match3/view/view_clip_action.h"
#include "match3/view/testing/fake_view_factory.h"
#include "runtime/pools/main_thread_pool_manager.h"

namespace Core::view_testing {

// The fields stand in another order than in the packed table, which takes z before prefab: {1, 20,
// 5, "a"} means prefab 20 and z 5.
struct Row {
    int32_t type;  // item type or effect id
    int32_t prefab;
    int32_t z;
    std::string view;
};

inline std::vector<uint8_t> InLevelItems(const std::vector<Row>& rows) {
    flatbuffers::FlatBufferBuilder b;
    std::vector<flatbuffers::Offset<InLevelView::InLevelItem>> rs;
    // The string is an argument, so it is finished before the item's table is started; a
    // FlatBufferBuilder does not allow a string or vector to be built inside an open table.
    for (const Row& r : rows) rs.push_back(InLevelView::CreateInLevelItem(b, r.type, r.z, r.prefab, b.CreateString(r.view)));
    b.Finish(InLevelView::CreateInLevelItemTable(b, b.CreateVector(rs)));
    return test_support::finished(b);
}

inline std::vector<uint8_t> InLevelEffects(const std::vector<Row>& rows) {
    flatbuffers::FlatBufferBuilder b;
    std::vector<flatbuffers::Offset<InLevelView::InLevelEffect>> rs;
    for (const Row& r : rows)
        rs.push_back(InLevelView::CreateInLevelEffect(b, r.type, r.z, r.prefab, b.CreateString(r.view)));
    b.Finish(InLevelView::CreateInLevelEffectTable(b, b.CreateVector(rs)));
    return test_support::finished(b);
}

// A 9 x 12 level (rows 0..8, columns 0..11, no board offset), its view side,
// and a fixed step of 0.125 s.
class ViewTest : public ::testing::Test {
protected:
    // An eighth is exact in binary floating point, so eight steps add up to exactly 1 s with no
    // rounding drift.
    static constexpr float kStep = 0.125f;

    void SetUp() override {
        engine::FrameDriver::Reset();
        engine::LayerMask::ResetNames();
        engine::LayerMask::SetLayerName(QuorLayerMask::Game, "Game");
        engine::LayerMask::SetLayerName(QuorLayerMask::GameTop, "GameTop");
        engine::LayerMask::SetLayerName(QuorLayerMask::GameFront, "GameFront");
        MainThreadPoolManager::ClearPoolAfterGameScene();
        ActionMainThreadManager::Registry().Clear();
        ViewDataConfig::ResetForTests();
        EngineViewZOrder::ResetForTests();
        Match3LogBridge::SetLogError([this](std::string_view m) { errors.emplace_back(m); });
        logic = std::make_unique<GameLogic>();
        logic->minRow = 0;
        logic->maxRow = 8;
        logic->minCol = 0;
        logic->maxCol = 11;
        GameStatus::deltaTime.store(kStep);
        // The view logic is given plain pointers to the level and the factory, so both have to
        // outlive it.
        viewLogic = std::make_unique<GameViewLogic>(logic.get(), &factory);
        GameViewLogic::Instance = viewLogic.get();
    }
    void TearDown() override {
        // The view logic goes first, while the level it was given still exists.
        viewLogic.reset();
        GameViewLogic::Instance = nullptr;
        logic.reset();
        GameLogic::Instance = nullptr;
        ViewDataConfig::ResetForTests();
        EngineViewZOrder::ResetForTests();
        MainThreadPoolManager::ClearPoolAfterGameScene();
        // The log hook captured this fixture, so it is taken out before the fixture is destroyed.
        Match3LogBridge::SetLogError(nullptr);
        GameStatus::deltaTime.store(0.0f);
        engine::FrameDriver::Reset();
    }
    // Loads the in-level tables: view configs and drawing orders.
    void LoadTables(const std::vector<Row>& items, const std::vector<Row>& effects) {
        // Both tables have to be in place before the loaders below run, and each loader loads
        // before it reads.
        tables.tables[ViewDataConfig::ItemTableName] = InLevelItems(items);
        tables.tables[ViewDataConfig::EffectTableName] = InLevelEffects(effects);
        ViewDataConfig::LoadTable();
        ViewDataConfig::ReadTable();
        EngineViewZOrder::LoadTable();
        EngineViewZOrder::ReadTable();
    }
    // A bound view, not registered anywhere.
    std::shared_ptr<View> Bound(int32_t viewId = 1) {
        // The object comes through getView(), so the call also shows in factory.requests. For an
        // id listed in factory.missing the view is bound to a null object, which setSceneObject()
        // accepts.
        auto v = NewViewManager::objectPool().getItem();
        v->setSceneObject(factory.getView(static_cast<EngineViewId>(viewId), 0), static_cast<EngineViewId>(viewId));
        return v;
    }
    void Step(int n = 1) {
        for (int i = 0; i < n; ++i) viewLogic->updateView();
    }

    test_support::TableFixture tables;
    FakeViewFactory factory;
    std::unique_ptr<GameLogic> logic;
    std::unique_ptr<GameViewLogic> viewLogic;
    std::vector<std::string> errors;
};

}  // namespace Core::view_testing
