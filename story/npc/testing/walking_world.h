#pragma once
// Test support: a story world of furniture covers and characters that walk
// to and fro across them, for the large-world bench and its test. Each
// character walks six units up and back on a straight path; the frame runs
// the character manager, the engine frame and every character's cover pass.

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <flatbuffers/flatbuffers.h>

#include "engine/animator.h"
#include "engine/camera.h"
#include "engine/frame_driver.h"
#include "engine/game_object.h"
#include "engine/log_console.h"
#include "engine/physics.h"
#include "engine/renderer.h"
#include "story/npc/npc_controller_manager.h"
#include "storyworld/camera/home_click_mgr.h"
#include "storyworld/cover/home_npc_cover.h"
#include "storyworld/cover/unsafe_new_cover_manager.h"
#include "storyworld/testing/cover_tables.h"
#include "storyworld/testing/task_area_tables.h"
#include "storyworld/world/table_batch_npc_data.h"
#include "tables/animation_load_table_generated.h"
#include "tables/npc_data_table_generated.h"
#include "tables/table_test_support.h"

namespace story::testing {

// One character table row and one animation group for each of characters
// 1..n ("NPC1", ...), loaded into `table`.
inline void PutCharacterTables(tables::testing::TableFolder& folder, storyworld::TableBatchNpcData& table, int n) {
    flatbuffers::FlatBufferBuilder b;
    std::vector<flatbuffers::Offset<NPCData::NpcConfig>> rows;
    for (int i = 1; i <= n; ++i) rows.push_back(NPCData::CreateNpcConfig(b, i, b.CreateString("NPC" + std::to_string(i))));
    b.Finish(NPCData::CreateNpcConfigTable(b, b.CreateVector(rows)));
    folder.Put(storyworld::TableBatchNpcData::NpcConfigLocation,
               std::vector<uint8_t>(b.GetBufferPointer(), b.GetBufferPointer() + b.GetSize()));
    for (int i = 1; i <= n; ++i) {
        flatbuffers::FlatBufferBuilder g;
        auto row = AnimationLoad::CreateNPCAnimGroup(g, 1, 0, 0, 0, 1, 0, 0, 1);
        g.Finish(AnimationLoad::CreateNPCAnimGroupTable(g, g.CreateVector(std::vector{row})));
        folder.Put("AnimationLoad/NPC" + std::to_string(i) + ".bin",
                   std::vector<uint8_t>(g.GetBufferPointer(), g.GetBufferPointer() + g.GetSize()));
    }
    table.SetTaskNpcWorldId(1, false);
    storyworld::testing::LoadBatch({&table});
}

// The main camera, looking at the origin.
inline engine::GameObject* MakeCamera(float orthographicSize) {
    auto* camera = engine::GameObject::Create("Camera");
    camera->SetTag("MainCamera");
    camera->AddComponent<engine::Camera>()->orthographicSize = orthographicSize;
    camera->transform()->SetPosition({0, 0, -10});
    return camera;
}

// Character i's object: an idle animator, a sorting group and a collider.
inline engine::GameObject* MakeCharacter(int i) {
    auto* go = engine::GameObject::Create("NPC" + std::to_string(i));
    go->AddComponent<engine::Animator>()->AddState("Idle", 1.0f, 0, true);
    go->AddComponent<engine::SortingGroup>()->sortingOrder = 100;
    go->AddComponent<engine::BoxCollider>()->size = {1.5f, 1.5f, 1.5f};
    return go;
}

class WalkingWorld {
public:
    static constexpr float kWalk = 2.0f;

