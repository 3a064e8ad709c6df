#include "story/entry/story_boot_layer.h"

#include <utility>

#include "startup/boot/game_boot.h"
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
    ui_.InstallWorlds(hooks);
}

void StoryBootLayer::BeforeFirstScene() {
    // The off-screen animation dump asks the UI camera's view.
    UIVisibleCheck::InstallForSceneAnimationCheck();
    ui_.BeforeFirstScene();
}

}  // namespace story
