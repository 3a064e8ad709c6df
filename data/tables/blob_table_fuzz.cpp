// Table binding: the first byte picks the root type (a home table or the
// worlds table), the rest are the table's bytes as the asset loader would
// hand them over. Whatever the bytes, binding
// either fails cleanly or gives a table every field of which can be read, and
// no native memory is left behind.
// Seeds reach: TableAccepted WorldsAccepted

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "data/blob/home_data_blob.h"
#include "data/tables/world_config_table_generated.h"
#include "data/tables/flatbuffer_obj_manager.h"
#include "engine/log_console.h"
#include "engine/native_memory.h"

namespace {

using namespace HomeDataBlob;

// Serves the fuzz bytes under whatever name is asked for and reports each name as downloaded.
class MemoryLoader : public config::ITableAssetLoader {
public:
    explicit MemoryLoader(std::vector<uint8_t> b) : bytes(std::move(b)) {}
    std::optional<std::vector<uint8_t>> LoadTextAssetsSync(const std::string&) override { return bytes; }
    bool IsDownloaded(const std::string&) override { return true; }
    std::vector<uint8_t> bytes;
};

// Volatile, so the compiler must keep each store and with it the field reads that produce the
// value.
volatile float g_sink;

// Reached only with a table that bound, and with a worlds table that bound
// (the seeds' reach check).
[[gnu::noinline]] void TableAccepted() { g_sink = 2.f; }
[[gnu::noinline]] void WorldsAccepted() { g_sink = 1.f; }

void Touch(const flatbuffers::Vector<const Float2*>* v) {
    if (!v) return;
    for (const Float2* p : *v) g_sink = p->X() + p->Y();
    // Runs the point-in-polygon test on whatever points the input holds, including an empty
    // vector.
    g_sink = PolyContains(v, 0.5f, 0.5f) ? 1.f : 0.f;
}
void Touch(const flatbuffers::Vector<int32_t>* v) {
    if (!v) return;
    for (int32_t x : *v) g_sink = static_cast<float>(x);
}

// Each Walk reads the fields of one root type, testing optional ones for null first, then builds
// the lookup index where the type has one.
void Walk(const HomeDataCoverListBlob* t) {
    if (!t->CoverList()) return;
    for (const HomeDataCoverBlob* c : *t->CoverList()) {
        // Widening the first term makes the whole sum 64-bit, so ids such as 2147483647 plus 1
        // don't overflow a signed int.
        g_sink = static_cast<float>(int64_t{c->CoverID()} + c->SortingOrder() + c->SortingLayerID());
        if (c->Position()) g_sink = c->Position()->Z();
        if (c->Size()) g_sink = c->Size()->Y();
        if (c->PolyArray() && c->PolyArray()->Polys())
            for (const PolyBlob* p : *c->PolyArray()->Polys()) Touch(p->PolyUV());
    }
    (void)BuildCoverIndex(t);
}
void Walk(const HomeNpcToNavTypeDataBlob* t) {
    if (!t->NpcToNavTypeDatas()) return;
    for (const NpcToNavTypeData* d : *t->NpcToNavTypeDatas()) {
        g_sink = static_cast<float>(d->NpcID());
        Touch(d->NavTypes());
    }
    (void)BuildNpcIndex(t);
}
void Walk(const HomeNavTypeToRegionDataBlob* t) {
    if (!t->NavTypeToRegionData()) return;
    for (const HomeNavTypeToRegionData* d : *t->NavTypeToRegionData()) {
        g_sink = static_cast<float>(d->NavType());
        Touch(d->WalkingRegionIds());
        Touch(d->LimitLinkPointIds());
    }
    (void)BuildNavTypeIndex(t);
}
void Walk(const mapBlob* t) {
    if (t->PolyUV()) Touch(t->PolyUV()->PolyUV());
}
void Walk(const WorldTables::WorldConfigTable* t) {
    if (!t->Data()) return;
    for (const WorldTables::WorldConfig* w : *t->Data()) {
        size_t length = 0;
        for (const flatbuffers::String* s : {w->AreaLocation(), w->NavLinkPoint(), w->NpcToNavType(), w->NavTypeToRegion()})
            if (s) length += s->str().size();
        g_sink = static_cast<float>(w->WorldID()) + static_cast<float>(length);
    }
    // A table without a data vector has returned above, so this mark needs the vector to be
    // present, though it may be empty.
    WorldsAccepted();
}

// Takes one table through its whole life in a fresh manager: load, walk, fetch again, range-tested
// reads, release. A broken expectation traps, which the fuzzer reports as a crash.
template <class T>
void Run(const std::vector<uint8_t>& bytes) {
    config::FlatbufferObjManager mgr;
    mgr.SetAssetLoader(std::make_shared<MemoryLoader>(bytes));
    auto first = mgr.GetTable<T>("Fuzz/Table.bin", true);
    if (!first) {
        // A refused table must not stay behind in the cache.
        if (mgr.CachedCount() != 0) __builtin_trap();
        return;
    }
    Walk(first->table);
    TableAccepted();
    auto second = mgr.GetTable<T>("Fuzz/Table.bin", true);
    // The second request must share the cached holder and raise its count from 1 to 2, not load
    // another copy.
    if (second != first || first->RefCount != 2) __builtin_trap();
    // Range-tested reads never leave the block.
    config::ByteNativeReadBuffer* buf = first->buffer();
    // The loop bound keeps each GetInt inside the input: with 10 bytes i takes 0 and 4, as 8 + 4
    // is past the end. The cap of 64 limits it to 16 reads.
    for (size_t i = 0; i + 4 <= bytes.size() && i < 64; i += 4) {
        int32_t off = buf->GetInt(static_cast<int32_t>(i));
        // The offset comes straight from the input and may be negative or huge, so out_of_range is
        // an accepted outcome here, while one from GetInt above would escape and end the run.
        try {
            g_sink = static_cast<float>(buf->GetShort(off));
            g_sink = static_cast<float>(buf->ToArray<uint8_t>(off, 8)->size());
        } catch (const std::out_of_range&) {
        }
    }
    // The first call only lowers the count from 2 to 1; the second must free the table and take it
    // out of the cache.
    second->Dispose();
    first->Dispose();
    if (mgr.CachedCount() != 0 || first->isVaild()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A static initialiser runs once per process, so log echo is switched off before the first
    // input only.
    static bool quiet = [] {
        engine::LogConsole::SetEcho(false);
        return true;
    }();
    (void)quiet;
    if (size < 1) return 0;
    // Compared with the count at the end, not with zero, since blocks made before this input may
    // still be live.
    int64_t live = engine::NativeMemory::GetStats().liveBlocks;
    std::vector<uint8_t> bytes(data + 1, data + size);
    // The remainder picks the root type: a first byte of 7 gives 2, the nav type to region table,
    // and a remainder of 4 falls to the worlds table.
    switch (data[0] % 5) {
        case 0: Run<HomeDataCoverListBlob>(bytes); break;
        case 1: Run<HomeNpcToNavTypeDataBlob>(bytes); break;
        case 2: Run<HomeNavTypeToRegionDataBlob>(bytes); break;
        case 3: Run<mapBlob>(bytes); break;
        default: Run<WorldTables::WorldConfigTable>(bytes); break;
    }
    if (engine::NativeMemory::GetStats().liveBlocks != live) __builtin_trap();
    return 0;
}
