// The bundle runtime's hot paths: a read of an asset already cached in its
// open bundle (against a bare hash-map lookup), and the once-a-second sweep
// over 5,000 items (against walking a plain vector of their states).
//
// Cached hit, median of 3: 54 ns with a shared_ptr in every handle (taken
// by shared_from_this), 52 ns with a plain pointer and the generation (bare
// map 3.5-4.1 ns). What is left is the catalog's name lookup (about 20 ns:
// the string's hash and compare), the item's cache lookup and the kind check.
// Now the item remembers its last cache entry and each entry its asset's
// kind (no type test per hit), and a name kept as an AssetNameKey skips the
// catalog's hash and compare: plain name 34-37 ns, kept key 30-34 ns, bare
// map 4.4-4.6 ns (7x) in the quieter runs. What is left is the answer
// itself: the std::function call, the handle's Acquire and Release, the
// asset's liveness check (a weak_ptr) and the kind's compare.
// Then the catalog's entry is taken in place (no optional copied through
// three calls), the cached asset is read once per hit instead of twice, and
// the count's raise and release, the item's state check and its remembered
// cache entry are inline. Kept key, callgrind: 310 instructions per hit
// before, 202 after (bare map 60, lookup and counted callback 72; plain name
// 258). Median of 3, same runs: kept key 29.6 ns before; after 14.7-17.4 ns
// against a bare map of 5.4-9.5 ns (1.8x-2.9x; 2.7x in the quietest run),
// plain name 19.4-36.7 ns (3.6x-3.9x), the lookup with its counted callback
// 7.0-11.9 ns. What is left is the calls themselves (lookup, entry, answer,
// the caller's std::function) and the kind's string compare.
// Then each item remembers the catalog entry of the name it looked up last
// (for that index build only), so a repeated plain name is compared, not
// hashed, and the short names and kinds are compared inline instead of
// through the library's memcmp (a third of a hit's time). Median of 3, one
// run: plain name 20.9 ns before, 15.0 after, against a bare map of 4.7 and
// 5.3 ns (4.4x before, 2.8x after); kept key 14.8 before, 14.5-14.6 after.
//
// Sweep, median of 3 (release, shared build machine): 107 us when it checked
// every item; 5.6 ns once items found in use leave its list until they change
// or some reference ends (plain walk 0.5-0.7 us).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <functional>
#include <unordered_map>

#include "content/bundles/asset_bundle_utility.h"
#include "content/bundles/load_asset_mgr.h"
#include "content/bundles/catalog_writer.h"
#include "content/runtime/md5_utility.h"
#include "engine/application.h"
#include "engine/frame_driver.h"
#include "engine/game_object.h"
#include "engine/log_console.h"
#include "engine/testing/bundle_writer.h"
#include "engine/testing/counting_new.h"

namespace {

using namespace AssetBundleMgr;

struct Loader {
    std::filesystem::path root = std::filesystem::temp_directory_path() / ("asset_loading_bench_" + std::to_string(::getpid()));
    ResourceVersionTable table;
    LoadAssetMgr* mgr = nullptr;

