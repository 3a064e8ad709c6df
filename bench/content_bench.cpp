// Content files: unscrambling against a plain copy, an engine bundle read
// through the scrambled stream against a plain file read, and catalog lookups
// and closures against a bare hash-map lookup.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <unordered_map>

#include "content/bundles/asset_catalog.h"
#include "content/bundles/catalog_writer.h"
#include "content/streams/ab_file_stream.h"
#include "engine/asset_bundle.h"
#include "engine/log_console.h"
#include "engine/testing/bundle_writer.h"
#include "runtime/core/xor_encryption.h"

namespace {

namespace fs = std::filesystem;
// Times each content path beside a baseline that does the same job without it, so the two figures
// are read as a ratio. The disk and catalog fixtures are built on first use by Files() and
// TheCatalog() and stay alive until the process ends, and the benchmarks only read from them.
// ReadBundle serves both bundle benchmarks, with the stream type as the one difference between
// them. The two lookup benchmarks likewise walk the same name list in the same order.
constexpr size_t kBuffer = 1 << 20;

void BM_Memcpy(benchmark::State& state) {
    std::vector<uint8_t> src(kBuffer, 7), dst(kBuffer);
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), kBuffer);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBuffer));
}
BENCHMARK(BM_Memcpy);

void BM_Shift(benchmark::State& state) {
    std::vector<uint8_t> buffer(kBuffer, 7);
    int64_t key = 0;
    for (auto _ : state) {
        // Works in place, so each pass scrambles what the last one left, with a new key. The
        // contents never matter here, only the cost per byte.
        Core::XOREncryption::Shift(buffer, 0, static_cast<int32_t>(kBuffer), key++);
        benchmark::DoNotOptimize(buffer.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBuffer));
}
BENCHMARK(BM_Shift);

