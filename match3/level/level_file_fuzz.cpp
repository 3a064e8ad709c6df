// libFuzzer target: arbitrary bytes as a level file. Reading must end in a
// record or a load error, never a crash, a hang or a runaway allocation.
// Seeds reach: LevelAccepted
#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/log_console.h"
#include "match3/level/level_data.h"

namespace {
volatile size_t g_accepted;

// Reached only with a file that read into a record (the seeds' reach check).
[[gnu::noinline]] void LevelAccepted(const LevelData& d) { g_accepted = static_cast<size_t>(d.produce.size() + d.itemDataDic.size()); }
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    engine::LogConsole::SetEcho(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::span<const uint8_t> bytes(data, size);
    LevelDataLoadResult result = LevelData::TryLoad(bytes, "fuzz");
    if (result) {
        LevelData& d = *result.levelData;
        LevelAccepted(d);
        // Walk what later code walks.
        for (int r = -1; r <= 12; ++r) {
            for (int c = -1; c <= 13; ++c) {
                (void)d.getMapDataId(r, c);
                (void)d.getItemDataId(r, c);
                (void)d.hasCurtain(r, c);
                (void)d.hasReel(r, c);
                (void)d.getCurtainData(r, c);
                (void)d.getRandEffectData(r, c);
            }
        }
        d.Reset();
    }
    return 0;
}