    Loader() {
        engine::LogConsole::SetEcho(false);
        engine::FrameDriver::Reset();
        engine::Application::SetDataRoot(root.string());
        AssetBundleUtility::ResetPaths();
        std::filesystem::create_directories(AssetBundleUtility::LocalAssetBundlePath());
        mgr = LoadAssetMgr::Instance();
        BinaryBundleWriter w;
        w.Add("CatalogMapping", MappingBytes({{"Assets/Tex.png", 201, 10, 0}}));
        w.Add("10", BundleBytes({{{"assets/tex.png", {}}}, {}}));
        auto catalog = std::make_unique<AssetCatalog>();
        catalog->Initialize(BinaryBundle::Load(std::make_shared<const BinaryBundle::Bytes>(w.Bytes())));
        mgr->InitAssetCatalog(std::move(catalog));
        mgr->CheckABMode();
        mgr->SetGetResourceVersionFunction([this] { return &table; });
    }
    ~Loader() {
        engine::FrameDriver::Reset();
        std::filesystem::remove_all(root);
    }
    void AddBundle10() {
        engine::testing::BundleWriter b("10");
        b.AddBytes("assets/tex.png", AssetKind::Texture, "tex");
        auto bytes = b.Bytes();
        const std::string hash = Md5Utility::GetMd5FromBytes(bytes);
        b.WriteFile(AssetBundleUtility::LocalAssetBundlePath() + "/" + hash);
        table["10"] = {"10", hash, "", 0, false, 0, RES_PATH_TYPE::Persist};
    }
};

// A hit by the plain name, or by the name kept at the call site as a key.
template <class Name>
void CachedLoadHit(benchmark::State& state, const Name& name) {
    Loader loader;
    loader.AddBundle10();
    auto item = loader.mgr->GetResourceItemByBundleName(nullptr, "10", -1);
    item->LoadItemSync(nullptr);
    const ResourceItem::RefCallback release = [](engine::Object* asset, AssetHandle h) {
        benchmark::DoNotOptimize(asset);
        AssetOperatorReference::Release(h);
    };
    item->LoadSync(name, AssetKind::Texture, release, 1, false);  // the first read fills the cache
    engine::testing::gAllocations = 0;
    engine::testing::gCounting = true;
    for (auto _ : state) benchmark::DoNotOptimize(item->LoadSync(name, AssetKind::Texture, release, 1, false));
    engine::testing::gCounting = false;
    state.counters["allocs/hit"] = static_cast<double>(engine::testing::gAllocations.load()) /
                                   static_cast<double>(state.iterations());
}

void BM_CachedLoadHit(benchmark::State& state) { CachedLoadHit(state, std::string("Assets/Tex.png")); }
BENCHMARK(BM_CachedLoadHit);

void BM_CachedLoadHitKeptKey(benchmark::State& state) { CachedLoadHit(state, AssetNameKey("Assets/Tex.png")); }
BENCHMARK(BM_CachedLoadHitKeptKey);

void BM_BareHashMapLookup(benchmark::State& state) {
    std::unordered_map<std::string, int> map{{"Assets/Tex.png", 201}};
    const std::string name = "Assets/Tex.png";
    for (auto _ : state) benchmark::DoNotOptimize(map.find(name));
}
BENCHMARK(BM_BareHashMapLookup);

// The least a hit can do through this interface: the lookup, a count raised
// for the holder and the answer through the caller's callback, which lowers it.
void BM_BareLookupAndCountedCallback(benchmark::State& state) {
    std::unordered_map<std::string, int> map{{"Assets/Tex.png", 201}};
    const std::string name = "Assets/Tex.png";
    int count = 0;
    const std::function<void(int*, int)> release = [](int* value, int held) {
        benchmark::DoNotOptimize(value);
        *value -= held;
    };
    for (auto _ : state) {
        auto it = map.find(name);
        ++count;
        release(&count, it == map.end() ? 0 : 1);
        benchmark::DoNotOptimize(count);
    }
}
BENCHMARK(BM_BareLookupAndCountedCallback);

void BM_SweepOver5000Items(benchmark::State& state) {
    Loader loader;
    auto* holder = engine::GameObject::Create("holder");
    for (int i = 0; i < 5000; ++i) {
        const std::string name = std::to_string(1000 + i);
        loader.table[name] = {name, "h" + name, "", 0, false, 0, RES_PATH_TYPE::Persist};
        auto item = loader.mgr->GetResourceItemByBundleName(nullptr, name, -1);
        item->State = RES_ITEM_STATE::LOADED;
        item->AddLifeRef(holder);  // in use: the first sweep finds them so, the later ones skip them
    }
    engine::testing::gAllocations = 0;
    engine::testing::gCounting = true;
    for (auto _ : state) loader.mgr->LoopCheck();
    engine::testing::gCounting = false;
    state.counters["allocs/sweep"] = static_cast<double>(engine::testing::gAllocations.load()) /
                                     static_cast<double>(state.iterations());
}
BENCHMARK(BM_SweepOver5000Items);

void BM_PlainStateVectorWalk(benchmark::State& state) {
    std::vector<RES_ITEM_STATE> states(5000, RES_ITEM_STATE::LOADED);
    for (auto _ : state) {
        int idle = 0;
        for (auto s : states) idle += s == RES_ITEM_STATE::WILL_UNLOAD;
        benchmark::DoNotOptimize(idle);
    }
}
BENCHMARK(BM_PlainStateVectorWalk);

}  // namespace

BENCHMARK_MAIN();
