#pragma once
// What the story world adds to the game's boot (`GameBootLayers`), with the
// interface kit's part below it: the story world's entry installed before
// the screens' Lua surface and languages, and the off-screen animation
// dump's visibility question before the first scene.

#include "story/entry/story_world_entry.h"
#include "ui/boot/ui_boot_layer.h"

struct BootContentHooks;
struct GameBootLayers;

namespace story {

class StoryBootLayer {
public:
    explicit StoryBootLayer(StoryWorldEntry::Options options);
    StoryBootLayer(const StoryBootLayer&) = delete;
    StoryBootLayer& operator=(const StoryBootLayer&) = delete;

    // Points the boot's `installWorlds` and `beforeFirstScene` at the two
    // steps below; this object must outlive the boot's start.
    void Fill(GameBootLayers& layers);
    // StoryWorldEntry::Install with the options given, then the interface kit's.
    void InstallWorlds(BootContentHooks& hooks);
    // The visibility question the UI camera answers, then the interface kit's.
    void BeforeFirstScene();

    const ui::UIBootLayer& uiLayer() const { return ui_; }

private:
    StoryWorldEntry::Options options_;
    ui::UIBootLayer ui_;
};

}  // namespace story
