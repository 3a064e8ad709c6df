// The interface kit's boot layer, run by a stand-in of the boot's points: it
// fills only its own slots, answers the boot's text questions from the
// language manager, sets the languages' hooks and loads the shipped text
// assets for as long as it lives.

#include "ui/boot/ui_boot_layer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "engine/application.h"
#include "engine/asset_bundle.h"
#include "engine/audio.h"
#include "engine/component_fields.h"
#include "engine/component_registry.h"
#include "engine/frame_driver.h"
#include "engine/game_object.h"
#include "engine/log_console.h"
#include "engine/object_tree.h"
#include "engine/particle_system.h"
#include "engine/renderer.h"
#include "engine/resources.h"
#include "engine/scene_manager.h"
#include "engine/testing/scratch_dir.h"
#include "engine/video_player.h"
#include "match3/scene/res_releaser.h"
#include "match3/view/update_language.h"
#include "runtime/core/engine_hook.h"
#include "runtime/core/singleton.h"
#include "runtime/core/task.h"
#include "startup/boot/boot_content_hooks.h"
#include "startup/boot/game_boot.h"
#include "startup/legacy/update_controller.h"
#include "startup/video/cg_players.h"
#include "storyworld/scene/scene_manager.h"
#include "ui/boot/ui_asset_loader.h"
#include "ui/effects/effect_kinds.h"
#include "ui/effects/mail_template_controller.h"
#include "ui/effects/particle_loader.h"
#include "ui/effects/text_pro.h"
#include "ui/framework/ui_hooks.h"
#include "ui/localisation/language_manager.h"

