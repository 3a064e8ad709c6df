#pragma once
// The sample home as the game loads it: a root with the scene world
// controller, the main-world scene (world 1) and the room scene (world 2)
// each with its iso world and camera controller, over the sample's files
// (tests may replace some), the shared camera and switcher stood in by the
// fakes. Rooms of the test room file: 0 (sea, own music), 3 (begin point,
// zoom 5, ambient 3003), 5 (no begin point, ambient 0 in a world without
// an ambient sound), 7 (no rectangle).

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "content/requests/testing/requests_fixture.h"
#include "engine/camera.h"
#include "engine/game_object.h"
#include "home/edit/iso_kinds.h"
#include "home/edit/iso_world.h"
#include "home/format/home_file_writer.h"
#include "home/format/world_setting_file.h"
#include "home/render/instance_object.h"
#include "home/remote/i_new_home_system_data_manager.h"
#include "home/scene_world/iso_camera_controller.h"
#include "home/scene_world/scene_room_behavior.h"
#include "home/scene_world/scene_world_behavior.h"
#include "home/scene_world/scene_world_controller.h"
#include "home/scene_world/scene_world_manager.h"
#include "home/scene_world/testing/fake_iso_camera.h"
#include "home/scene_world/testing/scene_world_fixture.h"
#include "runtime/core/main_thread_task_manager.h"
#include "runtime/core/thread_pool.h"
#include "data/storage/data_access_manager.h"
#include "data/storage/testing/background_idle.h"
#include "runtime/core/singleton.h"

namespace home::scene_testing {

struct RecordingAudio final : ISceneAudio {
    void PlayBGMusic(int32_t id) override { calls.push_back("music " + std::to_string(id)); }
    void StopBGMusic() override { calls.push_back("music stop"); }
    void PlayAmbientSound(int32_t id) override { calls.push_back("ambient " + std::to_string(id)); }
    void StopAmbientSound(int32_t id) override { calls.push_back("ambient stop " + std::to_string(id)); }
    std::vector<std::string> calls;
};

class HomeSceneTest : public AssetBundleMgr::testing::RequestsTest {
protected:
    static constexpr int64_t kUser = 0;
    static WorldSettingData RoomWorldSetting() {
        WorldSettingData d = world_testing::SampleWorld1Setting();
        d.areaCountSize = {1, 1};
        d.streamLoadHalfSize = 8;
        d.streamUnloadHalfSize = 12;
        d.defaultZoom = 6;
        d.minmaxZoom = {3, 12, 2.5f, 13};
        d.DefaultBackgroundMusic = 1002;
        d.DefaultAmbientSound = 0;
        return d;
    }
    static std::vector<RoomRow> Rooms() {
        std::vector<RoomRow> rows(4);
        rows[0].RoomId = 0;
        rows[0].BeginPoint = float3{4, 4, 0};
        rows[0].Aabb = float4{0, 0, 8, 8};
        rows[0].BackgroundMusic = 1010;
        rows[0].SupportSea = true;
        rows[0].SupportIsoEdit = true;
        rows[1].RoomId = 3;
        rows[1].BeginPoint = float3{20, 8, 0};
        rows[1].Aabb = float4{16, 0, 32, 16};
        rows[1].DefaultZoom = 5;
        rows[1].MinmaxZoom = float4{2, 8, 1.5f, 9};
        rows[1].AmbientSound = 3003;
        rows[1].StreamLoadHalfSize = 6;
        rows[2].RoomId = 5;
        rows[2].Aabb = float4{0, 16, 16, 32};
        rows[2].MinmaxZoom = float4{0, 0, 0, 0};
        rows[3].RoomId = 7;
        rows[3].BeginPoint = float3{1, 1, 0};
        return rows;
    }

    // Paths to replace in the package before it opens (empty bytes: left out).
    std::map<std::string, std::vector<uint8_t>> overrides;
    // Object templates to use instead of the plain ones, by template path.
    std::map<std::string, nlohmann::json> templates;

