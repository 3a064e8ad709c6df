// The click asset reader over arbitrary bytes: it refuses them or reads
// outlines within its limits, and what it read writes back to a file it
// reads again the same way.
// Seeds reach: ReaderAccepted

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "engine/log_console.h"
#include "home/click/click_asset_file.h"
#include "home/click/polygon_collision_toolkit.h"

namespace {

volatile int64_t g_sink;

[[gnu::noinline]] void ReaderAccepted() { g_sink = g_sink + 1; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::LogConsole::SetEcho(false);
    const auto asset = home::ClickAssetFile::Read(std::span<const uint8_t>(data, size));
    if (!asset) return 0;
    ReaderAccepted();
    if (asset->clickData.size() > home::ClickAssetFile::kMaxOutlines) __builtin_trap();
    size_t points = 0;
    for (const auto& d : asset->clickData) points += d.points.size();
    if (points > home::ClickAssetFile::kMaxPoints) __builtin_trap();
    // The hit test stays within the outlines whatever they hold.
    g_sink = home::PolygonCollisionToolkit::InOrOutPolygon(&*asset, {0, 0}, {0.5f, 0.5f}, size % 2 == 0);
    const std::string once = home::ClickAssetFile::Write(*asset);
    const auto again = home::ClickAssetFile::Read({reinterpret_cast<const uint8_t*>(once.data()), once.size()});
    if (!again || home::ClickAssetFile::Write(*again) != once) __builtin_trap();
    return 0;
}
