#include "tools/host_boot.h"

#include <utility>

#include "runtime/logging/zb_debug.h"
#include "story/entry/story_boot_layer.h"
#include "tools/sample_screen.h"

namespace host {

HostBoot::HostBoot() = default;

HostBoot::~HostBoot() = default;

bool HostBoot::Start(const BootOptions& options, std::string& error) {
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
