/*
 * Extends the scene fixture in two layers. WorldSwitchTest adds the second world's tables, counts
 * successful switches and offers Wire, which points a world's services at the fixture's tables and
 * sections. WorldHostTest creates the behaviour on a game object and wires its world before
 * stepping any frame through UntilLoaded. Each TearDown removes its own layer first and then calls
 * its base, because the layer uses what the base holds.
 */
#pragma once
// Test support: the world switching over the small world 2 of the scene
// fixture plus a one-area world 3 (a listed world 4 lacks its table), and the
// world behaviour on a scene object with its world wired to those tables.

#include <any>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/game_object.h"
#include "storyworld/world/npc_behaviour_hooks.h"
#include "runtime/core/event_manager.h"
#include "runtime/core/game_event_def.h"
#include "storyworld/testing/scene_fixture.h"
#include "storyworld/world/isometric_world.h"
#include "storyworld/world/isometric_world_behavior.h"

namespace storyworld::testing {

using Core::Event::EventManager;
using Core::Event::GameEvent;
using Core::Event::GameEventDef;

// Counts updates alone, so a test can tell whether the world steps its NPC manager.
struct CountingNpcManager : storyworld::IWorldNpcManager {
    void StopAllNpc() override {}
    void StopAllNpcs(const std::vector<int32_t>&) override {}
    void Update() override { ++updates; }
    int updates = 0;
};

class WorldSwitchTest : public testing::IsometricSceneTest {
protected:
    void SetUp() override {
        IsometricSceneTest::SetUp();
        PutTable(folder, "AreaConfigTable", "Area/World3.bin",
                          R"({"AreaID": 10301, "FurnitureLocation": "FIDConfig/W03A01"})");
        PutArea(folder, "FIDConfig/W03A01", 3, 1, 1, {IsometricSceneUtility::CreateFid(3, 1, 1, 0, 1, 0)});
        okObserver = EventManager::Instance()->RegisterObserver(GameEventDef::SwitchWorldAsyncOK, [this](GameEvent& e) {
            ++switchOk;
            // An event without data leaves okWorld null; a first datum of a type other than
            // IsometricWorld* makes any_cast throw.
            okWorld = e.Data().empty() ? nullptr : std::any_cast<IsometricWorld*>(e.Data()[0]);
        });
    }
    void TearDown() override {
        // The observer captures this fixture, so it must be gone from the shared event manager
        // before the fixture is.
        EventManager::Instance()->UnRegisterObserver(okObserver);
        IsometricSceneTest::TearDown();
    }
    void Wire(IsometricWorld& w) {
        w.services.tables = &folder.manager;
        w.services.sections = &manager;
        // World 2 gives "Area/World2", world 4 gives a path that has no table behind it, and world
        // 5 gives no path at all, so a failed load and an unknown world can be tested apart.
        w.services.worldLocation = [](int32_t id) -> std::optional<std::string> {
            if (id == 2 || id == 3) return "Area/World" + std::to_string(id);
            if (id == 4) return "Area/World4";  // listed, but its table is missing
            return std::nullopt;
        };
        w.services.createNpcManager = [this] {
            // Counts how often a world asks for an NPC manager.
            ++npcManagers;
            return std::make_unique<CountingNpcManager>();
        };
    }
    int switchOk = 0, npcManagers = 0;
    IsometricWorld* okWorld = nullptr;
    uint32_t okObserver = 0;
};

// What the furniture taps dispatch, as "event datum..." texts (fids marked).
struct TapEars {
    explicit TapEars(std::initializer_list<uint32_t> ids) {
        auto* bus = EventManager::Instance();
        for (uint32_t id : ids)
            observers.push_back(bus->RegisterObserver(id, [this, id](GameEvent& e) {
                // An int32 datum 5 followed by an int64 datum 7 gives the event id and then " 5
                // fid7"; data of other types leave no trace in the text.
                std::string text = std::to_string(id);
                for (const std::any& d : e.Data()) {
                    if (auto* v = std::any_cast<int32_t>(&d)) text += " " + std::to_string(*v);
                    if (auto* v = std::any_cast<int64_t>(&d)) text += " fid" + std::to_string(*v);
                }
                heard.push_back(text);
            }));
    }
    ~TapEars() {
        for (uint32_t o : observers) EventManager::Instance()->UnRegisterObserver(o);
    }
    // The observers hold this object's address, so a copy would not be heard and would unregister
    // the same ids a second time.
    TapEars(const TapEars&) = delete;
    TapEars& operator=(const TapEars&) = delete;
    // Returns the texts heard since the last call and leaves the list empty.
    std::vector<std::string> Take() { return std::exchange(heard, {}); }
    std::vector<uint32_t> observers;
    std::vector<std::string> heard;
};

// The behaviour on a scene object, its world wired to the test's tables.
class WorldHostTest : public WorldSwitchTest {
protected:
    void SetUp() override {
        WorldSwitchTest::SetUp();
        root = engine::GameObject::Create("IsometricWorld");
        host = root->AddComponent<IsometricWorldBehavior>();
        // Stops SetUp here if the component did not set the instance, as the next line
        // dereferences it.
        ASSERT_NE(IsometricWorldBehavior::Instance(), nullptr);
        Wire(*IsometricWorldBehavior::Instance());
        host->AddEndStreamLoadAssetCallBack([this] { ++loadEnds; });
    }
    void TearDown() override {
        // The world uses the folder and section manager of the base fixtures, so its object is
        // destroyed at once, before they are torn down.
        engine::Object::DestroyImmediate(root);
        WorldSwitchTest::TearDown();
    }
    // Frames until the world's first stream load is over.
    void UntilLoaded() {
        ASSERT_TRUE(FramesUntil(
            [&] {
                // The behaviour is stepped inside the condition, once for each check, and the wait
                // fails if the world is not ready within the 200 limit.
                host->Update();
                return IsometricWorldBehavior::Instance()->WorldReady();
            },
            200));
    }
    IsometricWorld& World() { return *IsometricWorldBehavior::Instance(); }
    engine::GameObject* root = nullptr;
    IsometricWorldBehavior* host = nullptr;
    int loadEnds = 0;
};

}  // namespace storyworld::testing
