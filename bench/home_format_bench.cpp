// The home block format: reading stored block bytes into a record and writing
// a record back, for blocks of 0, 16, 64 and 255 objects, against the
// generated verifier plus a plain walk of the same buffer (the floor any
// checked reader pays).

#include <benchmark/benchmark.h>

#include <vector>

#include "home/format/home_buffer.h"
#include "home/format/home_formats_generated.h"
#include "home/format/persistent_data.h"

namespace {

// Lays the objects out in rows of 16, four cells apart both ways. Each rectangle reaches only 3 by
// 2 past its corner, so none overlap. Object 17 gets x = 4, y = 4 and the rectangle {4, 4, 7, 6}.
// The leading id is nonzero for every fourth object (0, 4, 8 and so on) and zero for the rest, so
// a block mixes both kinds.
std::vector<home::InstanceObjData> Objects(int64_t n) {
    std::vector<home::InstanceObjData> objects;
    for (int64_t i = 0; i < n; ++i) {
        const auto x = static_cast<int32_t>(i % 16) * 4, y = static_cast<int32_t>(i / 16) * 4;
        objects.push_back({{i % 4 == 0 ? 100100001000000ull + static_cast<uint64_t>(i) : 0,
                            110010000500000121ull + static_cast<uint64_t>(i) * 1000, {x, y, x + 3, y + 2}},
                           0,
                           {}});
    }
    return objects;
}

// Builds the input of both reading benchmarks through the same SetObjects and ToBytes calls that
// BM_BlockWrite uses, so they read what the format's own writer produces.
std::vector<uint8_t> Block(int64_t n) {
    home::PersistentData d;
    d.Init(1, home::ObjectBlockType::Build, 100000000100100000ull, 7);
    const auto objects = Objects(n);
    d.SetObjects(objects, engine::Allocator::Temp);
    return *d.ToBytes();
}

void BM_BlockRead(benchmark::State& state) {
    const std::vector<uint8_t> bytes = Block(state.range(0));
    for (auto _ : state) {
        // A new record per pass keeps one read from building on the last; its construction and
        // destruction are therefore part of the measured time.
        home::PersistentData d;
        bool ok = d.Convert(bytes, engine::Allocator::Temp, 1);
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(d.ObjectLength());
    }
    // With the argument 0 the item count is 0, so for the empty block only the time per iteration
    // says anything.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BlockRead)->Arg(0)->Arg(16)->Arg(64)->Arg(255);

// The generated verifier and a walk that reads every field the reader reads.
void BM_VerifyAndWalk(benchmark::State& state) {
    const std::vector<uint8_t> bytes = Block(state.range(0));
    for (auto _ : state) {
        bool ok = home::VerifyHomeBuffer<IsometricEngine::PersistentBlockData>(bytes);
        const auto* root = flatbuffers::GetRoot<IsometricEngine::PersistentBlockData>(bytes.data());
        // The sum may wrap, which is well defined for unsigned values; it exists only to keep the
        // field reads from being optimized away.
        uint64_t sum = root->BlockId() + root->Version();
        // FlatBuffers returns null for a vector the buffer does not hold, hence the test before
        // each walk.
        if (const auto* objects = root->ObjectDatas())
            for (const auto* o : *objects) sum += o->ObjectId() + o->GridPos()->X() + o->GridPos()->Y() + o->SizeX() + o->SizeY();
        if (const auto* funcs = root->FuncInsDatas())
            for (const auto* f : *funcs) sum += f->FuncInstanceId() + static_cast<uint64_t>(f->ObjectIndex());
        benchmark::DoNotOptimize(ok);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_VerifyAndWalk)->Arg(0)->Arg(16)->Arg(64)->Arg(255);

void BM_BlockWrite(benchmark::State& state) {
    // The record is filled once before the loop, so the timing covers ToBytes and the release of
    // its result, not SetObjects.
    home::PersistentData d;
    d.Init(1, home::ObjectBlockType::Build, 100000000100100000ull, 7);
    const auto objects = Objects(state.range(0));
    d.SetObjects(objects, engine::Allocator::Temp);
    for (auto _ : state) {
        auto bytes = d.ToBytes();
        benchmark::DoNotOptimize(bytes->data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_BlockWrite)->Arg(0)->Arg(16)->Arg(64)->Arg(255);

}  // namespace

BENCHMARK_MAIN();