namespace {
namespace ui_boot_layer_test {

// Follows one layer through the boot's order: Fill, then installWorlds, then beforeFirstScene,
// checking after each step what it has set and that the text assets are not loaded too early.
TEST(UIBootLayer, TheBootsPointsSetTheScreensHooksAndLoadTheShippedTextAssets) {
    // Without the variable the assets are looked for under the current directory.
    const char* src = std::getenv("TESSILY_SOURCE_DIR");
    engine::Resources::SetRoot(std::string(src ? src : ".") + "/assets/startup/Resources");
    // These hooks are static and may be left over from another test; cleared here, they can be
    // found set below only if installWorlds set them.
    Core::UpdateLanguage::TryLoadConfig = nullptr;
    Core::UpdateLanguage::IsMainlandChannel = nullptr;
    Core::UpdateLanguage::LanguageName = nullptr;

    GameBootLayers layers;
    // Filled before the layer comes in, to show that Fill leaves a slot it does not serve as it
    // was.
    layers.registerKinds = [] {};
    {
        // The block ends the layer's life before the cleanup; its destructor takes back the shared
        // sprite pointer if that still points into this layer.
        ui::UIBootLayer layer;
        layer.Fill(layers);
        // The program's own slot stays its own.
        EXPECT_TRUE(static_cast<bool>(layers.registerKinds));
        ASSERT_TRUE(layers.installWorlds && layers.beforeFirstScene);

        BootContentHooks hooks;
        // Starts with no asset loader, so the PackageUIAssets found below is the one this
        // installWorlds put in.
        ui::UIHooks::Reset();
        ASSERT_EQ(ui::UIHooks::assets(), nullptr);
        // A snapshot to compare with, as other tests in the same process may have registered
        // fields already.
        const uint64_t fieldsBefore = engine::ComponentFields::Generation();
        layers.installWorlds(hooks);
        // Screens load their templates, sprites and atlases from the content package,
        // and are built of the kit's and the effects' kinds.
        EXPECT_NE(dynamic_cast<ui::PackageUIAssets*>(ui::UIHooks::assets()), nullptr);
        EXPECT_GT(engine::ComponentFields::Generation(), fieldsBefore) << "the kinds' fields registered";
        // A sample of names from the kit's kinds and the effects' kinds, since installWorlds
        // registers both sets.
        for (const char* kind : {"ZBButton", "ZBText", "PageScrollView", "PlaySpineAudio", "GameCameraCapture"})
            EXPECT_TRUE(engine::ComponentRegistry::Has(kind)) << kind;
        EXPECT_NE(engine::ComponentFields::Find("PlaySpineAudio", "aniToAudioList"), nullptr);
        // Pairs each hook with its name, so a failure says which one is empty.
        const std::vector<std::pair<const char*, bool>> set = {
            {"getUpdateText", static_cast<bool>(hooks.getUpdateText)},
            {"getUIText", static_cast<bool>(hooks.getUIText)},
            {"getChannelStoreName", static_cast<bool>(hooks.getChannelStoreName)},
            {"getLanguage", static_cast<bool>(hooks.getLanguage)},
            {"UpdateLanguage::TryLoadConfig", static_cast<bool>(Core::UpdateLanguage::TryLoadConfig)},
            {"UpdateLanguage::IsMainlandChannel", static_cast<bool>(Core::UpdateLanguage::IsMainlandChannel)},
            {"UpdateLanguage::LanguageName", static_cast<bool>(Core::UpdateLanguage::LanguageName)},
        };
        for (const auto& [name, isSet] : set) EXPECT_TRUE(isSet) << name;
        // The hooks ask this same singleton, so their answers must equal its own whatever language
        // the machine running the test has.
        auto languages = Global::Singleton::GetInstance<Localisation::LanguageManager>();
        EXPECT_EQ(hooks.getLanguage(), static_cast<int>(languages->LanguageID()));
        EXPECT_EQ(hooks.getChannelStoreName(), languages->GetChannelStoreName());

        // installWorlds leaves the mail templates unread; beforeFirstScene loads them.
        EXPECT_FALSE(layer.mailTemplates().loaded());
        // Must be set before the next step, which starts reading the particle atlases from the
        // packaged content.
        engine::Application::SetStreamingAssetsPath(std::string(src ? src : ".") + "/assets/streaming");
        layers.beforeFirstScene();
        // Finishes the bundle requests still open, so the atlases can be checked without running
        // frames.
        engine::AssetBundle::CompletePendingRequests();
        EXPECT_NE(ParticleLoader::m_atlases, nullptr) << "the shipped particle atlases";
        EXPECT_TRUE(layer.mailTemplates().loaded());
        // An absent signature turns into an empty string, which fails the comparison instead of
        // reading an empty optional.
        EXPECT_EQ(layer.mailTemplates().GetSign(3).value_or(""), "The Tessily team");
        SizedSprite coin;
        EXPECT_TRUE(layer.inlineSprites().TryGetValue("coin", coin));
    }

    // The layer's steps write to process-wide state that outlives it; what is left here would
    // reach the next test.
    UpdateController::SetTextRefresher(nullptr);
    ui::UIHooks::Reset();
    Core::UpdateLanguage::TryLoadConfig = nullptr;
    Core::UpdateLanguage::IsMainlandChannel = nullptr;
    Core::UpdateLanguage::LanguageName = nullptr;
    engine::Resources::SetRoot("");
    engine::Application::SetDataRoot("");
    // The third test expects this pointer to be null when no bundle is found, so atlases left over
    // would break it.
    ParticleLoader::m_atlases = nullptr;
    Global::Singleton::ResetForTests();
}

// The splash's next scene and the opening video's scene go through the game's
// scene manager once the layer is in: its load listeners fire, the loaded
// list follows, and leaving the video's scene lets every tracker go.
TEST(UIBootLayer, TheSplashAndTheOpeningVideoLoadAndUnloadThroughTheGamesSceneManager) {
    // Counts the releases, so the check below can tell one release from none or several.
    struct Tracker : Core::IResTracker {
        int released = 0;
        void release() override { ++released; }
    };
    engine::FrameDriver::Reset();
    Global::Singleton::ResetForTests();
    Global::EngineHook::Install();
    // Kept so that the end of the test can put back the context that was current before.
    auto* previous = Framework::Tasks::SynchronizationContext::Current();
    // Continuations posted to the main-thread context run when frames() calls RunPosted, on this
    // thread and at a known point.
    Framework::Tasks::SynchronizationContext::SetCurrent(&Framework::Tasks::MainThreadContext::Instance());
    // Registers empty scenes under the two names the test loads.
    for (const char* name : {"AppMain", "CGPlayScene"}) engine::SceneManager::RegisterScene(name, [](engine::Scene) {});
    GameBootLayers layers;
    {
        // The layer is gone after this block, yet the video hooks still work, since their lambdas
        // capture nothing and fetch the scene manager when called. The slots in layers do hold its
        // address and must not be called later.
        ui::UIBootLayer layer;
        layer.Fill(layers);
        BootContentHooks hooks;
        layers.installWorlds(hooks);
    }
    // One step is an engine frame of 1/60 second followed by the posted continuations, so 30 steps
    // make half a second.
    auto frames = [](int n) {
        for (int i = 0; i < n; ++i) {
            engine::FrameDriver::RunFrame(1.0f / 60);
            Framework::Tasks::MainThreadContext::Instance().RunPosted();
        }
    };
    // The same singleton the video hooks use, so its listeners see the loads that the splash and
    // the video start.
    auto manager = Global::Singleton::GetInstance<storyworld::SceneManager>();
    int before = 0, after = 0;
    manager->AddOnBeforeSceneLoad([&] { ++before; });
    manager->AddOnAfterSceneLoaded([&] { ++after; });

    auto* splash = engine::GameObject::Create("Splash");
    auto* video = splash->AddComponent<engine::VideoPlayer>();
    // The clip is 0.2 seconds long, so it is over well within the first 30 frames (0.5 seconds).
    video->clip = std::make_shared<engine::VideoClip>(engine::VideoClip{"splash", 0.2, 30});
    splash->AddComponent<engine::AudioSource>();
    splash->AddComponent<SplashCGPlayer>();
    frames(30);  // the video ends, the fade has begun
    // The next scene must not be loading while the fade still runs.
    EXPECT_EQ(before, 0);
    // 90 frames are 1.5 seconds: enough for the one-second fade and the load after it.
    frames(90);  // one second of fade, then the load
    // Exactly one, so a splash that asked for its scene again on a later frame would fail here.
    EXPECT_EQ(before, 1);
    EXPECT_EQ(after, 1);
    EXPECT_TRUE(manager->HasScene("AppMain"));

    auto cgScene = manager->LoadSceneAsync("CGPlayScene", false);
    frames(5);
    ASSERT_TRUE(manager->HasScene("CGPlayScene"));
    Tracker tracker;
    // Added once the video's scene is in, so that the release counted below comes from leaving
    // that scene and not from loading it.
    Core::ResReleaser::Instance().addTracker(&tracker);
    auto* canvas = engine::GameObject::Create("Canvas");
    auto* timeline = canvas->AddComponent<CGTimelineControl>();
    bool finished = false;
    // Registered before QuitPlayVideo, which is expected to call it.
    timeline->registerFinish([&] { finished = true; });
    timeline->QuitPlayVideo();
    frames(2);
    EXPECT_TRUE(finished);
    EXPECT_EQ(tracker.released, 1);
    // Asked of the game's manager and then of the engine, as the manager's own list and the
    // engine's loaded scenes must agree.
    EXPECT_FALSE(manager->HasScene("CGPlayScene"));
    EXPECT_FALSE(engine::SceneManager::GetSceneByName("CGPlayScene").IsValid());
    EXPECT_TRUE(engine::SceneManager::GetSceneByName("TempScene").IsValid());

    // Drops the tracker, a local of this test whose address the releaser was given.
    Core::ResReleaser::Instance().clearAll();
    // Replaces the layer's hooks with empty ones, so no later test loads scenes through them.
    VideoHooks::Install({});
    // Lets go of the test's own share first; otherwise the manager would live on past the
    // singleton reset.
    manager.reset();
    Global::EngineHook::Uninstall();
    Global::Singleton::ResetForTests();
    // Runs what is still posted while the main-thread context is current; the next line puts the
    // former one back.
    Framework::Tasks::MainThreadContext::Instance().RunPosted();
    Framework::Tasks::SynchronizationContext::SetCurrent(previous);
    ui::UIHooks::Reset();
    Core::UpdateLanguage::TryLoadConfig = nullptr;
    Core::UpdateLanguage::IsMainlandChannel = nullptr;
    Core::UpdateLanguage::LanguageName = nullptr;
    engine::FrameDriver::Reset();
}

// The step before the first scene starts reading the shared particle atlases
// from the packaged content, so a system with a loader enabled once they are
// in takes its atlas tile (the spark's, tile 3 of 2 by 2); without the bundle
// the reason is logged once.
TEST(UIBootLayer, BeforeTheFirstSceneTheParticleAtlasesAreReadForTheLoadersEnabledLater) {
    // Runs BeforeFirstScene twice, first with an empty data root and then with the packaged
    // content, and builds an effect on what the second run loaded.
    const char* src = std::getenv("TESSILY_SOURCE_DIR");
    engine::Resources::SetRoot(std::string(src ? src : ".") + "/assets/startup/Resources");
    const auto dir = engine::testing::ScratchDir("boot_particles");
    // Clears what an earlier run may have left, so the first block starts from an empty directory.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    engine::Application::SetDataRoot(dir.string());
    // Needed here because this test never calls InstallWorlds, which would register the effect
    // kinds.
    ui::RegisterEffectKinds();
    // Registered only when absent, as another test in the same process may have done it already.
    if (!engine::ComponentRegistry::Has("ParticleSystem")) {
        engine::ComponentRegistry::Register<engine::ParticleSystem>("ParticleSystem");
        engine::ComponentRegistry::Register<engine::ParticleSystemRenderer>("ParticleSystemRenderer");
    }
    const auto unable = [](const engine::ScopedLogCapture& log) {
        size_t n = 0;
        // The bool from the comparison adds 1 for a line that holds the message and 0 for any
        // other.
        for (const auto& line : log.Lines())
            n += line.text.find("Unable to load bundle from location : atlases/ParticleSystemAtlas") != std::string::npos;
        return n;
    };
    {
        engine::ScopedLogCapture log;
        ui::UIBootLayer layer;
        layer.BeforeFirstScene();
        engine::AssetBundle::CompletePendingRequests();
        EXPECT_EQ(ParticleLoader::m_atlases, nullptr);
        // One failed load must give one line, not one for every atlas or later use.
        EXPECT_EQ(unable(log), 1u);
    }

    // The packaged content carries the sample's spark atlas.
    engine::Application::SetStreamingAssetsPath(std::string(src ? src : ".") + "/assets/streaming");
    {
        // A fresh capture, so the failure logged in the first block does not count against the
        // checks for errors and warnings below.
        engine::ScopedLogCapture log;
        ui::UIBootLayer layer;
        layer.BeforeFirstScene();
        engine::AssetBundle::CompletePendingRequests();
        // Stops here if the atlases are missing, since the effect built below takes its material
        // and tile from them.
        ASSERT_NE(ParticleLoader::m_atlases, nullptr);
        EXPECT_EQ(log.Count(engine::LogType::Error), 0u) << "the shipped atlases read cleanly";
        EXPECT_EQ(log.Count(engine::LogType::Warning), 0u);
        nlohmann::json tree = nlohmann::json::parse(R"({"name": "fx", "components": ["ParticleSystem", "ParticleSystemRenderer", "ParticleLoader"],
          "fields": {"ParticleLoader": {"m_textureName": "spark", "m_shaderName": "Particles/Additive"}}})");
        // The tree is checked, and its fields after it, before anything is built; a misspelt field
        // then shows in errors rather than as a wrong tile later.
        engine::CheckObjectTree(tree);
        std::vector<std::string> errors;
        engine::CheckTreeFields(tree, nullptr, errors);
        EXPECT_TRUE(errors.empty());
        engine::GameObject* fx = engine::BuildObjectTree(tree, nullptr);
        auto* renderer = fx->GetComponent<engine::ParticleSystemRenderer>();
        ASSERT_NE(renderer->sharedMaterial(), nullptr);
        // The loader picks the material by its shader name: "Particles/Additive" leads to the
        // atlas's additive material.
        EXPECT_EQ(renderer->sharedMaterial()->name, "ParticleAtlas_Additive");
        // Tile 3 on a sheet of 2 by 2 starts at 3 / 4 = 0.75 of the sheet's run, counting tiles
        // from 0.
        EXPECT_FLOAT_EQ(fx->GetComponent<engine::ParticleSystem>()->textureSheetAnimation.frameOverTime.constant, 0.75f);
        // Destroyed while the atlases are still in place; the pointer to them is cleared after the
        // block.
        engine::Object::DestroyImmediate(fx);
    }

    ParticleLoader::m_atlases = nullptr;
    TextProQuad::SharedSprites = nullptr;
    UpdateController::SetTextRefresher(nullptr);
    ui::UIHooks::Reset();
    // Points the engine away from the scratch directory before that is deleted.
    engine::Application::SetDataRoot("");
    engine::Resources::SetRoot("");
    std::filesystem::remove_all(dir);
    Global::Singleton::ResetForTests();
}

}  // namespace ui_boot_layer_test
}  // namespace
