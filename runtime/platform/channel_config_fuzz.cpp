// The channel file of the packaged content: any text gives a configuration
// or std::invalid_argument, never another exception or a crash.
// Seeds reach: Util::ParseChannelConfig ChannelAccepted

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "runtime/platform/util.h"

namespace {
volatile size_t g_sink;
[[gnu::noinline]] void ChannelAccepted(const Core::Util::ChannelConfig& c) {
    g_sink = c.channelName.size() + c.sdkList.size() + c.versionName.size() + c.appID.size();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    try {
        ChannelAccepted(Core::Util::ParseChannelConfig(text));
    } catch (const std::invalid_argument&) {
    }
    return 0;
}
