// The home blocks' answer at its largest: 64 blocks of 16 KiB parsed and
// written, beside copying the same bytes in the same run. Parsing and
// writing should stay within 2x of the copy.

#include <benchmark/benchmark.h>

#include <string>

#include "bench/copy_floor.h"
#include "protocol/core/core.pb.h"
#include "protocol/core/proto_util.h"

namespace {

namespace P = Com::Orvane::Tessily::Protocol;

std::string Payload() {
    P::HomeLoadDataResponse m;
    for (int i = 0; i < 64; ++i) {
        P::HomeLoadData* d = m.add_datas();
        d->set_tp(10001);
        d->set_id(4000000000LL + i);
        d->set_data(std::string(16 * 1024, static_cast<char>('a' + i % 26)));
    }
    return m.SerializeAsString();
}

void BM_HomeLoadParseAndWrite(benchmark::State& state) {
    const std::string bytes = Payload();
    // 64 blocks of 16 KiB are just over the default 1 MiB frame limit.
    const P::ParseLimits limits{.maxBytes = 4u << 20};
    if (!P::TryParse<P::HomeLoadDataResponse>(bytes, limits)) {
        state.SkipWithError("the payload does not parse");
        return;
    }
    for (auto _ : state) {
        auto parsed = P::TryParse<P::HomeLoadDataResponse>(bytes, limits);
        std::string again = parsed->SerializeAsString();
        benchmark::DoNotOptimize(again.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}

// The floor: the same bytes copied in and out.
void BM_CopySameBytes(benchmark::State& state) { CopySameBytes(state, Payload()); }

}  // namespace

BENCHMARK(BM_HomeLoadParseAndWrite)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CopySameBytes)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
