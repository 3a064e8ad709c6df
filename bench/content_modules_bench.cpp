// Content modules: the start-up scan of 200 modules (catalogue, records and
// their downloaded-state pass) against one pass of downloaded tests over the
// same files; a download-record save against writing the same bytes with
// AtomicFileWriter.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "content/modules/ab_dlc_manager.h"
#include "content/modules/dlc_recorder.h"
#include "content/modules/testing/dlc_fixture.h"
#include "engine/atomic_file_writer.h"
#include "runtime/logging/zb_debug.h"

namespace {

using namespace AssetBundleMgr;

// Builds a temporary content folder with a manifest and small download files, loads it into the
// shared DlcVersions instance, and measures work over it. The scan benchmark makes a new manager
// each pass, while the single pass asks DlcVersions directly about the same packs. Both depend on
// C() having run, because its constructor is what loads that instance. The recorder pair uses the
// same folder only as a place to write.
constexpr int kModules = 200;

struct Content {
    std::filesystem::path root = std::filesystem::temp_directory_path() / ("content_modules_bench_" + std::to_string(::getpid()));
    std::shared_ptr<const std::vector<uint8_t>> table;
    Content() {
        // Clears anything an earlier process with the same id left behind, so the scan sees only
        // the files made below.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "download");
        // Each inner pair starts with a string, so the JSON library reads the braces as an object
        // with two keys, not as nested arrays.
        nlohmann::json m{{"bundles", nlohmann::json::array()}, {"assetPacks", nlohmann::json::array()}};
        std::vector<dlc_testing::ModuleRow> rows;
        for (int i = 0; i < kModules; ++i) {
            std::string name = "M";
            name += std::to_string(i);
            nlohmann::json pack{{"name", name}, {"file", name + ".pack"}, {"locations", nlohmann::json::array()}};
            for (int j = 0; j < 2; ++j) {
                const std::string bytes = name + "/" + std::to_string(j);
                const std::string md5 = engine::AssetPackage::Md5Hex(bytes);
                // The id is the index the next bundle will get, so this must come before the
                // bundle is added: module 3 refers to bundles 6 and 7.
                pack["locations"].push_back({{"id", m["bundles"].size()}, {"size", bytes.size()}});
                m["bundles"].push_back({{"name", name + "_" + std::to_string(j)}, {"md5", md5}, {"size", bytes.size()}, {"pack", i}});
                // Files are stored under the MD5 of their contents. Even modules get both files
                // and odd ones only the first, so 100 modules are complete, 100 are half present,
                // and 300 files exist.
                if (i % 2 == 0 || j == 0) std::ofstream(root / "download" / md5) << bytes;
            }
            m["assetPacks"].push_back(pack);
            rows.push_back({name, i % 7});
        }
        // The manifest must be on disk before Load reads the folder. The packaged folder is never
        // created here, so only the download side holds content.
        std::ofstream(root / "download" / "manifest.json") << m.dump();
        DlcVersions::Instance().Load((root / "packaged").string(), (root / "download").string());
        table = dlc_testing::ModuleTable(rows);
    }
    ~Content() { std::filesystem::remove_all(root); }
};

Content& C() {
    static Content c;
    return c;
}

void BM_ModuleScan(benchmark::State& state) {
    ZBDebug::EnableLog = false;
    auto& c = C();
    for (auto _ : state) {
        // A new manager for each pass, so every scan starts with nothing loaded. The data has to
        // be loaded before the downloaded states are worked out.
        AbDlcManager m;
        m.LoadDLCData(c.table);
        m.InitAreaDownloaded();
        benchmark::DoNotOptimize(m.CompleteList.size());
    }
}
BENCHMARK(BM_ModuleScan)->Unit(benchmark::kMillisecond);

// The floor: every file of the same records tested once.
void BM_SingleDownloadedPass(benchmark::State& state) {
    // Called for its effect: the first call writes the files and fills DlcVersions, which would
    // otherwise be empty when this benchmark runs alone.
    auto& c = C();
    (void)c;
    const auto& v = DlcVersions::Instance();
    for (auto _ : state) {
        size_t present = 0;
        for (const auto& man : v.manifests())
            for (const auto& p : man->assetPacks) present += v.IsDownloaded(*man, p, true);
        benchmark::DoNotOptimize(present);
    }
}
BENCHMARK(BM_SingleDownloadedPass)->Unit(benchmark::kMillisecond);

// Fills both lists to their maximum counts, so the save is measured on a full record. The failed
// names differ only in their last digit, so entry 12 repeats entry 2.
DLCRecorder Record() {
    DLCRecorder r;
    for (int i = 0; i < DLCRecorder::MaxActionCount; ++i)
        r.actions.push_back({DLCRecorderActionType::Begin, 1700000000 + i, {"W1A1", "W1A2", "FS10"}, std::string()});
    for (int i = 0; i < DLCRecorder::MaxFailCount; ++i) r.failResList.push_back("8cf01c99229685a1496f75d8a198a5f" + std::to_string(i % 10));
    return r;
}

void BM_RecorderSave(benchmark::State& state) {
    ZBDebug::EnableLog = false;
    DLCRecorder::Init(C().root.string());
    const DLCRecorder r = Record();
    for (auto _ : state) benchmark::DoNotOptimize(DLCRecorder::Save(r));
}
BENCHMARK(BM_RecorderSave)->Unit(benchmark::kMicrosecond);

void BM_AtomicWriteSameBytes(benchmark::State& state) {
    // The text is made once outside the loop, so only the write is timed. The difference from
    // BM_RecorderSave is then the cost of turning the record into text, plus whatever else Save
    // does.
    const std::string bytes = DLCRecorder::ToFileText(Record().ToJson());
    const std::string path = (C().root / "plain.bytes").string();
    for (auto _ : state) benchmark::DoNotOptimize(engine::AtomicFileWriter::WriteFile(path, bytes));
}
BENCHMARK(BM_AtomicWriteSameBytes)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
