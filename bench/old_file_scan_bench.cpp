// The old-file scan of an overwrite install: 10,000 files in the download
// folder checked against the keep set of the package's version, against a
// bare walk of the same folder. The scan is meant to stay within 1.5x of
// the walk.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unordered_set>
#include <unistd.h>

#include "startup/boot/version_update_controller.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFiles = 10000;

// Half the files are kept by the version, half are stale.
struct Folder {
    fs::path path = fs::temp_directory_path() / ("tessily_bench_old_file_scan_" + std::to_string(::getpid()));
    VersionUpdateController::KeepSet keep;
    Folder() {
        fs::remove_all(path);
        fs::create_directories(path);
        for (int i = 0; i < kFiles; ++i) {
            char name[40];
            std::snprintf(name, sizeof name, "%032x", i * 2654435761u);
            std::ofstream(path / name) << 'x';
            if (i % 2 == 0) {
                keep.insert(name);
                keep.insert(std::string(name) + ".txt");
            }
        }
    }
    ~Folder() {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
};

Folder& Files() {
    static Folder folder;
    return folder;
}

void BM_BareDirectoryWalk(benchmark::State& state) {
    const std::string folder = Files().path.string();
    for (auto _ : state) {
        size_t files = 0;
        std::error_code ec;
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
            if (it->is_regular_file(ec)) ++files;
        benchmark::DoNotOptimize(files);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kFiles);
}
BENCHMARK(BM_BareDirectoryWalk)->Unit(benchmark::kMillisecond);

void BM_OldFileScan(benchmark::State& state) {
    const std::string folder = Files().path.string();
    const auto& keep = Files().keep;
    for (auto _ : state) {
        auto unused = VersionUpdateController::ScanUnused(folder, keep);
        if (unused.size() != kFiles / 2) state.SkipWithError("wrong number of unused files");
        benchmark::DoNotOptimize(unused.data());
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * kFiles);
}
BENCHMARK(BM_OldFileScan)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
