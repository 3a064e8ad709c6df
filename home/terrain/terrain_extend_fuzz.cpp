// The terrain and wall readers over arbitrary bytes: the first byte picks
// terrain extend data, wall extend data or a configured area file. Whatever
// the bytes, a reader refuses them or reads them within bounds, and what it
// took writes back to bytes it reads again the same way.
// Seeds reach: ReaderAccepted

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/log_console.h"
#include "home/format/area_file.h"
#include "home/terrain/persistent_terrain_extend_data.h"
#include "home/terrain/persistent_wall_extend_data.h"

namespace {

volatile int64_t g_sink;

[[gnu::noinline]] void ReaderAccepted() { g_sink = g_sink + 1; }

template <class T>
void RoundTrip(const std::vector<uint8_t>& bytes) {
    T data;
    if (!data.Convert(bytes, engine::Allocator::Temp)) return;
    ReaderAccepted();
    const std::vector<uint8_t> once = data.ToBytes();
    T again;
    if (!again.Convert(once, engine::Allocator::Temp) || again.ToBytes() != once) __builtin_trap();
}

void Area(const std::vector<uint8_t>& bytes) {
    auto file = home::AreaFile::Open(bytes, 0);
    if (!file) return;
    ReaderAccepted();
    for (uint32_t i = 0; i < 4; ++i)
        if (auto t = file->TerrainBlock(i)) {
            if (const auto* cells = (*t)->SurfaceData())
                g_sink = static_cast<int64_t>(cells->Data() ? cells->Data()->size() : 0);
            if (const auto* roads = (*t)->RoadData())
                for (const auto* r : *roads) g_sink = r != nullptr ? r->RoadID() : 0;
        }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = [] {
        engine::LogConsole::SetEcho(false);
        return true;
    }();
    (void)quiet;
    if (size < 1) return 0;
    const std::vector<uint8_t> bytes(data + 1, data + size);
    switch (data[0] % 3) {
        case 0: RoundTrip<home::PersistentTerrainExtendData>(bytes); break;
        case 1: RoundTrip<home::PersistentWallExtendData>(bytes); break;
        default: Area(bytes); break;
    }
    return 0;
}
