// Every keyed table reader over arbitrary bytes: the first byte picks the
// reader, the rest are the file its tables are served as. Whatever the bytes,
// a reader either counts the file as missing or builds its index, and every
// lookup stays inside the table; no native memory is left behind.
// Seeds reach: ReaderAccepted

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/log_console.h"
#include "engine/native_memory.h"
#include "tables/character_tables.h"
#include "tables/locked_zone_links.h"
#include "tables/fly_path_names.h"
#include "tables/function_unlock.h"
#include "tables/sound_tables.h"
#include "tables/table_test_support.h"
#include "tables/world_tables.h"

namespace {

using Manager = config::FlatbufferObjManager;

volatile int64_t g_sink;

// Reached only when a reader took the bytes as a table.
[[gnu::noinline]] void ReaderAccepted() { g_sink = g_sink + 1; }

void Accept(bool ok) {
    if (ok) ReaderAccepted();
}

void Run(int which, Manager& m) {
    const int32_t ids[] = {0, 1, 2, 3, 5, 10, 17, 100, -1, 10101};
    switch (which) {
        case 0: {
            tables::SoundEffectMap map(m);
            Accept(map.ParseAudioConfig());
            for (int32_t id : ids) g_sink = map.getAudioId(id);
            break;
        }
        case 1: {
            tables::AudioConfigMap map(m);
            Accept(map.InitAudioConfig());
            for (int32_t id : ids)
                if (auto* row = map.Find(id)) g_sink = tables::AudioConfigMap::IsBaseSound(*row);
            break;
        }
        case 2: {
            tables::HandObjectIndex index(m);
            Accept(index.InitHandObjectIdMap());
            for (int32_t id : ids) {
                if (auto name = index.PropAsset(id)) g_sink = static_cast<int64_t>(name->size());
                if (auto* row = index.GetHandObject(id)) g_sink = tables::HandObjectIndex::Bone(*row).has_value();
            }
            break;
        }
        case 3: {
            tables::FurnitureTypeData data(m);
            data.GetFurTypeBin();
            Accept(!data.Types().empty());
            break;
        }
        case 4: {
            tables::FunctionUnlockManager unlock(m);
            unlock.SetLevelProvider([] { return 6; });
            unlock.SetTaskCompleted([](int32_t t) { return t % 2 == 0; });
            unlock.LoadConfig(tables::FunctionUnlockData::kTableName);
            Accept(unlock.Data().Loaded());
            for (const char* name : {"Team", "Mail", "", "Gift"}) {
                g_sink = unlock.CheckFunctionUnlock(name) + unlock.GetUnlockLevel(name);
                if (auto item = unlock.Data().Item(name)) g_sink = item->levelsElement(1);
            }
            break;
        }
        case 5: {
            auto keys = tables::FlyPathNames::Keys(m);
            Accept(!keys.empty());
            break;
        }
        // The five keyed farm files are indexed by home/tables; here the
        // loader's own check of them runs.
        case 6: Accept(static_cast<bool>(tables::KeptTable<Farm::FMBuildTable>::Open(m, "Farm/FMBuild.bytes"))); break;
        case 7:
            Accept(static_cast<bool>(tables::KeptTable<Farm::FMBuildRestrictionAttributesTable>::Open(
                m, "Farm/FMBuildRestrictionAttributes.bytes")));
            break;
        case 8:
            Accept(static_cast<bool>(tables::KeptTable<Farm::FoundationIconTable>::Open(m, "Farm/FoundationIcon.bytes")));
            break;
        case 9:
            Accept(static_cast<bool>(tables::KeptTable<Farm::IsoObjectSizeInfoTable>::Open(m, "Farm/IsoObjectSizeInfo.bytes")));
            break;
        case 10:
            Accept(static_cast<bool>(tables::KeptTable<Farm::WallpaperStyleTable>::Open(m, "Farm/WallpaperStyle.bytes")));
            break;
        case 11: {
            // The same bytes serve all three zone tables.
            tables::LockedZoneLinks links(m);
            Accept(links.Init());
            for (int32_t id : ids) {
                if (auto* n = links.Neighbours(id)) g_sink = static_cast<int64_t>(n->size());
                g_sink = links.IsVersionLimited(id);
            }
            break;
        }
        case 12: {
            tables::CameraMapTable camera(m);
            Accept(camera.Load(g_sink % 2 == 0));
            for (int32_t id : ids)
                if (auto s = camera.Get(id)) {
                    // Table floats are arbitrary here: only a value an int64 holds is converted.
                    const float v = s->PosY + s->DefaultSize;
                    g_sink = std::isfinite(v) && std::fabs(v) < 9.0e18f ? static_cast<int64_t>(v) : 0;
                }
            break;
        }
        default: {
            tables::AreaConfigIndex areas(m);
            Accept(areas.Load("Area/World1", 1, g_sink % 3 == 0 ? std::optional<int32_t>(1) : std::nullopt));
            for (const tables::AreaTables& a : areas.Areas()) g_sink = static_cast<int64_t>(a.bgm.size() + a.furnitureTables.size());
            break;
        }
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
    int64_t live = engine::NativeMemory::GetStats().liveBlocks;
    {
        const std::vector<uint8_t> bytes(data + 1, data + size);
        Manager m;
        m.SetAssetLoader(std::make_shared<tables::testing::MemoryTableLoader>(&bytes));
        Run(data[0] % 14, m);
    }
    if (engine::NativeMemory::GetStats().liveBlocks != live) __builtin_trap();
    return 0;
}
