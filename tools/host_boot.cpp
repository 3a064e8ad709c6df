#include "tools/host_boot.h"

#include <utility>

#include "runtime/logging/zb_debug.h"
#include "story/entry/story_boot_layer.h"
#include "storyworld/loading/task_auto_slicing.h"
#include "tools/sample_screen.h"

namespace host {

HostBoot::HostBoot() = default;

HostBoot::~HostBoot() = default;

bool HostBoot::Start(const BootOptions& options, std::string& error) {
    // The hosts' frames run on a virtual clock: the loaders' per-frame slices
    // are measured on it too, as in tessily_story.
    storyworld::TaskAutoSlicing::MeasureOnEngineTime();
    story::StoryWorldEntry::Options storyOptions;
    storyOptions.startDownload = [] {
        ZBDebug::Log("host", "story task download: the host's content is already in place");
    };
    layers_ = std::make_unique<story::StoryBootLayer>(std::move(storyOptions));
    GameBootLayers layers;
    layers_->Fill(layers);
    layers.registerKinds = [] { SampleScreen::RegisterKinds(); };
    return boot_.Start(options, layers, error);
}

}  // namespace host
