// Player archives: saving and loading 1,000 objects against building and
// reading the same vectors with the bare generated FlatBuffers code, and the
// pointer readers, which must allocate nothing.
//
// Load of 1,000 objects into a new table, median of 3 (release, shared build
// machine): 555 us with a tracked native block per list (five per object),
// 69 us with the lists of a load in one block per table; the bare read that
// builds plain vectors takes 200-216 us.
#include <benchmark/benchmark.h>

#include <vector>

#include "data/storage/archive_generated.h"
#include "data/storage/player_archive_table.h"
#include "engine/native_memory.h"
#include "engine/testing/counting_new.h"

namespace {

namespace fb = PlayerArchiveData;
constexpr int kObjects = 1000;

// One object's five lists in plain vectors, in the order CreateArchiveObject takes them. The bare
// read fills this struct by position, so the fields must keep this order. Flags are held as bytes
// because std::vector<bool> packs its bits and has no bool array to point at.
struct Plain {
    std::vector<uint8_t> s;
    std::vector<uint8_t> b;
    std::vector<int32_t> n;
    std::vector<int64_t> i;
    std::vector<float> f;
};

// Every object gets the same list lengths, 71 bytes of values in all, with contents that depend on
// its index. Object 27, for example, holds twelve 'b', three ones, the ints 216 to 223, 27 << 33
// twice and 13.5f twice.
std::vector<Plain> PlainObjects() {
    std::vector<Plain> out(kObjects);
    for (int p = 0; p < kObjects; ++p) {
        out[p].s.assign(12, static_cast<uint8_t>('a' + p % 26));
        out[p].b.assign(3, 1);
        for (int k = 0; k < 8; ++k) out[p].n.push_back(p * 8 + k);
        // Widened before the shift, since shifting a 32-bit int by 33 is undefined. From object 1
        // on (8589934592) the values need more than 32 bits.
        out[p].i.assign(2, int64_t{p} << 33);
        out[p].f.assign(2, 0.5f * static_cast<float>(p));
    }
    return out;
}

// Copies objects 0 to kObjects - 1, so `plain` must hold at least that many. The pointer type
// alone picks which list of the object each SetPtr call sets.
void Fill(storage::PlayerArchiveTable& t, const std::vector<Plain>& plain) {
    for (int p = 0; p < kObjects; ++p) {
        auto* o = t.GetObjectPtr(p);
        o->SetPtr(plain[p].s.data(), static_cast<int32_t>(plain[p].s.size()));
        // Without the cast this would pick the uint8_t overload and set the byte list a second
        // time instead of the flags.
        o->SetPtr(reinterpret_cast<const bool*>(plain[p].b.data()), static_cast<int32_t>(plain[p].b.size()));
        o->SetPtr(plain[p].n.data(), static_cast<int32_t>(plain[p].n.size()));
        o->SetPtr(plain[p].i.data(), static_cast<int32_t>(plain[p].i.size()));
        o->SetPtr(plain[p].f.data(), static_cast<int32_t>(plain[p].f.size()));
    }
}

// FlatBuffers cannot nest one vector or table inside another still being built, so each object's
// five vectors are finished before its table, and all the object tables before the vector of their
// offsets.
std::vector<uint8_t> BareBuild(const std::vector<Plain>& plain) {
    flatbuffers::FlatBufferBuilder fbb(1024);
    std::vector<flatbuffers::Offset<fb::ArchiveObject>> offsets;
    offsets.reserve(plain.size());
    for (const Plain& o : plain) {
        auto s = fbb.CreateVector(o.s);
        auto b = fbb.CreateVector(o.b);
        auto n = fbb.CreateVector(o.n);
        auto i = fbb.CreateVector(o.i);
        auto f = fbb.CreateVector(o.f);
        offsets.push_back(fb::CreateArchiveObject(fbb, s, b, n, i, f));
    }
    fbb.Finish(fb::CreateArchiveTable(fbb, fbb.CreateVector(offsets)));
    // The builder owns its buffer and frees it on return, so the finished bytes are copied out;
    // that copy is part of the bare build's time.
    return std::vector<uint8_t>(fbb.GetBufferPointer(), fbb.GetBufferPointer() + fbb.GetSize());
}

void BM_BareFlatBuffersBuild(benchmark::State& state) {
    auto plain = PlainObjects();
    for (auto _ : state) benchmark::DoNotOptimize(BareBuild(plain));
}
BENCHMARK(BM_BareFlatBuffersBuild);

void BM_ArchiveSerialize(benchmark::State& state) {
    auto plain = PlainObjects();
    storage::PlayerArchiveTable t(false);
    Fill(t, plain);
    for (auto _ : state) benchmark::DoNotOptimize(t.SerializeArchive());
}
BENCHMARK(BM_ArchiveSerialize);

void BM_BareFlatBuffersRead(benchmark::State& state) {
    auto bytes = BareBuild(PlainObjects());
    for (auto _ : state) {
        // The buffer is verified in every iteration, so the bare read's time includes the check as
        // well as the copying.
        flatbuffers::Verifier v(bytes.data(), bytes.size());
        if (!fb::VerifyArchiveTableBuffer(v)) state.SkipWithError("not verified");
        std::vector<Plain> out;
        // Points into `bytes` and owns nothing; the vectors built below are the copies.
        auto* data = fb::GetArchiveTable(bytes.data())->Data();
        out.reserve(data->size());
        for (auto* o : *data)
            out.push_back({{o->S()->begin(), o->S()->end()},
                           {o->B()->begin(), o->B()->end()},
                           {o->N()->begin(), o->N()->end()},
                           {o->I()->begin(), o->I()->end()},
                           {o->F()->begin(), o->F()->end()}});
        benchmark::DoNotOptimize(out);
    }
}
BENCHMARK(BM_BareFlatBuffersRead);

// The table is built and destroyed inside the loop, so each iteration loads into an empty one and
// its teardown is timed too.
void BM_ArchiveLoad(benchmark::State& state) {
    auto bytes = BareBuild(PlainObjects());
    for (auto _ : state) {
        storage::PlayerArchiveTable t(false);
        if (!t.TryUpdateArchive(bytes)) state.SkipWithError("not loaded");
        benchmark::DoNotOptimize(t.Count());
    }
}
BENCHMARK(BM_ArchiveLoad);

// The same bytes again into the table that holds them (Lua hands content back).
void BM_ArchiveReload(benchmark::State& state) {
    auto bytes = BareBuild(PlainObjects());
    storage::PlayerArchiveTable t(false);
    // The first load stays outside the loop, so every timed call finds the same content already in
    // the table.
    t.TryUpdateArchive(bytes);
    for (auto _ : state) {
        if (!t.TryUpdateArchive(bytes)) state.SkipWithError("not loaded");
        benchmark::DoNotOptimize(t.Count());
    }
}
BENCHMARK(BM_ArchiveReload);

// Scans every id of every object through the pointer readers.
void BM_ArchivePointerReads(benchmark::State& state) {
    storage::PlayerArchiveTable t(false);
    Fill(t, PlainObjects());
    long allocations = 0;
    // Taken after Fill, so the blocks made while filling the table are not charged to the reads.
    int64_t nativeBefore = engine::NativeMemory::GetStats().totalAllocations;
    for (auto _ : state) {
        // Counting is on only around the scan, which keeps allocations made by the benchmark
        // library out of the result; the count restarts here and is added to the total after each
        // pass.
        engine::testing::gAllocations = 0;
        engine::testing::gCounting = true;
        int64_t sum = 0;
        const int32_t* p = nullptr;
        for (int o = 0; o < kObjects; ++o) {
            // Returns the element count and points `p` at the ints. With eight per object the sum
            // over the table is 0 + 1 + ... + 7999 = 31996000.
            int32_t n = t.GetIntPtr(o, p);
            for (int32_t k = 0; k < n; ++k) sum += p[k];
        }
        engine::testing::gCounting = false;
        allocations += engine::testing::gAllocations.load();
        benchmark::DoNotOptimize(sum);
    }
    // Native blocks are counted by a running total, so one difference over the whole loop covers
    // them.
    allocations += engine::NativeMemory::GetStats().totalAllocations - nativeBefore;
    state.counters["allocations"] = static_cast<double>(allocations);
    // A single allocation in any iteration fails the benchmark, whatever its speed.
    if (allocations != 0) state.SkipWithError("pointer reads allocated");
}
BENCHMARK(BM_ArchivePointerReads);

}  // namespace

BENCHMARK_MAIN();
