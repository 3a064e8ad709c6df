// One native analytics post: building its body and headers and making the
// request ready for the HTTP client, against serialising the same
// insertion-ordered body alone.

#include <benchmark/benchmark.h>

#include "engine/web_request.h"
#include "runtime/core/singleton.h"
#include "services/analytics/data_collect_manager.h"

namespace {

// A small payload with two numbers and one string, which both benchmarks use, so their bodies
// carry the same custom fields.
DataCollectManager::Record Custom() {
    DataCollectManager::Record r = DataCollectManager::Record::object();
    r["level"] = 12;
    r["result"] = "win";
    r["moves"] = 3;
    return r;
}

DataCollectManager* Manager() {
    // The lambda runs once, when the static is first initialised, so Init and SetUserid happen a
    // single time however many benchmarks, or repeated runs of one, ask for the manager.
    static bool made = [] {
        DataCollectManager::Init();
        DataCollectManager::Instance()->SetUserid("");
        return true;
    }();
    (void)made;
    return DataCollectManager::Instance();
}

void BM_BuildAndQueueNativePost(benchmark::State& state) {
    auto* dc = Manager();
    const auto custom = Custom();
    for (auto _ : state) {
        std::string body = dc->BuildBody("level_end", custom, std::string("1700000000"));
        // The body's characters are copied into a byte vector, and that copy is timed along with
        // the headers and the request. The loop makes no separate call to send the result.
        auto request = engine::WebRequest::Post("https://collect.example/log",
                                                std::vector<uint8_t>(body.begin(), body.end()),
                                                DataCollectManager::BuildHeaders("level_end"));
        benchmark::DoNotOptimize(request);
    }
}
BENCHMARK(BM_BuildAndQueueNativePost);

void BM_SerialiseBodyAlone(benchmark::State& state) {
    auto* dc = Manager();
    // Built and parsed once before the loop, so the timed part is dump() alone, on the same fields
    // that the other benchmark assembles each round.
    const auto body = DataCollectManager::Record::parse(dc->BuildBody("level_end", Custom(), std::string("1700000000")));
    for (auto _ : state) {
        std::string text = body.dump();
        benchmark::DoNotOptimize(text);
    }
}
BENCHMARK(BM_SerialiseBodyAlone);

}  // namespace

BENCHMARK_MAIN();
