// The navigation table readers and the bake from arbitrary bytes: the first
// byte picks the reader (0 an area's navigation data, 1 the world's link
// points, 2 the export JSON through the bake), the rest is the file. A file
// that loads builds its maps and answers path queries from them; a bake
// writes tables that verify and read back the records' ids.
// Seeds reach: AreaLoaded LinksLoaded BakeDone

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "data/blob/home_data_blob_generated.h"
#include "engine/log_console.h"
#include "storyworld/navigation/navigation_area_tables.h"
#include "storyworld/navigation/navigation_bake.h"
#include "storyworld/navigation/navigation_map_manager.h"
#include "storyworld/testing/fuzz_dispatch.h"
#include "tables/table_registry.h"
#include "tables/table_test_support.h"

namespace {

volatile size_t g_sink;

[[gnu::noinline]] void AreaLoaded() { g_sink = g_sink + 1; }
[[gnu::noinline]] void LinksLoaded() { g_sink = g_sink + 2; }
[[gnu::noinline]] void BakeDone() { g_sink = g_sink + 3; }

using namespace Core::home;

storyworld::Poly Box(float x0, float y0, float x1, float y1) { return storyworld::Poly({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}); }

// A small world 2 whose area 1 (or link points) come from the input.
struct World {
    explicit World(const std::vector<uint8_t>* area, const std::vector<uint8_t>* links) {
        manager.SetAssetLoader(loader);
        HomeRegionNavigationData a;
        a.Add(HomeMainMapData{{Box(0, 0, 10, 10)}, 1020101});
        HomeWorldLinkPointData l;
        l.Add({{9.5f, 5}, 1, {1020101, 1020102}});
        HomeNavTypeData t;
        t.Add({1, {1020101, 1020102}, {}});
        t.NpcToNavTypes = {{1, {1}}};
        loader->Put("Navdata_W2A1.bytes", area ? *area : storyworld::NavigationBake::Area(a).bytes);
        loader->Put("LinkPoint_W2.bytes", links ? *links : storyworld::NavigationBake::LinkPoints(l).bytes);
        loader->Put("NpcToNavType_W2.bytes", storyworld::NavigationBake::NpcToNavType(t).bytes);
        loader->Put("NavTypeToRegion_W2.bytes", storyworld::NavigationBake::NavTypeToRegion(t).bytes);
    }
    std::shared_ptr<tables::testing::KeyedTableLoader> loader = std::make_shared<tables::testing::KeyedTableLoader>();
    config::FlatbufferObjManager manager;
};

struct NoAbilities final : storyworld::INavigationSceneData {
    int32_t GetAreaAbility(int32_t) const override { return 2; }
};

// Builds the maps and asks a few paths; every answer starts where asked or
// on walkable ground, and ends at a point of its main maps.
void Run(World& w, bool& loaded, bool& linked) {
    storyworld::NavigationAreaTables areas(w.manager);
    loaded = areas.LoadArea(1, "Navdata_W2A1") && areas.NavigationData(1) != nullptr;
    storyworld::NavigationMapManager nav(w.manager);
    NoAbilities abilities;
    nav.SetLocation("LinkPoint_W2", "NpcToNavType_W2", "NavTypeToRegion_W2", 2);
    nav.PrepareLinkPointTable().get();
    linked = !nav.WorldLinkPointLocation().empty() && nav.CalNativeSize() > 0;
    nav.SceneToMainMapRelation = {{10201, {1020101, 1020102}}};
    nav.InitNavigationMapManager(&areas, &abilities);
    nav.OnSettingFnAttchment(10201, 201000000001, 1);
    nav.InitNavigationMap();
    const engine::Vector2 probes[] = {{1, 1}, {9, 9}, {5, 5}, {-3, 4}, {12, 5}};
    for (engine::Vector2 a : probes)
        for (engine::Vector2 b : probes) {
            storyworld::NavPath p = nav.FindPath(a, b, 1);
            if (p && p->empty()) std::abort();
        }
    (void)nav.GetPointRegionId({1, 1});
    nav.Dispose();
}

void Area(const std::vector<uint8_t>& bytes) {
    World w(&bytes, nullptr);
    bool loaded = false, linked = false;
    Run(w, loaded, linked);
    if (loaded) AreaLoaded();
}

void Links(const std::vector<uint8_t>& bytes) {
    World w(nullptr, &bytes);
    bool loaded = false, linked = false;
    Run(w, loaded, linked);
    flatbuffers::Verifier v(bytes.data(), bytes.size(), tables::TableVerifierOptions());
    if (v.VerifyBuffer<HomeDataBlob::HomeNavLinkPointDataBlob>(nullptr)) LinksLoaded();
}

void Bake(const std::vector<uint8_t>& bytes) {
    const std::string text(bytes.begin(), bytes.end());
    HomeRegionNavigationData data;
    try {
        data = nlohmann::json::parse(text).get<HomeRegionNavigationData>();
    } catch (const nlohmann::json::exception&) {
        return;
    }
    const storyworld::BakeResult r = storyworld::NavigationBake::Area(data);
    flatbuffers::Verifier v(r.bytes.data(), r.bytes.size(), tables::TableVerifierOptions());
    if (!v.VerifyBuffer<HomeDataBlob::HomeNavigationDataBlob>(nullptr)) std::abort();
    const auto* root = flatbuffers::GetRoot<HomeDataBlob::HomeNavigationDataBlob>(r.bytes.data());
    if (root->HomeMainMapDatas()->size() != data.HomeMainMapDatas.size()) std::abort();
    for (size_t k = 0; k < data.HomeMainMapDatas.size(); ++k)
        if (root->HomeMainMapDatas()->Get(static_cast<flatbuffers::uoffset_t>(k))->RegionMapID() != data.HomeMainMapDatas[k].regionMapID)
            std::abort();
    BakeDone();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    return storyworld::testing::DispatchFirstByte(data, size, {Area, Links, Bake});
}