    WalkingWorld(int characters, int furniture) {
        engine::FrameDriver::Reset();
        engine::LogConsole::SetEcho(false);
        engine::SortingLayer::SetLayers({"Default", "Furniture", "TopLayer"});
        // Furniture: 3 x 2 covers on a 4-unit grid, 50 to a row.
        const int32_t layer = engine::SortingLayer::NameToID("Furniture");
        std::vector<storyworld::testing::CoverSpec> covers;
        std::vector<storyworld::testing::FidCovers> fids;
        for (int i = 0; i < furniture; ++i) {
            const float x = -98 + 4.0f * static_cast<float>(i % 50), y = -18 + 4.0f * static_cast<float>(i / 50);
            covers.push_back(storyworld::testing::BoxCover(i + 1, x, y, 3, 2, i, layer));
            fids.push_back({1000 + i, {i + 1}});
        }
        scene.LoadCoverBytes(0, storyworld::testing::CoverListBytes(covers));
        scene.LoadFidToCoverBytes(0, storyworld::testing::FidToCoverBytes(fids));
        auto* area = engine::GameObject::Create("area");
        info = area->AddComponent<storyworld::CoverInfo>();
        info->minMax[0] = -100;
        info->minMax[1] = -20;
        info->minMax[2] = 100;
        info->minMax[3] = 20;
        storyworld::CoverTapRouter router;
        router.GetClickArea = [](engine::Vector3) { return 0; };
        router.GetAreaCoverInfo = [this](int32_t) -> const storyworld::CoverInfo* { return info; };
        covers_.SetTapRouter(router);
        covers_.Init(&scene);
        for (int i = 0; i < furniture; ++i) covers_.OnSettingFnAttchment(0, 1000 + i, i);
        host.coverManager = &covers_;
        storyworld::CoverWorldHost::SetRoot(&host);

        PutCharacterTables(folder, table, characters);
        camera = MakeCamera(30);
        storyworld::NpcWorldSetup setup;
        setup.npcTable = &table;
        NpcWorldServices services;
        services.findPath = [](engine::Vector2 from, engine::Vector2 to, int32_t) {
            return std::optional<std::vector<engine::Vector2>>(std::vector<engine::Vector2>{from, to});
        };
        manager = std::make_unique<NpcControllerManager>(setup, services);
        manager->SetClock([this] { return now; });
        for (int i = 1; i <= characters; ++i) {
            engine::GameObject* go = MakeCharacter(i);
            const engine::Vector2 start{-97.0f + 4.0f * static_cast<float>((i - 1) % 50),
                                        -19.0f + 8.0f * static_cast<float>((i - 1) / 50)};
            starts.push_back(start);
            manager->AdoptNpc(i, go, start.x, start.y, 0);
            npcCovers.push_back(manager->GetNpcInfo(i)->coverLogic);  // the manager gives each its cover
        }
        arrivals.assign(static_cast<size_t>(characters), 0);
        for (int i = 1; i <= characters; ++i) Walk(i);
    }
    ~WalkingWorld() {
        manager->Dispose();
        manager.reset();
        table.Dispose();
        storyworld::CoverWorldHost::SetRoot(nullptr);
    }
    WalkingWorld(const WalkingWorld&) = delete;
    WalkingWorld& operator=(const WalkingWorld&) = delete;

    // Where character `id` walks next: up from its start on even legs, back down on odd ones.
    engine::Vector2 Target(int id) const {
        const engine::Vector2 s = starts[static_cast<size_t>(id - 1)];
        return arrivals[static_cast<size_t>(id - 1)] % 2 == 0 ? engine::Vector2{s.x, s.y + kWalk} : s;
    }
    engine::Vector3 Position(int id) const {
        return manager->GetNpcInfo(id)->NpcController->position();
    }
    void Frame(float dt = 1.0f / 30.0f) {
        now += static_cast<int64_t>(dt * 1e7f);
        manager->Update();
        engine::FrameDriver::RunFrame(dt);
        for (storyworld::HomeNPCCover* c : npcCovers) c->UpdateSortingOrder(false);
        // The next leg starts here, not inside the end callback: a walk asked
        // for from a walk's end callback is dropped when that walk's end
        // finishes clearing its path.
        for (int id : arrived_) Walk(id);
        arrived_.clear();
    }

    tables::testing::TableFolder folder;
    storyworld::TableBatchNpcData table{folder.manager};
    storyworld::testing::CoverScene scene;
    storyworld::CoverWorldHost host;
    storyworld::CoverInfo* info = nullptr;
    engine::GameObject* camera = nullptr;
    std::unique_ptr<NpcControllerManager> manager;
    std::vector<storyworld::HomeNPCCover*> npcCovers;
    std::vector<engine::Vector2> starts;
    std::vector<int> arrivals;  // legs each character has finished
    // The position each finished leg ended at, against its target.
    float worstMiss = 0;
    int64_t now = 0;

private:
    void Walk(int id) {
        // The callback holds no more than the function's own room: the world
        // and the id (the target is the same until the leg is counted), so
        // starting a leg allocates nothing here.
        manager->GetNpcInfo(id)->NpcController->moveTo(Target(id), 0, [this, id] {
            const engine::Vector2 target = Target(id);
            const engine::Vector3 p = Position(id);
            worstMiss = std::max(worstMiss, std::hypot(p.x - target.x, p.y - target.y));
            ++arrivals[static_cast<size_t>(id - 1)];
            arrived_.push_back(id);
        });
    }
    storyworld::UnsafeNewCoverManager covers_;
    std::vector<int> arrived_;
};

}  // namespace story::testing
