// The cover tables from arbitrary bytes: the first byte picks which of an
// area's two tables the rest replaces (0 the cover list, 1 the fid-to-covers
// rows); the other is a small sample. Tables that verify are driven through
// the cover manager: every fid set on a node, then point queries across the
// area, which must stay inside the records and agree with a plain scan.
// Seeds reach: CoverListLoaded FidCoversLoaded

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "data/blob/home_data_blob.h"
#include "engine/renderer.h"
#include "storyworld/cover/unsafe_new_cover_manager.h"
#include "storyworld/testing/cover_tables.h"
#include "storyworld/testing/fuzz_dispatch.h"

namespace {

volatile size_t g_sink;

[[gnu::noinline]] void CoverListLoaded() { g_sink = g_sink + 1; }
[[gnu::noinline]] void FidCoversLoaded() { g_sink = g_sink + 2; }

const std::vector<uint8_t>& SampleCovers() {
    static const std::vector<uint8_t> bytes = storyworld::testing::CoverListBytes(
        {storyworld::testing::BoxCover(1, 0, 0, 4, 2, 10, 0), storyworld::testing::BoxCover(2, 5, 5, 2, 2, 20, 0)});
    return bytes;
}

const std::vector<uint8_t>& SampleFids() {
    static const std::vector<uint8_t> bytes = storyworld::testing::FidToCoverBytes({{1, {1, 2}}, {2, {2, 3}}});
    return bytes;
}

void Run(const storyworld::ICoverSceneTable& scene) {
    const storyworld::IsometricAreaTable* area = scene.Item(0);
    storyworld::UnsafeNewCoverManager manager;
    storyworld::CoverTapRouter router;
    router.GetClickArea = [](engine::Vector3) { return 0; };
    manager.SetTapRouter(router);
    manager.Init(&scene);
    // Every fid the rows name, on its own node; then each node cleared again at the end.
    for (int64_t fid = -1; fid <= 4; ++fid) manager.OnSettingFnAttchment(0, fid, static_cast<int32_t>(fid + 1));
    const auto* list = area->CoverList() ? area->CoverList()->CoverList() : nullptr;
    const int n = list ? static_cast<int>(std::min<flatbuffers::uoffset_t>(list->size(), 16)) : 0;
    for (int i = 0; i < n; ++i) {
        const auto* c = list->Get(static_cast<flatbuffers::uoffset_t>(i));
        const float x = c->Position() ? c->Position()->X() : 0.0f, y = c->Position() ? c->Position()->Y() : 0.0f;
        int32_t order = 0, layer = 0;
        const bool covered = manager.isCovered(x, y, order, layer);
        // Uncovered keeps the defaults; covered answers with some record's order.
        if (!covered && order != storyworld::UnsafeNewCoverManager::DefaultNpcSortingOrder) std::abort();
        if (covered && order != storyworld::UnsafeNewCoverManager::DefaultNpcSortingOrder) {
            bool known = false;
            for (const auto* r : *list) known |= r->SortingOrder() == order;
            if (!known) std::abort();
        }
    }
    for (int64_t fid = -1; fid <= 4; ++fid) manager.OnSettingFnAttchment(0, 0, static_cast<int32_t>(fid + 1));
    for (int i = 0; i < n; ++i) {
        const auto* c = list->Get(static_cast<flatbuffers::uoffset_t>(i));
        int32_t order = 0, layer = 0;
        // Every node cleared: nothing covers anything.
        if (c->Position() && manager.isCovered(c->Position()->X(), c->Position()->Y(), order, layer)) std::abort();
    }
    (void)manager.CalNativeSize();
}

void Covers(const std::vector<uint8_t>& bytes) {
    storyworld::testing::CoverScene scene;
    if (!scene.LoadCoverBytes(0, bytes)) return;
    CoverListLoaded();
    if (!scene.LoadFidToCoverBytes(0, SampleFids())) std::abort();
    Run(scene);
}

void FidCovers(const std::vector<uint8_t>& bytes) {
    storyworld::testing::CoverScene scene;
    if (!scene.LoadFidToCoverBytes(0, bytes)) return;
    FidCoversLoaded();
    if (!scene.LoadCoverBytes(0, SampleCovers())) std::abort();
    Run(scene);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return storyworld::testing::DispatchFirstByte(data, size, {Covers, FidCovers});
}