// A 4 MiB bundle on disk, plain and scrambled.
struct BundleFiles {
    std::string plain, scrambled;
    BundleFiles() {
        engine::LogConsole::SetEcho(false);
        // Fills the payload from a generator with a fixed start, so every run reads the same
        // bytes. The 32-bit product wraps by design and the top byte is kept, since the low bits
        // of such a generator repeat quickly: the first step gives 1015568748, whose top byte is
        // 60.
        std::string payload(4 << 20, '\0');
        uint32_t x = 1;
        for (char& c : payload) c = static_cast<char>((x = x * 1664525u + 1013904223u) >> 24);
        engine::testing::BundleWriter w("bench");
        w.Stored().AddBytes("Assets/big.bytes", "bytes", payload);
        std::vector<uint8_t> bytes = w.Bytes();
        // The process id keeps two runs at the same time out of each other's files.
        fs::path dir = fs::temp_directory_path() / ("content_bench_" + std::to_string(::getpid()));
        fs::create_directories(dir);
        plain = (dir / "plain.bundle").string();
        scrambled = (dir / "scrambled.bundle").string();
        // The stream is a temporary that closes at the end of the statement, so the file is
        // complete before anything reads it.
        std::ofstream(plain, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        // Scrambles the vector itself, so the plain file has to be written before this step.
        Core::XOREncryption::Shift(bytes, 0, static_cast<int32_t>(bytes.size()), 0);
        std::ofstream(scrambled, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // Both files share one directory of their own, so removing the parent of either clears
    // everything.
    ~BundleFiles() { fs::remove_all(fs::path(plain).parent_path()); }
};
BundleFiles& Files() {
    static BundleFiles files;
    return files;
}

void ReadBundle(benchmark::State& state, bool scrambled) {
    // Taken before the loop, so writing the files on the first call is not timed.
    const std::string& path = scrambled ? Files().scrambled : Files().plain;
    for (auto _ : state) {
        // Opening the stream is part of each pass, along with the load, the asset fetch and the
        // unload. Both streams get the same 4096 argument.
        std::shared_ptr<engine::Stream> s;
        if (scrambled)
            s = std::make_shared<AssetBundleMgr::ABFileStream>(path, engine::FileMode::Open, engine::FileAccess::Read,
                                                               engine::FileShare::Read, 4096, false, true);
        else
            s = std::make_shared<engine::FileStream>(path, engine::FileMode::Open, engine::FileAccess::Read,
                                                     engine::FileShare::Read, 4096, false);
        auto bundle = engine::AssetBundle::LoadFromStream(s);
        auto* asset = dynamic_cast<engine::Asset*>(bundle->LoadAsset("Assets/big.bytes"));
        benchmark::DoNotOptimize(asset->bytes().data());
        bundle->Unload(true);
    }
    // Counts the asset's 4 MiB payload, not the slightly different size of the bundle around it.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * (4 << 20));
}
void BM_BundleReadPlainFile(benchmark::State& state) { ReadBundle(state, false); }
void BM_BundleReadABFileStream(benchmark::State& state) { ReadBundle(state, true); }
BENCHMARK(BM_BundleReadPlainFile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BundleReadABFileStream)->Unit(benchmark::kMillisecond);

// A catalog of 10,000 assets in 100 bundles, each bundle needing the next two.
struct Catalog {
    AssetBundleMgr::AssetCatalog catalog;
    std::vector<std::string> names;
    // The baseline's table: the same names as the catalog, mapped straight to their index.
    std::unordered_map<std::string, int> bare;
    Catalog() {
        using namespace AssetBundleMgr;
        std::vector<CatalogRow> rows;
        for (uint32_t i = 0; i < 10000; ++i) {
            names.push_back("Assets/Game/asset_" + std::to_string(i) + ".prefab");
            // Deals the assets out to bundles 1 to 100 in turn: asset 1234 gets id 101234, bundle
            // 35 and last value 12. Each bundle ends up with 100 rows.
            rows.push_back({names.back(), 100000 + i, 1 + i % 100, static_cast<int32_t>(i / 100)});
            bare.emplace(names.back(), static_cast<int>(i));
        }
        BinaryBundleWriter w;
        // Bundle 500 leads on to 501, which lists nothing, so that chain ends there.
        w.Add("CatalogMapping", MappingBytes(rows)).Add("ImplicitBundle", ImplicitBytes({{500, {501}}, {501, {}}}));
        for (uint32_t b = 1; b <= 100; ++b) {
            CatalogBundle bundle;
            for (uint32_t a = 0; a < 100; ++a) bundle.assets.push_back({"assets/" + std::to_string(a), {100000 + a}});
            // The numbers wrap round: bundle 1 needs 2 and 3, bundle 99 needs 100 and 1, bundle
            // 100 needs 1 and 2. The graph is therefore a ring, and following it from any bundle
            // comes back to the start.
            bundle.dependentBundles = {1 + b % 100, 1 + (b + 1) % 100, 500};
            w.Add(std::to_string(b), BundleBytes(bundle));
        }
        catalog.Initialize(AssetBundleMgr::BinaryBundle::Load(std::make_shared<const std::vector<uint8_t>>(w.Bytes())));
    }
};
Catalog& TheCatalog() {
    static Catalog c;
    return c;
}

void BM_HashMapLookup(benchmark::State& state) {
    Catalog& c = TheCatalog();
    size_t i = 0;
    // The index step and the modulo are timed here just as in the catalog lookup, so they weigh
    // equally on both.
    for (auto _ : state) benchmark::DoNotOptimize(c.bare.find(c.names[i++ % c.names.size()]));
}
BENCHMARK(BM_HashMapLookup);

void BM_CatalogLookup(benchmark::State& state) {
    Catalog& c = TheCatalog();
    size_t i = 0;
    for (auto _ : state) benchmark::DoNotOptimize(c.catalog.GetCatalogItemByAssetName(c.names[i++ % c.names.size()]));
}
BENCHMARK(BM_CatalogLookup);

void BM_CatalogClosure(benchmark::State& state) {
    Catalog& c = TheCatalog();
    c.catalog.GetAllDependenciesReal("1");  // tables cached
    uint32_t b = 0;
    // Asks for bundles 1 to 100 in turn, and building the name string is part of the time.
    for (auto _ : state) benchmark::DoNotOptimize(c.catalog.GetAllDependenciesReal(std::to_string(1 + b++ % 100)));
}
BENCHMARK(BM_CatalogClosure);

}  // namespace

BENCHMARK_MAIN();
