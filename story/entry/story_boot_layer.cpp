#include "story/entry/story_boot_layer.h"

#include <utility>

#include "content/loading/bundle_asset_loader.h"
#include "runtime/core/singleton.h"
#include "startup/boot/game_boot.h"
#include "story/tasks/task_manager.h"
#include "story/npc/ui_visible_check.h"

namespace story {

StoryBootLayer::StoryBootLayer(StoryWorldEntry::Options options) : options_(std::move(options)) {}

void StoryBootLayer::Fill(GameBootLayers& layers) {
    layers.installWorlds = [this](BootContentHooks& hooks) { InstallWorlds(hooks); };
    layers.beforeFirstScene = [this] { BeforeFirstScene(); };
}

void StoryBootLayer::InstallWorlds(BootContentHooks& hooks) {
    // The story world as the game builds it: its hooks, kinds and Lua classes.
    StoryWorldEntry::Install(options_);
    // The on-demand download's report names the player's main task (while the task line runs).
    using AssetBundleMgr::BundleAssetLoader;
    BundleAssetLoader::passiveDownloadContext = [before = BundleAssetLoader::passiveDownloadContext] {
        BundleAssetLoader::PassiveDownloadContext context = before ? before() : BundleAssetLoader::PassiveDownloadContext{};
        if (Global::Singleton::IsCreateInstance<TaskManager>())
            context.taskId = Global::Singleton::GetInstance<TaskManager>()->GetCurrentMainTaskId();
        return context;
    };
    ui_.InstallWorlds(hooks);
}

void StoryBootLayer::BeforeFirstScene() {
    // The off-screen animation dump asks the UI camera's view.
    UIVisibleCheck::InstallForSceneAnimationCheck();
    ui_.BeforeFirstScene();
}

}  // namespace story
