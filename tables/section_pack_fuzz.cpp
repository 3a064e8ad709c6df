// A section pack from arbitrary bytes through the section loader: every
// section of the pack copied out, its record verified as its type, and its
// durations, asset list and placements read. No crash, no leak.
// Seeds reach: PackOpened

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/log_console.h"
#include "tables/section_packs.h"
#include "tables/table_accessor.h"
#include "tables/table_test_support.h"

namespace {

volatile size_t g_sink;

// Reached only when the bytes verify as a pack.
[[gnu::noinline]] void PackOpened() { g_sink = g_sink + 1; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool quiet = (engine::LogConsole::SetEcho(false), true);
    (void)quiet;
    const std::vector<uint8_t> bytes(data, data + size);
    auto loader = std::make_shared<tables::testing::KeyedTableLoader>();
    loader->Put(std::string(tables::SectionPacks::kPackFolder) + "AreaSection_01_02_S.bytes", bytes);
    tables::SectionPacks packs(loader);
    if (!tables::VerifyTableRoot<SectionCfg::SectionInfoPack>(bytes.data(), bytes.size())) {
        g_sink = g_sink + (packs.GetSection("10102000000000_section.bytes") != nullptr);
        return 0;
    }
    PackOpened();
    const auto* pack = flatbuffers::GetRoot<SectionCfg::SectionInfoPack>(bytes.data());
    for (uint32_t i = 0; i < tables::Length(pack->Names()) && i < 64; ++i) {
        // Keys are used as named; only keys of this pack's area reach it.
        std::string key = pack->Names()->Get(i)->str();
        const tables::SectionData* s = packs.GetSection(key);
        if (s == nullptr) continue;
        if (auto d = s->ReportedDuration()) g_sink = g_sink + static_cast<size_t>(*d > 0);
        const auto list = s->AssetList();
        g_sink = g_sink + list.size();
        const auto* placements = s->info->PrefabInfos();
        for (uint32_t k = 0; k < tables::Length(placements) && k < 64; ++k) {
            const auto* p = placements->Get(k);
            if (auto asset = s->PlacementAsset(p)) g_sink = g_sink + asset->size();
            g_sink = g_sink + static_cast<size_t>(tables::Float3Tool::ToScale(p->Scale()).x != 0);
        }
        if (auto path = s->SectionPrefabPath()) g_sink = g_sink + path->size();
    }
    return 0;
}