    void SetUp() override {
        RequestsTest::SetUp();
        Framework::Tasks::MainThreadContext::Instance().InstallOnThisThread();
        RegisterIsoComponentKinds();
        overrides[WorldSettingFile::Path(2)] = HomeFileWriter::WorldSetting(RoomWorldSetting());
        overrides[std::string(RoomCameraRestrictionManager::RoomSettingPath) + "2" +
                  RoomCameraRestrictionManager::RoomCfgFile] = HomeFileWriter::RoomFile(2, Rooms());
    }
    void OpenPackage() {
        if (opened_) return;
        opened_ = true;
        auto files = SampleAssetFiles([&](const std::string& rel) { return overrides.count(rel) != 0; });
        for (const auto& [path, bytes] : overrides)
            if (!bytes.empty()) files.emplace_back(path, std::string(bytes.begin(), bytes.end()));
        package.AddBundle("home", files);
        auto plain = PlainObjectTemplates();
        for (auto& [path, tree] : plain)
            if (const auto it = templates.find(path); it != templates.end()) tree = it->second;
        package.AddTemplates("objects", plain);
        Open();
    }
    void TearDown() override {
        DestroyScene();
        // The block cache opens, reads and closes its file in the background:
        // every answer is taken before the registry goes, or the routines
        // waiting for it (and the connection they hold) would never end.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);  // a hang guard only
        auto settle = [&] {
            while (!storage::testing::BackgroundIdle() && std::chrono::steady_clock::now() < deadline) {
                Global::Singleton::Update();  // the storage answers through the main-thread queue
                Frame();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        };
        settle();
        for (int i = 0; i < 20; ++i) Frame();
        settle();
        RequestsTest::TearDown();
    }
    // The scene's objects wake as the scene loads.
    void LoadScene() {
        OpenPackage();
        auto* camObject = engine::GameObject::Create("HomeCamera");
        switcher.camera.cam = camObject->AddComponent<engine::Camera>();
        switcher.camera.cam->orthographicSize = 4;
        cameraObject = camObject;
        root = engine::GameObject::Create("HomeScene");
        root->SetActive(false);
        main = MakeScene<SceneWorldBehavior, MainWorldIsoCameraController>("Main", 1);
        room = MakeScene<SceneRoomBehavior, IsoCameraController>("Room", 2);
        controller = root->AddComponent<SceneWorldController>();
        controller->MainWorld = main;
        controller->SubWorld = room;
        controller->mainCameraMask = 1;
        controller->subCameraMask = 2;
        controller->audio = &audio;
        root->SetActive(true);
    }
    // What the script side does once the scene has woken.
    void Enter(int32_t roomId = -1, int64_t friendUserId = 0) {
        LoadScene();
        Manager().SetupWorld(kUser, friendUserId, roomId);
    }
    bool Ready(IsometricSceneBase* s) { return Pump([&] { return s->WorldReady(); }); }
    template <class Scene, class Cam>
    Scene* MakeScene(const std::string& name, int32_t worldId) {
        auto* go = engine::GameObject::Create(name);
        go->transform()->SetParent(root->transform());
        SampleTiles(*go->AddComponent<IsoWorld>(), worldId);
        Cam* cam = go->AddComponent<Cam>();
        Scene* scene = go->AddComponent<Scene>();
        scene->worldId = worldId;
        scene->CameraController = cam;
        scene->dataManager = &script;
        return scene;
    }
    SceneWorldManager& Manager() { return *Global::Singleton::GetInstance<SceneWorldManager>(); }
    void DestroyScene() {
        if (root != nullptr) engine::Object::DestroyImmediate(root);
        if (cameraObject != nullptr) engine::Object::DestroyImmediate(cameraObject);
        root = cameraObject = nullptr;
        main = nullptr;
        room = nullptr;
        controller = nullptr;
        switcher.camera.cam = nullptr;
    }
    void Tasks() { Global::Singleton::GetInstance<Global::MainThreadTaskManager>()->Update(); }
    void Step() {
        Frame();
        Tasks();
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

    bool opened_ = false;
    FakeWorldSwitcher switcher;
    FakeBaseCamera& camera = switcher.camera;
    QuietScriptSide script;
    RecordingAudio audio;
    engine::GameObject* root = nullptr;
    engine::GameObject* cameraObject = nullptr;
    SceneWorldBehavior* main = nullptr;
    SceneRoomBehavior* room = nullptr;
    SceneWorldController* controller = nullptr;
};

}  // namespace home::scene_testing
