#pragma once
// The sample home's world 1 as a server-backed scene world over its area
// files (no user, so no block cache): 3 x 3 blocks around (24, 24) shown
// with a template for every object kind of the sample, locked zones of 8
// cells, the iso world sorted only when a test asks.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>
#include <utility>
#include <string>
#include <functional>
#include <thread>

#include "content/requests/testing/requests_fixture.h"
#include "engine/game_object.h"
#include "home/edit/iso_object.h"
#include "home/edit/iso_world.h"
#include "home/entry/home_scene_loader.h"
#include "home/render/instance_object.h"
#include "home/remote/i_new_home_system_data_manager.h"
#include "home/scene_world/scene_world.h"
#include "home/scene_world/scene_world_operator.h"
#include "home/terrain/terrain_block.h"
#include "home/world_data/testing/sample_world_setting.h"
#include "runtime/core/main_thread_task_manager.h"
#include "runtime/core/singleton.h"
#include "runtime/core/task.h"

namespace home::scene_testing {

inline uint64_t ObjectIdOf(uint32_t objectType, uint32_t asset, uint8_t flip = 0) {
    ObjectUnpackData d;
    d.typeId = 1;
    d.objectTypeId = objectType;
    d.objectAssetId = asset;
    d.flip = flip;
    return Utility::PackObjectId(d);
}

// The sample home's files under Assets/ as bundle entries, those `skip` names left out.
inline std::vector<std::pair<std::string, std::string>> SampleAssetFiles(
    const std::function<bool(const std::string&)>& skip = nullptr) {
    const char* dir = std::getenv("TESSILY_SOURCE_DIR");
    const std::filesystem::path root = std::filesystem::path(dir != nullptr ? dir : ".") / "assets/home";
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root / "Assets")) {
        if (!e.is_regular_file()) continue;
        const std::string rel = std::filesystem::relative(e.path(), root).generic_string();
        if (skip && skip(rel)) continue;
        std::ifstream in(e.path(), std::ios::binary);
        files.emplace_back(rel, std::string(std::istreambuf_iterator<char>(in), {}));
    }
    return files;
}

// The tiles of the sample scene's world `worldId`, as the home scene puts them on its iso world.
inline void SampleTiles(IsoWorld& iso, int32_t worldId = 1) {
    const char* dir = std::getenv("TESSILY_SOURCE_DIR");
    const std::string root = (std::filesystem::path(dir != nullptr ? dir : ".") / "assets/home").string();
    ASSERT_EQ(HomeSceneLoader::ApplyTiles(root, worldId, iso), "");
}

// Plain display templates for the sample's houses, bush and wall.
inline std::vector<std::pair<std::string, nlohmann::json>> PlainObjectTemplates() {
    std::vector<std::pair<std::string, nlohmann::json>> templates;
    for (uint64_t id : {ObjectIdOf(1001, 1), ObjectIdOf(1001, 2), ObjectIdOf(1002, 1), ObjectIdOf(1002, 2),
                        ObjectIdOf(1003, 1), ObjectIdOf(1003, 2), ObjectIdOf(3001, 1), ObjectIdOf(4001, 1)})
        templates.emplace_back(InstanceObject::GetObjectPath(id),
                               nlohmann::json{{"name", "Object"}, {"components", {"IsoObject"}}});
    return templates;
}

// No login: every sub-block reports version 0 and nothing is requested.
struct QuietScriptSide final : INewHomeSystemDataManager {
    uint32_t GetVersionByTpId(bool, int32_t, uint64_t) override { return 0; }
    std::string GetCommonVersion() override { return "1.0.0"; }
    int64_t GetCurFriendUserId() override { return 0; }
    void AddModifySceneDataToMsgQueue(const std::vector<HomeSaveDataStruct>&) override {}
    void AddTraceMsg(const std::string&) override {}
};

