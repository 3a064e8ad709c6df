// The opening video's players and the once-per-installation controller,
// driven frame by frame on the virtual clock.

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/camera.h"
#include "engine/frame_driver.h"
#include "engine/game_object.h"
#include "engine/resources.h"
#include "engine/transform.h"
#include "engine/ui_graphics.h"
#include "engine/video_player.h"
#include "runtime/core/engine_hook.h"
#include "runtime/core/main_thread_task_manager.h"
#include "runtime/core/singleton.h"
#include "runtime/platform/prefs.h"
#include "runtime/platform/sdk_mgr.h"
#include "services/analytics/data_collect_manager.h"
#include "startup/testing/startup_fixture.h"
#include "services/lua/binding/lua_binding.h"
#include "startup/legacy/update_controller.h"
#include "startup/video/cg_players.h"
#include "startup/video/video_kinds.h"
#include "startup/video/video_lua_bindings.h"

namespace {
namespace cg_players_test {

using Global::Singleton;

struct MainlandSdk : SDK::SDKBase {
    SDK::SDKChannelType GetSDKChannelType() override { return SDK::SDKChannelType::Mainland; }
};

class VideoTest : public startup_testing::StartupTest {
protected:
    void SetUp() override {
        StartupTest::SetUp();
        Singleton::ResetForTests();
        Global::EngineHook::Install();
        Singleton::GetInstance<Global::MainThreadTaskManager>();
        DataCollectManager::Init();
        DataCollectManager::SetNativeSink(
            [this](const std::string& name, const DataCollectManager::Record& r, const std::optional<std::string>&) {
                events_.push_back(name + " " + r.dump());
            });
        engine::Resources::RegisterTemplate("CGPlayer", [this] { return MakePlayer(); });
    }
    void TearDown() override {
        // The manager outlives the test: no handler may keep pointing into it.
        if (auto* dc = DataCollectManager::Instance()) dc->SetSendTidyEvent(nullptr);
        DataCollectManager::SetNativeSink(nullptr);
        SDK::SDKMgr::Instance().SetSdk(std::make_shared<SDK::SDKDefault>());
        Global::EngineHook::Uninstall();
        Singleton::ResetForTests();
        StartupTest::TearDown();
    }
    engine::GameObject* MakePlayer() {
        auto* root = engine::GameObject::Create("CGPlayer");
        auto* video = engine::GameObject::Create("Video");
        video->transform()->SetParent(root->transform(), false);
        auto* vp = video->AddComponent<engine::VideoPlayer>();
        vp->clip = std::make_shared<engine::VideoClip>(engine::VideoClip{"cg", 1.0, 30});
        auto* cam = engine::GameObject::Create("Camera");
        cam->transform()->SetParent(root->transform(), false);
        camera_ = cam->AddComponent<engine::Camera>();
        auto* button = engine::GameObject::Create("Skip");
        button->transform()->SetParent(root->transform(), false);
        auto* flash = engine::GameObject::Create("Flash");
        flash->transform()->SetParent(root->transform(), false);
        auto* player = root->AddComponent<CGPlayerController>();
        player->CGPlayer = video;
        player->btnObj = button;
        player->_camera = camera_;
        player->_exitEffect = flash->AddComponent<engine::Image>();
        return root;
    }
    void Seconds(float s) {
        for (int i = 0; i < static_cast<int>(s * 60 + 0.5f); ++i) engine::FrameDriver::RunFrame(1.0f / 60);
    }
    std::vector<std::string> events_;
    engine::Camera* camera_ = nullptr;
};

TEST_F(VideoTest, OpeningVideoOncePerInstallation) {
    auto cg = Singleton::GetInstance<CgLoginController>();
    std::vector<bool> told;
    cg->Enter();
    cg->Enter();  // the second call does nothing
    ASSERT_TRUE(cg->Enable());
    ASSERT_TRUE(cg->playerController());
    cg->RegisterAndExecute([&](bool on) { told.push_back(on); });
    EXPECT_EQ(camera_->clearFlags, engine::CameraClearFlags::SolidColor);
    Seconds(1.5f);  // the video ends, the flash runs, the owner is told
    EXPECT_FALSE(cg->Enable());
    EXPECT_EQ(told, (std::vector<bool>{true, false}));
    EXPECT_EQ(Core::Prefs::GetInt(CgLoginController::PlayedKey), 1);
    EXPECT_EQ(events_, (std::vector<std::string>{
                           R"(cg {"action":"start"})", R"(ftue {"ftue_name":"ftue_CG_start"})",
                           R"(ftue_device {"ftue_name":"ftue_CG_start"})", R"(cg {"action":"end"})",
                           R"(ftue {"ftue_name":"ftue_CG_end"})", R"(ftue_device {"ftue_name":"ftue_CG_end"})"}));
    cg->RegisterAndExecute([&](bool on) { told.push_back(on); });  // after the end: neither kept nor called
    cg->Exit();
    EXPECT_EQ(told.size(), 2u);
    cg->Enter();  // played already
    EXPECT_FALSE(cg->Enable());
}

// The start-up script shows the shipped player (its template from the
// built-in resources) once, and a skip stores the play.
TEST_F(VideoTest, TheScriptShowsTheShippedPlayerAndItsSkipStoresThePlay) {
    const char* src = std::getenv("TESSILY_SOURCE_DIR");
    engine::Resources::SetRoot(std::string(src ? src : ".") + "/assets/startup/Resources");
    UpdateController::RegisterKinds();
    video::RegisterVideoKinds();
    video::RegisterVideoTemplates();
    Lua::Env lua;
    InstallVideoBindings(lua);
    lua.DoString(R"(
        local cg = CS.CgLoginController.Instance
        cg:Enter()
        shown = cg:Enable()
        told = {}
        cg:RegisterAndExecute(function(on) told[#told + 1] = on end)
    )");
    EXPECT_TRUE(lua.Global().Get<bool>("shown"));
    Seconds(0.1f);
    auto r = lua.DoString(R"(
        local player = CS.CgLoginController.Instance.playerController
        local named = player.CGPlayer.name .. " " .. player.btnObj.name
        player:SetSkipBtnState(true)
        player:SkipCG()
        return named, player.CGVideoPlayer ~= nil
    )");
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].AsString(), "Video Skip") << "the template's parts";
    EXPECT_TRUE(r[1].AsBool());
    Seconds(0.5f);
    EXPECT_FALSE(Singleton::GetInstance<CgLoginController>()->Enable());
    EXPECT_EQ(lua.DoString("return #told, told[2]")[0].AsInteger(), 2);
    EXPECT_EQ(Core::Prefs::GetInt(CgLoginController::PlayedKey), 1);
    EXPECT_EQ(events_.front(), R"(cg {"action":"start"})");
    EXPECT_EQ(events_.back(), R"(ftue_device {"ftue_name":"ftue_CG_skip"})");
    engine::Resources::Reset();
}

// The shipped player's timeline control from a script: each member once, with
// what it must give; a video clip of the timeline plays through it.
TEST_F(VideoTest, AScriptDrivesTheShippedTimelineControlAndPlaysAClipThroughIt) {
    const char* src = std::getenv("TESSILY_SOURCE_DIR");
    engine::Resources::SetRoot(std::string(src ? src : ".") + "/assets/startup/Resources");
    UpdateController::RegisterKinds();
    video::RegisterVideoKinds();
    video::RegisterVideoTemplates();
    Singleton::GetInstance<CgLoginController>()->Enter();
    Seconds(0.1f);
    auto* canvas = engine::GameObject::Find("CGPlayer/Canvas");
    ASSERT_NE(canvas, nullptr);
    auto* control = canvas->GetComponent<CGTimelineControl>();
    ASSERT_NE(control, nullptr);
    Lua::Env lua;
    InstallVideoBindings(lua);
    lua.Global().Set("t", control);
    lua.Global().Set("clip", std::make_shared<engine::VideoClip>(engine::VideoClip{"Chapter1", 3.0, 30}));
    lua.DoString(R"(
        got = {}
        t:PlayVideoClip(nil)  -- no clip: nothing changes
        got.before = t.videoPlayer.clip.name
        t:PlayVideoClip(clip)
        got.clip = t.videoPlayer.clip.name
        got.length = t.videoPlayer.clip.length
        got.parts = t.subtitle ~= nil and t.skipBtn ~= nil and t.textSkip ~= nil
        got.director = t.curDirector == nil
        t.cg_type = "intro"
        got.cgType = t.cg_type
        t:GetUILanguageID(7, 5.0)
        got.subtitleOn = t.subtitleShown
        t:DisableSutitle()
        got.subtitleOff = t.subtitleShown
        t:SpeedUpPlayVideo()
        t:SpeedUpTimeLine(0.016)
        t:SpeedUpPlayVideo()
        skipped = 0
        finished = 0
        t:setSkipCallBack(function() skipped = skipped + 1 end)
        t:registerFinish(function() finished = finished + 1 end)
        t:SkipVideo()
        got.skipped = skipped
    )");
    auto got = lua.Global().Get<Lua::LuaTable>("got");
    EXPECT_EQ(got.Get<std::string>("before"), "OpeningCG");
    EXPECT_EQ(got.Get<std::string>("clip"), "Chapter1");
    EXPECT_EQ(got.Get<double>("length"), 3.0);
    EXPECT_TRUE(got.Get<bool>("parts"));
    EXPECT_TRUE(got.Get<bool>("director"));
    EXPECT_EQ(got.Get<std::string>("cgType"), "intro");
    EXPECT_TRUE(got.Get<bool>("subtitleOn"));
    EXPECT_FALSE(got.Get<bool>("subtitleOff"));
    EXPECT_EQ(got.Get<int>("skipped"), 1);
    EXPECT_EQ(lua.Global().Get<int>("finished"), 0) << "a skip calls the skip callback only";
    EXPECT_EQ(control->videoPlayer->clip->name, "Chapter1");
    EXPECT_TRUE(control->videoPlayer->gameObject()->activeSelf());
    EXPECT_TRUE(control->isStop);
    engine::Resources::Reset();
}

TEST_F(VideoTest, MainlandSendsFtueEventsOnlyOnTheFirstRunAndSkipReportsEnd) {
    SDK::SDKMgr::Instance().SetSdk(std::make_shared<MainlandSdk>());
    Core::Prefs::SetInt("ftue_CG_start", 1);
    auto cg = Singleton::GetInstance<CgLoginController>();
    cg->Enter();
    Seconds(0.1f);
    cg->playerController()->SetSkipBtnState(true);
    cg->playerController()->PressSkip();
    Seconds(0.5f);
    EXPECT_FALSE(cg->Enable());
    EXPECT_EQ(events_, (std::vector<std::string>{R"(cg {"action":"start"})",
                                                 R"(ftue {"ftue_name":"ftue_CG_end","ftue_result":"skip"})",
                                                 R"(ftue_device {"ftue_name":"ftue_CG_skip"})"}));
}

TEST_F(VideoTest, TimelineSubtitlesAtDoubleSpeedAndAPlaybackErrorSkips) {
    std::vector<std::string> tidy;
    DataCollectManager::Instance()->SetSendTidyEvent(
        [&](const std::string& name, const DataCollectManager::Record& r, bool, bool, const std::optional<std::string>&) {
            tidy.push_back(name + " " + r.dump());
        });
    auto* go = engine::GameObject::Create("Canvas");
    auto* sub = engine::GameObject::Create("Subtitle");
    auto* vid = engine::GameObject::Create("Video");
    auto* t = go->AddComponent<CGTimelineControl>();
    t->subtitle = sub->AddComponent<engine::Text>();
    t->videoPlayer = vid->AddComponent<engine::VideoPlayer>();
    t->cg_type = "intro";
    bool skipped = false;
    t->setSkipCallBack([&] { skipped = true; });
    Seconds(0.1f);
    t->SpeedUpPlayVideo();
    t->GetUILanguageID(7, 1.0);
    Seconds(0.45f);
    EXPECT_TRUE(t->subtitleShown());
    Seconds(0.1f);  // 0.55 s at double speed counts 1.1 s
    EXPECT_FALSE(t->subtitleShown());
    t->GetUILanguageID(8, 1.0);  // a later subtitle shows too
    EXPECT_TRUE(t->subtitleShown());

    auto broken = std::make_shared<engine::VideoClip>(engine::VideoClip{"broken", 2.0, 30});
    t->videoPlayer->failToPlay = true;
    t->PlayVideoClip(broken);
    t->videoPlayer->Play();
    EXPECT_TRUE(skipped);
    EXPECT_TRUE(t->isStop);
    EXPECT_TRUE(log_.Contains("Video Player Error:"));
    EXPECT_EQ(tidy.front(), R"(cg {"action":"start","cg_type":"intro"})");
    EXPECT_EQ(tidy[2], R"(cg {"action":"speed","cg_type":"intro"})");
    EXPECT_EQ(tidy.back(), R"(ftue {"ftue_name":"ftue_CG_skip"})");
}

}  // namespace cg_players_test
}  // namespace
