/*
 * Exercises version comparison and the parsing, indexing, comparing and loading of bundle-info
 * documents. Document builds a valid two-catalog JSON document, which the tests use as it is or
 * spoil in one place, and Parsed loads it into a BundleInfos. Loading does not refuse duplicates,
 * so the tests of lookups and duplicates call Initialize themselves. The fixture near the end
 * works with real files and process-wide settings, which is why it moves the data root to a
 * scratch folder.
 */
#include "content/runtime/bundle_infos.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "content/runtime/ab_caching.h"
#include "content/runtime/ab_profile.h"
#include "content/runtime/keyed_assets.h"
#include "engine/application.h"
#include "engine/log_console.h"
#include "engine/testing/scratch_dir.h"

namespace AssetBundleMgr {
namespace {
namespace bundle_infos_test {

using nlohmann::json;

// Parts are compared as numbers: 1.2.10 is newer than 1.2.9 because 10 > 9, although as text "1"
// sorts before "9".
TEST(AbProfile, VersionsCompareAsNumbersWithMissingPartsAsZero) {
    const std::tuple<const char*, const char*, int> cases[] = {
        {"1.2.10", "1.2.9", 1}, {"1.2", "1.2.0", 0}, {"2.0", "1.9.9", 1}, {"1.9.9", "2", -1},
        {"1.0.0", "1.0.0", 0},  {"0.10", "0.9", 1},  {"3", "3.0.1", -1},
    };
    for (const auto& [a, b, want] : cases) {
        EXPECT_EQ(AbProfile::CompareVersion(a, b), want) << a << " vs " << b;
        // Swapping the arguments must flip the sign and leave a tie at 0.
        EXPECT_EQ(AbProfile::CompareVersion(b, a), -want) << b << " vs " << a;
    }
    engine::ScopedLogCapture log;
    // Only parts missing at the end count as zero. An empty part, a letter, a suffix, a sign or an
    // empty text is an error, thrown by CompareVersion and returned as no value by
    // TryCompareVersion.
    for (const char* bad : {"1.a", "1..2", "", "1.2-beta", "-1.0"}) {
        EXPECT_THROW(AbProfile::CompareVersion(bad, "1.2"), VersionFormatError) << bad;
        EXPECT_FALSE(AbProfile::TryCompareVersion("1.2", bad).has_value()) << bad;
    }
    // The first flag zeroes the first part and the second flag the last one, so with both set
    // 3.2.1 becomes 0.2.0.
    EXPECT_EQ(AbProfile::GetVersion("3.2.1", true, false), "0.2.1");
    EXPECT_EQ(AbProfile::GetVersion("3.2.1", false, true), "3.2.0");
    EXPECT_EQ(AbProfile::GetVersion("3.2.1", true, true), "0.2.0");
    EXPECT_EQ(AbProfile::SubVersion("1.2.3.4", 1, 2), "2.3");
    // A last argument of 0 does not mean an empty result: from index 2 the rest of the version is
    // taken, 3.4.
    EXPECT_EQ(AbProfile::SubVersion("1.2.3.4", 2, 0), "3.4");
}

json Bundle(const std::string& rel, int size, const std::string& md5 = "m") {
    return {{"group", "g"}, {"fileInfo", {{"size", size}, {"relativePath", rel}, {"md5", md5}}}};
}

// M1 is in both catalogs with different files, so the module index meets a repeated name while the
// bundle paths stay unique. The FirstPack names carry a 32-character MD5 before the extension, the
// part that key paths leave out.
json Document(const std::string& version) {
    const std::string md5(32, 'a');
    return {{"channel", "android"},
            {"version", version},
            {"catalogs",
             {{{"catalogName", "default"},
               {"modules",
                {{{"moduleName", "FirstPack"},
                  {"bundles", {Bundle("catalog_home_" + md5 + ".json", 10), Bundle("keys_" + md5 + ".bin", 5)}}},
                 {{"moduleName", "M1"}, {"bundles", {Bundle("m1/a.bundle", 2000)}}}}}},
              {{"catalogName", "extra"},
               {"modules", {{{"moduleName", "M1"}, {"bundles", {Bundle("m1/b.bundle", 7)}}}}}}}}};
}

// A failed load is recorded with its error but does not end the test, so a caller that goes on to
// use the object should assert on the pointer first.
std::shared_ptr<BundleInfos> Parsed(const json& doc) {
    auto text = doc.dump();
    auto r = KeyedAssets::LoadBundleInfos(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), false);
    EXPECT_TRUE(r.Succeeded()) << r.Error;
    return r.Result;
}

TEST(BundleInfos, IndexesModulesPathsAndFirstPackKeys) {
    // The capture must exist before the document is loaded and indexed, because the conflict
    // message checked further down is logged on the way.
    engine::ScopedLogCapture log;
    auto infos = Parsed(Document("1.0"));
    ASSERT_TRUE(infos);
    std::string error;
    ASSERT_TRUE(infos->Initialize(error)) << error;
    const std::string md5(32, 'a');
    auto parts = infos->GetCatalogParts("default");
    // Only the catalog_ file counts as a part. Its name loses the prefix, the MD5 and the
    // extension, while its key keeps the MD5.
    ASSERT_EQ(parts.size(), 1u);
    EXPECT_EQ(parts[0].partName, "home");
    EXPECT_EQ(parts[0].key, "default/catalog_home_" + md5 + ".json");
    EXPECT_EQ(infos->GetPathWithMd5("default/catalog_home.json").value_or(""), "catalog_home_" + md5 + ".json");
    EXPECT_EQ(infos->GetPathWithMd5("default/keys.bin").value_or(""), "keys_" + md5 + ".bin");
    BundleInfo b;
    // An indexed path is channel, catalog and relativePath joined by slashes.
    ASSERT_TRUE(infos->TryGetBundle("android/default/m1/a.bundle", b));
    EXPECT_EQ(b.module, "M1");
    EXPECT_EQ(infos->GetCatalogName(b), "default");
    // The same module in a second catalog: logged, its bundles appended to the first list.
    std::vector<BundleInfo> m1;
    ASSERT_TRUE(infos->TryGetModule("M1", m1));
    EXPECT_EQ(m1.size(), 2u);
    EXPECT_TRUE(log.Contains("Module: M1 conflict, Catalog: extra"));
    EXPECT_EQ(BundleInfos::GetFileSize(1023), "1023B");
    EXPECT_EQ(BundleInfos::GetFileSize(1024), "1.00K");
    EXPECT_EQ(BundleInfos::GetFileSize(3 * 1024 * 1024), "3.00M");

    // m1/a.bundle keeps its path but gets another md5, and m1/b.bundle disappears: one update and
    // one removal. The edits are made in the parsed catalogs, so Compare has to read that list to
    // see them.
    auto next = Parsed(Document("1.1"));
    next->catalogs[0].modules[1].bundles[0].fileInfo.md5 = "changed";
    next->catalogs[1].modules[0].bundles.clear();
    const std::string report = infos->Compare(*next);
    // The two labels count updated and removed bundles. The tab after the digit makes sure that 1
    // is the whole number and not the start of 12.
    EXPECT_NE(report.find("更新数量：1\t"), std::string::npos) << report;
    EXPECT_NE(report.find("剔除数量：1\t"), std::string::npos) << report;
}

TEST(BundleInfos, PendingBundleOpensAreKeptByNameAndAssetPacksNeedNothing) {
    BundleInfos infos;
    auto first = std::make_shared<engine::AssetBundleCreateRequest>();
    auto second = std::make_shared<engine::AssetBundleCreateRequest>();
    infos.AddBundleRequest("m1/a", first);
    infos.AddBundleRequest("m1/a", second);  // the later open replaces the earlier
    BundleInfos::BundleRequest found;
    ASSERT_TRUE(infos.TryGetBundleRequest("m1/a", found));
    // Comparing shared pointers compares addresses, so this shows that the second request itself
    // is returned.
    EXPECT_EQ(found, second);
    EXPECT_FALSE(infos.TryGetBundleRequest("m1/b", found));
    infos.RemoveBundleRequest("m1/a");
    EXPECT_FALSE(infos.TryGetBundleRequest("m1/a", found));
    EXPECT_TRUE(infos.RetrieveAssetPackBatchAsync().IsCompleted());
}

TEST(BundleInfos, PathsThatLeaveTheirFolderAndDuplicatesAreRefused) {
    for (const char* rel : {"../x.bundle", "/etc/passwd", "a\\b.bundle", "a/../../b", ""}) {
        json doc = Document("1.0");
        // Module index 1 of the first catalog is M1, the name the error must contain.
        doc["catalogs"][0]["modules"][1]["bundles"][0]["fileInfo"]["relativePath"] = rel;
        const auto text = doc.dump();
        std::string error;
        EXPECT_FALSE(BundleInfos::Parse(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), error))
            << rel;
        EXPECT_NE(error.find("module M1"), std::string::npos) << error;
    }
    // Empty input, cut-off JSON, a top level that is no object and members of the wrong type must
    // come back as no value with a reason, not as an exception.
    for (const char* text : {"", "{", "[]", R"({"catalogs": 3})", R"({"version": 1})"}) {
        std::string error;
        EXPECT_FALSE(BundleInfos::Parse(std::span(reinterpret_cast<const uint8_t*>(text), strlen(text)), error)) << text;
        EXPECT_FALSE(error.empty());
    }
    json doc = Document("1.0");
    // Parsed still succeeds with the repeated path; the refusal comes from Initialize.
    doc["catalogs"][0]["modules"][1]["bundles"].push_back(Bundle("m1/a.bundle", 1));
    auto infos = Parsed(doc);
    std::string error;
    EXPECT_FALSE(infos->Initialize(error));
    EXPECT_NE(error.find("android/default/m1/a.bundle"), std::string::npos);
    // One file in two modules: the refusal names both.
    doc = Document("1.0");
    doc["catalogs"][0]["modules"].push_back({{"moduleName", "M2"}, {"bundles", {Bundle("m1/a.bundle", 1)}}});
    infos = Parsed(doc);
    EXPECT_FALSE(infos->Initialize(error));
    EXPECT_NE(error.find("android/default/m1/a.bundle"), std::string::npos) << error;
    EXPECT_NE(error.find("module M1 and in module M2"), std::string::npos) << error;
}

// Gives each test its own data root and puts the previous one back afterwards, since the root is
// shared by the whole process.
class BundleInfosFiles : public engine::testing::ScratchFolderTest {
protected:
    BundleInfosFiles() : ScratchFolderTest("bundle_infos_") {}
    void SetUp() override {
        ScratchFolderTest::SetUp();
        previousRoot_ = engine::Application::dataRoot();
        engine::Application::SetDataRoot(dir_.string());
        // Settings and cache outlive a single test, so leftovers would otherwise show up in the
        // catalog lists checked below.
        KeyedAssets::ContentSettings() = {};
        AbCaching::Default().Clear();
    }
    void TearDown() override {
        engine::Application::SetDataRoot(previousRoot_);
        ScratchFolderTest::TearDown();
    }
    std::string previousRoot_;
    // The remote copy goes under the persistent data path, the packaged one under streaming
    // assets. The temporary stream closes at the end of its statement, so the file is complete
    // before a loader reads it.
    void Write(bool remote, const json& doc) {
        const std::string base = remote ? engine::Application::persistentDataPath() : engine::Application::streamingAssetsPath();
        std::filesystem::create_directories(base + "/KeyedAssets");
        std::ofstream(base + "/KeyedAssets/BundleInfos.json") << doc.dump();
    }
    engine::ScopedLogCapture log_;
};

TEST_F(BundleInfosFiles, TheNewerCopyWinsAndTheMainRootFillsTheSettings) {
    // Neither copy has been written yet.
    EXPECT_EQ(KeyedAssets::LoadBundleInfos("KeyedAssets").Error, "Load bundle infos failed!");
    // The last value tells whether the downloaded copy wins. A tie goes to the packaged copy, and
    // so does a downloaded version that cannot be parsed, such as 1.x.
    const std::tuple<const char*, const char*, bool> cases[] = {
        {"1.2", "1.2", false}, {"1.10", "1.9", true}, {"1.2", "1.10", false}, {"1.x", "1.0", false}};
    for (const auto& [downloaded, packaged, remoteWins] : cases) {
        Write(true, Document(downloaded));
        Write(false, Document(packaged));
        auto r = KeyedAssets::LoadBundleInfos("KeyedAssets");
        ASSERT_TRUE(r.Succeeded());
        EXPECT_EQ(r.Result->isRemote, remoteWins) << downloaded << " vs " << packaged;
    }
    auto r = KeyedAssets::LoadBundleInfos("KeyedAssets", false);
    ASSERT_TRUE(KeyedAssets::SetBundleInfos(AbProfile::GetRootFolder(), r.Result));
    EXPECT_EQ(KeyedAssets::ContentSettings().MainCatalog, "default");
    EXPECT_EQ(KeyedAssets::ContentSettings().Catalogs, (std::vector<std::string>{"default", "extra"}));
    // A pointer comparison: the cache must return the same object that was set.
    EXPECT_EQ(AbCaching::Default().GetBundleInfos(""), r.Result);

    // A document without catalogs still leaves one entry, default, in the settings.
    auto empty = std::make_shared<BundleInfos>();
    ASSERT_TRUE(KeyedAssets::SetBundleInfos(AbProfile::GetRootFolder(), empty));
    EXPECT_EQ(KeyedAssets::ContentSettings().Catalogs, (std::vector<std::string>{"default"}));
    // An unknown module still yields a record, marked as in the install pack, so HasModule is the
    // call that tells it apart.
    EXPECT_TRUE(KeyedAssets::GetModule("Nope").inInstallPack);
    EXPECT_FALSE(KeyedAssets::HasModule("Nope"));
}

}  // namespace bundle_infos_test
}  // namespace
}  // namespace AssetBundleMgr