class SceneWorldTest : public AssetBundleMgr::testing::RequestsTest {
protected:
    void SetUp() override {
        RequestsTest::SetUp();
        Framework::Tasks::MainThreadContext::Instance().InstallOnThisThread();
        RegisterIsoComponentKinds();
        package.AddBundle("home", SampleAssetFiles());
        package.AddTemplates("objects", PlainObjectTemplates());
        Open();
    }
    void TearDown() override {
        scene.reset();
        for (int i = 0; i < 20; ++i) Frame();
        RequestsTest::TearDown();
    }
    static WorldSettingData Setting() {
        WorldSettingData d = world_testing::SampleWorld1Setting();
        d.streamLoadHalfSize = 1;
        d.streamUnloadHalfSize = 2;
        d.ForbiddenZoneSize = 8;
        return d;
    }
    void Start(float2 at = {24, 24}) {
        rootObject = engine::GameObject::Create("IsoWorld");
        iso = rootObject->AddComponent<IsoWorld>();
        SampleTiles(*iso);
        iso->ManualUpdate = true;
        scene = std::make_unique<DynamicSceneWorld>(&script);
        scene->Init(1, 0, 0, Setting(), iso, nullptr, at);
        Tasks();
        ASSERT_TRUE(Pump([&] { return scene->Ready() && scene->WorldData()->LoadAabbReady(); }));
    }
    void Tasks() { Global::Singleton::GetInstance<Global::MainThreadTaskManager>()->Update(); }
    // One frame of the scene: the world's steps around the engine frame.
    void Step() {
        scene->Update();
        Frame();
        Tasks();
        scene->LateUpdate();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // At least `frames` frames, then on until a deadline: the storage answers
    // from its own thread, which a loaded machine can hold up.
    template <class F>
    bool Pump(F done, int frames = 400) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        for (int i = 0; !done() && (i < frames || std::chrono::steady_clock::now() < deadline); ++i) Step();
        return done();
    }
    void MoveTo(float2 p) {
        Op().SetViewPosition(p, 6);
        for (int i = 0; i < 10; ++i) Step();
    }
    SceneWorldOperator& Op() { return *scene->Operator(); }
    WorldData& Data() { return *scene->WorldData(); }
    uint64_t BlockAt(int2 cell) { return Data().Setting().LogicGridLocationToBlockId(cell); }
    TerrainBlock* Terrain(int2 cell) {
        BlockData* b = Data().GetActivatedBlockData(BlockAt(cell));
        return b != nullptr ? dynamic_cast<TerrainBlock*>(b->GetBlock(ObjectBlockType::Terrain)) : nullptr;
    }
    // Replaces the locked zones of the block holding the cell.
    void Zones(int2 cell, std::vector<ForbiddenZone> zones) {
        TerrainBlock* t = Terrain(cell);
        ASSERT_NE(t, nullptr);
        t->SetupForbiddenZoneData(1, zones);
    }
    int32_t ZoneState(int2 cell, int2 zone) {
        TerrainBlock* t = Terrain(cell);
        const int4 box{zone.x, zone.y, zone.x + 8, zone.y + 8};
        return t->TerrainExtendData()->ForbiddenZoneData().GetData(box).zone.state;
    }
    void Surface(int2 cell, TerrainSurfaceType type) {
        TerrainBlock* t = Terrain(cell);
        const int2 local = Data().Setting().LogicGridToBlockLocationGrid(cell);
        t->TerrainExtendData()->SurfaceData().SetData(local.y * 16 + local.x, static_cast<uint8_t>(type));
    }
    ObjectBlock* Build(int2 cell) {
        BlockData* b = Data().GetActivatedBlockData(BlockAt(cell));
        return b != nullptr ? b->GetBlock(ObjectBlockType::Build) : nullptr;
    }
    engine::Vector3 Scene(float2 logic) { return scene->Renderer()->LogicPosToScreenPos(logic); }

    QuietScriptSide script;
    std::unique_ptr<SceneWorld> scene;
    engine::GameObject* rootObject = nullptr;
    IsoWorld* iso = nullptr;
};

}  // namespace home::scene_testing
