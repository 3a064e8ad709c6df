// The pull-all reply at its largest: 200 game-data records of 16 KiB written
// and parsed back, beside copying the same number of bytes in the same run.
// Writing and parsing should stay within 2x of the copy.
//
// The programs run with the game's heap policy (HeapPolicy, set as the host
// boots), and so does this bench: each write and parse frees about 6.5 MB,
// which under glibc's own moving thresholds sits just over the trim bound, so
// the heap shrank and regrew every reply and two thirds of the time went to
// page faults. The same held for a client taking big replies; only a
// long-lived block that happened to land above them hid it (the message
// type's name, looked up on every parse, once built the descriptor pool
// during the first reply). Medians of 3 on the loaded machine: 4877 us
// against a 312 us copy (15.6x) under glibc's thresholds; 358 us against
// 296 us (1.21x) with the policy.

#include <benchmark/benchmark.h>

#include <string>

#include "bench/copy_floor.h"
#include "protocol/core/core.pb.h"
#include "protocol/core/proto_util.h"
#include "runtime/core/heap_policy.h"

namespace {

namespace P = Com::Orvane::Tessily::Protocol;

constexpr int kRecords = 200;
constexpr size_t kRecordBytes = 16 * 1024;

P::PullAllDataResponse Reply() {
    P::PullAllDataResponse m;
    m.mutable_userdata()->set_userid(123456789);
    for (int i = 0; i < kRecords; ++i) {
        P::GameDatum* d = m.add_newgamedata();
        d->set_datatype(2);
        d->set_type(i);
        d->set_changecount(i * 3);
        d->set_datacontent(std::string(kRecordBytes, static_cast<char>('a' + i % 26)));
    }
    return m;
}

void BM_PullAllDataWriteAndParse(benchmark::State& state) {
    HeapPolicy::KeepFreedFrameMemory();
    const P::PullAllDataResponse reply = Reply();
    const P::ParseLimits limits{.maxBytes = 8u << 20};
    for (auto _ : state) {
        const std::string bytes = reply.SerializeAsString();
        auto back = P::TryParse<P::PullAllDataResponse>(bytes, limits);
        benchmark::DoNotOptimize(back);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(reply.ByteSizeLong()));
}

// The floor: the same bytes copied out and back.
void BM_CopySameBytes(benchmark::State& state) {
    HeapPolicy::KeepFreedFrameMemory();
    CopySameBytes(state, Reply().SerializeAsString());
}

}  // namespace

BENCHMARK(BM_PullAllDataWriteAndParse)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CopySameBytes)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
