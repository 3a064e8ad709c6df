// View clip files arrive with downloaded content: any bytes give either a
// verified configuration or an empty one, and reading every cache is safe.
// Seeds reach: ViewConfigAccepted

#include <cstddef>
#include <cstdint>
#include <vector>

#include "match3/config/view_config_table_cache.h"

namespace {
volatile size_t g_accepted;

// Reached only with a verified configuration that has clip groups.
[[gnu::noinline]] void ViewConfigAccepted(int32_t groups) { g_accepted = static_cast<size_t>(groups); }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Core::ViewConfigTableCache config(std::vector<uint8_t>(data, data + size));
    for (int32_t k = 0; k < config.KeysLength(); ++k) (void)config.Keys(k).GetSubKeysArray().size();
    for (int32_t g = 0; g < config.GroupsLength(); ++g) {
        const Core::ActionGroupTableCache& group = config.Groups(g);
        for (int32_t t = 0; t < group.TracksLength(); ++t) {
            const Core::ActionTrackTableCache& track = group.Tracks(t);
            for (int32_t c = 0; c < track.ClipsLength(); ++c) {
                const Core::ActionClipTableCache& clip = track.Clips(c);
                for (int32_t i = 0; i < clip.NodesLength(); ++i) (void)clip.Nodes(i).size();
                for (int32_t i = 0; i < clip.ParamLength(); ++i) (void)clip.Param(i).size();
                (void)clip.OffsetZ();
            }
        }
    }
    for (int32_t i = 0; i < config.CustomKeysLength(); ++i) (void)config.CustomKeys(i).size();
    for (int32_t i = 0; i < config.CustomValuesLength(); ++i) (void)config.CustomValues(i);
    if (config.valid() && config.GroupsLength() > 0) ViewConfigAccepted(config.GroupsLength());
    return 0;
}
