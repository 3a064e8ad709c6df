/*
 * Runs the catalog against small containers, most of them built in memory, and compares lookups,
 * paths, closures and collected assets with fixed expectations. Other cases check that remembered
 * lookups follow index rebuilds, that damaged or incomplete containers degrade piece by piece, and
 * that asynchronous reads survive the loss of their file. Logged messages are checked alongside
 * the return values, since several failures look alike to the caller.
 */
#include "content/bundles/asset_catalog.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "content/bundles/testing/catalog_fixture.h"
#include "engine/log_console.h"
#include "engine/testing/scratch_dir.h"

namespace AssetBundleMgr {
namespace {
namespace asset_catalog_test {

using namespace AssetBundleMgr::testing;
using Names = std::vector<std::string>;

// Loads from the writer's bytes rather than a path, so the tests that use it need no file on disk.
std::shared_ptr<BinaryBundle> Container(const BinaryBundleWriter& w) {
    return BinaryBundle::Load(std::make_shared<const BinaryBundle::Bytes>(w.Bytes()));
}

class AssetCatalogTest : public ::testing::Test {
protected:
    // The framework makes a new fixture object for each test, so each test has its own capture.
    engine::ScopedLogCapture log_;
};

TEST_F(AssetCatalogTest, LooksUpAssetsAndBundleClosures) {
    AssetCatalog c;
    c.Initialize(Container(SampleCatalog()));
    ASSERT_TRUE(c.IsValid());
    auto a = c.GetCatalogItemByAssetName("Assets/A.prefab");
    // Fatal on failure, because the next check dereferences the item.
    ASSERT_TRUE(a);
    EXPECT_EQ(a->AssetCRC, 101u);
    EXPECT_EQ(c.GetResourceBundleCRCByAssetName("Assets/A.prefab"), "10");
    EXPECT_EQ(c.GetAssetPathByAssetName("Assets/A.prefab"), "assets/a.prefab");
    EXPECT_EQ(c.GetAssetPathByAssetName("Assets/a.prefab"), "assets/lower_a.prefab");  // names are case-sensitive
    // Differs from the stored name only in the case of its first letter.
    EXPECT_FALSE(c.GetCatalogItemByAssetName("assets/A.prefab"));
    EXPECT_FALSE(c.GetAssetPathByAssetName("Unknown"));
    EXPECT_FALSE(c.GetResourceBundleCRCByAssetName("Unknown"));
    // An index past its bundle's assets gives nothing, logged.
    EXPECT_FALSE(c.GetAssetPathByAssetName("Assets/Bad.prefab"));
    EXPECT_TRUE(log_.Contains("LocalAssetIndex 9 lies outside"));

    // The cycle ends because 10, queued again by 20, has already been reached.
    EXPECT_EQ(c.GetAllDependenciesReal("10"), (Names{"10", "20"}));        // each needs the other
    EXPECT_EQ(c.GetAllDependenciesReal("30"), (Names{"30", "77", "40"}));  // through the implicit bundle
    EXPECT_EQ(c.GetAllDependenciesReal("77"), (Names{"77", "40"}));
    // Well-formed numbers that no table or implicit info knows give an empty list; the malformed
    // names further down give nullopt instead.
    EXPECT_EQ(c.GetAllDependenciesReal("555"), Names{});
    EXPECT_EQ(c.GetAllDependenciesReal("7"), Names{});
    EXPECT_FALSE(c.GetAllDependenciesReal("7x"));
    EXPECT_FALSE(c.GetAllDependenciesReal("-7"));
    // One more than the largest 32-bit value. It has ten digits, so it gets past the length and
    // character tests and is refused by the range test alone.
    EXPECT_FALSE(c.GetAllDependenciesReal("4294967296"));
    EXPECT_FALSE(c.GetAllDependenciesReal(""));
}

TEST_F(AssetCatalogTest, CollectsDirectDependentAssetsOnce) {
    AssetCatalog c;
    c.Initialize(Container(SampleCatalog()));
    AssetCatalog::Visited visited;
    AssetCatalog::NameSet out;
    c.CollectDependentAssetsSync("Assets/A.prefab", visited, out);
    EXPECT_EQ(Names(out.begin(), out.end()), (Names{"Assets/A.prefab", "Assets/B.prefab"}));  // not C
    EXPECT_TRUE(c.IsBundleInfoLoaded(20));  // B's bundle was preloaded
    EXPECT_TRUE(visited.count(999));       // unknown dependency stays visited
    // A's CRC is already in the shared visited map, so this call returns before it touches the
    // output.
    c.CollectDependentAssetsSync("Assets/A.prefab", visited, out);
    EXPECT_EQ(out.size(), 2u);

    AssetCatalog::Visited v2;
    AssetCatalog::NameSet o2;
    // Result is called before v2 and o2 are read, and both outlive the task, which holds them by
    // reference.
    c.CollectDependentAssetsAsync(std::string("Assets/B.prefab"), v2, o2, nullptr).Result();
    EXPECT_EQ(Names(o2.begin(), o2.end()), (Names{"Assets/B.prefab", "Assets/C.prefab"}));
    // Cancelled: the asset is named, nothing is read.
    AssetCatalog fresh;
    fresh.Initialize(Container(SampleCatalog()));
    Cancellation cancel;
    // Set before the collection starts, so the outcome does not depend on timing: the name is
    // added first, then the table load sees the flag and returns null.
    cancel.Cancel();
    AssetCatalog::Visited v3;
    AssetCatalog::NameSet o3;
    fresh.CollectDependentAssetsAsync(std::string("Assets/A.prefab"), v3, o3, &cancel).Result();
    EXPECT_EQ(Names(o3.begin(), o3.end()), Names{"Assets/A.prefab"});
    EXPECT_FALSE(fresh.IsBundleInfoLoaded(10));
}

TEST_F(AssetCatalogTest, BundleTablesUnloadAndReadAgain) {
    AssetCatalog c;
    c.Initialize(Container(SampleCatalog()));
    // Initialization reads only the two index entries, so no bundle table is cached yet.
    EXPECT_FALSE(c.UnloadBundleInfo(10));  // never loaded
    EXPECT_TRUE(c.GetAssetPathByAssetName("Assets/A.prefab"));
    EXPECT_TRUE(c.IsBundleInfoLoaded(10));
    EXPECT_TRUE(c.UnloadBundleInfo(10));
    EXPECT_FALSE(c.IsBundleInfoLoaded(10));
    // The path query finds no cached table after the unload and reads the entry a second time.
    EXPECT_EQ(c.GetAssetPathByAssetName("Assets/A.prefab"), "assets/a.prefab");
    // Compares addresses: whichever call is evaluated first loads the table, and the other must
    // return the same cached one.
    EXPECT_EQ(c.GetOrLoadBundleInfoAsync(40, nullptr).Result(), c.GetOrLoadBundleInfo(40));
    EXPECT_EQ(c.GetOrLoadBundleInfo(12345), nullptr);
    c.Dispose();
    EXPECT_FALSE(c.GetCatalogItemByAssetName("Assets/A.prefab"));
    EXPECT_FALSE(c.IsValid());
}

// A kept key must never answer from an index that is gone: a rebuilt index,
// a disposed one or another catalog's.
TEST_F(AssetCatalogTest, KeptNameKeyFollowsTheIndexItWasFoundIn) {
    // The asset CRC is the only thing that differs between these containers, so its value tells
    // which index answered.
    auto mapping = [](uint32_t crc) {
        BinaryBundleWriter w;
        w.Add("CatalogMapping", MappingBytes({{"Assets/A.prefab", crc, 10, 0}})).Add("ImplicitBundle", ImplicitBytes({}));
        return Container(w);
    };
    // The keys can be const because the remembered generation and item are mutable.
    const AssetNameKey key("Assets/A.prefab");
    const AssetNameKey unknown("Assets/None.prefab");
    AssetCatalog c;
    c.Initialize(mapping(1));
    for (int round = 0; round < 2; ++round) {  // found, then remembered
        ASSERT_TRUE(c.GetCatalogItemByAssetName(key));
        EXPECT_EQ(c.GetCatalogItemByAssetName(key)->AssetCRC, 1u);
        EXPECT_FALSE(c.GetCatalogItemByAssetName(unknown));
    }
    AssetCatalog other;
    other.Initialize(mapping(3));
    // The key holds one generation at a time, so moving between two live catalogs makes it look
    // the name up again on each switch: 3 here, then 1.
    EXPECT_EQ(other.GetCatalogItemByAssetName(key)->AssetCRC, 3u);
    EXPECT_EQ(c.GetCatalogItemByAssetName(key)->AssetCRC, 1u);

    c.Initialize(mapping(2));
    EXPECT_EQ(c.GetCatalogItemByAssetName(key)->AssetCRC, 2u);
    // The name index is now empty and has a new number, so the key looks again and finds nothing.
    c.Dispose();
    EXPECT_FALSE(c.GetCatalogItemByAssetName(key));
}

// A reader's memo of its last name answers only for the index build it came from.
TEST_F(AssetCatalogTest, NameMemoFollowsTheIndexItWasFoundIn) {
    auto mapping = [](uint32_t crc) {
        BinaryBundleWriter w;
        // B's CRC is A's plus 100, so the expected values 101, 103 and 102 below identify both the
        // row and the container.
        w.Add("CatalogMapping", MappingBytes({{"Assets/A.prefab", crc, 10, 0}, {"Assets/B.prefab", crc + 100, 10, 1}}))
            .Add("ImplicitBundle", ImplicitBytes({}));
        return Container(w);
    };
    const std::string a = "Assets/A.prefab";
    const std::string b = "Assets/B.prefab";
    // Starts with generation 0 and null pointers. The generation is compared first, so the null
    // key is not dereferenced.
    AssetCatalog::NameMemo memo;
    AssetCatalog c;
    c.Initialize(mapping(1));
    for (int round = 0; round < 2; ++round) {  // found, then remembered
        ASSERT_NE(c.FindCatalogItem(a, memo), nullptr);
        EXPECT_EQ(c.FindCatalogItem(a, memo)->AssetCRC, 1u);
    }
    // The generation matches here and the lengths are equal, so only comparing the characters can
    // tell that the memo holds A.
    EXPECT_EQ(c.FindCatalogItem(b, memo)->AssetCRC, 101u);  // another name of the same length
    // A miss does not overwrite the memo, which goes on holding B for the next line.
    EXPECT_EQ(c.FindCatalogItem("Assets/None.prefab", memo), nullptr);
    EXPECT_EQ(c.FindCatalogItem(b, memo)->AssetCRC, 101u);
    AssetCatalog other;
    other.Initialize(mapping(3));
    EXPECT_EQ(other.FindCatalogItem(b, memo)->AssetCRC, 103u);
    EXPECT_EQ(c.FindCatalogItem(b, memo)->AssetCRC, 101u);

    c.Initialize(mapping(2));
    EXPECT_EQ(c.FindCatalogItem(b, memo)->AssetCRC, 102u);
    c.Dispose();
    // The memo still points at storage that Dispose cleared; the generation test turns it away
    // before either pointer is used.
    EXPECT_EQ(c.FindCatalogItem(b, memo), nullptr);
}

TEST_F(AssetCatalogTest, MalformedCatalogs) {
    // Without "ImplicitBundle": invalid, but lookups work and closures skip implicit bundles.
    AssetCatalog noImplicit;
    noImplicit.Initialize(Container(SampleCatalog(false)));
    EXPECT_FALSE(noImplicit.IsValid());
    EXPECT_EQ(noImplicit.GetAssetPathByAssetName("Assets/A.prefab"), "assets/a.prefab");
    // Bundle 77 is known only through the implicit set, so without that entry it is skipped, and
    // 40 behind it is not reached.
    EXPECT_EQ(noImplicit.GetAllDependenciesReal("30"), Names{"30"});

    BinaryBundleWriter dup;
    dup.Add("CatalogMapping", MappingBytes({{"Assets/A.prefab", 1, 10, 0}, {"Assets/A.prefab", 2, 10, 0}}))
        .Add("ImplicitBundle", ImplicitBytes({}));
    AssetCatalog duplicate;
    duplicate.Initialize(Container(dup));
    EXPECT_FALSE(duplicate.IsValid());
    // The first row was fine on its own, but the index is stored only after all rows pass, so not
    // even that one is found.
    EXPECT_FALSE(duplicate.GetCatalogItemByAssetName("Assets/A.prefab"));
    EXPECT_TRUE(log_.Contains("names Assets/A.prefab twice"));

    BinaryBundleWriter damaged;
    // The implicit entry is well formed, so the failure can only come from the mapping.
    damaged.Add("CatalogMapping", "\xFF\xFF\xFF\x7F garbage").Add("ImplicitBundle", ImplicitBytes({}));
    AssetCatalog bad;
    bad.Initialize(Container(damaged));
    EXPECT_FALSE(bad.IsValid());
    EXPECT_TRUE(log_.Contains("CatalogMapping is damaged"));

    BinaryBundleWriter badEntry;
    badEntry.Add("CatalogMapping", MappingBytes({{"Assets/X", 1, 10, 0}})).Add("ImplicitBundle", ImplicitBytes({}))
        .Add("10", "\x04\x00\x00\x00\xFF\xFF");
    AssetCatalog entry;
    entry.Initialize(Container(badEntry));
    // Bundle tables are not looked at during initialization. The damage in entry "10" shows when
    // the path query first needs it, and the table is then not cached.
    EXPECT_TRUE(entry.IsValid());
    EXPECT_FALSE(entry.GetAssetPathByAssetName("Assets/X"));
    EXPECT_FALSE(entry.IsBundleInfoLoaded(10));
    EXPECT_TRUE(log_.Contains("Content table 10 is damaged"));

    AssetCatalog missing;
    missing.Initialize(std::string("/nonexistent/assetcatalog.bytes"));
    EXPECT_FALSE(missing.IsValid());
    EXPECT_FALSE(missing.GetResourceBundleCRCByAssetName("Assets/A.prefab"));
    // "10" parses as a number, so the optional holds an empty list and value() does not throw.
    EXPECT_FALSE(missing.GetAllDependenciesReal("10").value().size());
}

TEST_F(AssetCatalogTest, InitializesFromAFileAsynchronously) {
    auto dir = engine::testing::ScratchDir("catalog_");
    std::filesystem::create_directories(dir);
    const std::string path = (dir / AssetCatalog::BundleName).string();
    SampleCatalog().WriteFile(path);
    AssetCatalog c;
    c.InitializeAsync(path).Result();
    EXPECT_TRUE(c.IsValid());
    // This closure loads tables through the blocking path but does not pass through bundle 20,
    // which must stay uncached for the reads below to go to the missing file.
    EXPECT_EQ(c.GetAllDependenciesReal("30"), (Names{"30", "77", "40"}));
    // The file going away: asynchronous table reads give nothing, logged, and do not fault.
    std::filesystem::remove_all(dir);
    EXPECT_EQ(c.GetOrLoadBundleInfoAsync(20, nullptr).Result(), nullptr);
    EXPECT_TRUE(log_.Contains("AssetCatalog - reading 20 failed"));
    // The failed read above stored nothing, so this call tries again instead of returning early.
    c.TryLoadBundleInfoAsync(20, nullptr).Result();
    EXPECT_FALSE(c.IsBundleInfoLoaded(20));
}

}  // namespace asset_catalog_test
}  // namespace
}  // namespace AssetBundleMgr
