// The in-level guide files as they come with downloaded content: whatever the
// bytes, the catalog and guide readers either refuse them or give a table
// every row and field of which can be read into guide steps.
// Seeds reach: GuideAccepted CatalogAccepted

#include <cstddef>
#include <cstdint>
#include <vector>

#include "match3/guide/level/level_guide_config.h"
#include "match3/guide/level/level_guide_file.h"

namespace {

volatile size_t g_sink;

[[gnu::noinline]] void GuideAccepted() { g_sink = g_sink + 1; }
[[gnu::noinline]] void CatalogAccepted() { g_sink = g_sink + 2; }

size_t Len(const Core::GuideText& t) { return t ? t->size() : 0; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);
    if (const auto* guide = Core::LevelGuideFile::Guide(bytes)) {
        if (guide->Data() != nullptr) {
            for (const LevelGuideData::LevelGuide* row : *guide->Data()) {
                if (row == nullptr) continue;
                const Core::LevelGuideConfig c = Core::LevelGuideConfig::FromRow(*row);
                g_sink = Len(c.highlights) + Len(c.moves) + Len(c.text_position) + Len(c.data) + Len(c.trigger) +
                         Len(c.endTrigger) + Len(c.startEvent) + Len(c.endEvent) + static_cast<uint32_t>(c.guideId) +
                         static_cast<uint32_t>(c.triggerType) + static_cast<uint32_t>(c.showProgressBtn);
            }
            GuideAccepted();
        }
    }
    if (const auto* catalog = Core::LevelGuideFile::Catalog(bytes)) {
        if (catalog->Data() != nullptr) {
            for (const LevelGuideData::LevelGuideCatalog* row : *catalog->Data()) {
                if (row == nullptr) continue;
                g_sink = static_cast<size_t>(static_cast<uint32_t>(row->Id())) + static_cast<uint32_t>(row->GuideId()) +
                         static_cast<uint32_t>(row->Type()) + (row->Data() != nullptr ? row->Data()->size() : 0);
            }
            CatalogAccepted();
        }
    }
    return 0;
}
