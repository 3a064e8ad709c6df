/*
 * Tests the module graph, the data files of a root folder and the mapping of locations to bundle
 * records. The graph tests hand JSON straight to the parser and touch no disk. The file tests
 * point the application's data root at a scratch folder, write small files at the paths
 * KeyedAssets itself computes, and read them back through its loaders. KeyedAssets keeps settings,
 * module table and caches in static state, so the fixture resets them; Install has to run before
 * modules are loaded or bundles are looked up.
 */
#include "content/runtime/keyed_assets.h"

#include <gtest/gtest.h>

#include "content/formats/testing/relation_info_writer.h"

#include <fstream>
#include <nlohmann/json.hpp>

#include "content/runtime/ab_caching.h"
#include "content/runtime/ab_profile.h"
#include "engine/application.h"
#include "engine/log_console.h"
#include "engine/testing/scratch_dir.h"

namespace AssetBundleMgr {
namespace {
namespace keyed_assets_test {

using nlohmann::json;

std::optional<ModuleSet> Parse(const json& doc, std::string& error) {
    const std::string text = doc.dump();
    return KeyedAssets::ParseModuleSet(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), error);
}

// Keeps the order of the list, so the comparisons below check order as well as presence.
std::vector<std::string> Names(const ModuleData& m) {
    std::vector<std::string> out;
    for (const auto& d : m.modules) out.push_back(d.moduleName);
    return out;
}

TEST(ModuleGraph, CyclesEndAndEveryModuleListsAllItNeeds) {
    std::string error;
    // Dependencies are positions in this list: A needs 1, which is B, B needs 2, which is C, and C
    // needs 0, which closes the cycle at A. D has no dependencies entry at all.
    auto set = Parse({{"modules",
                       {{{"moduleName", "A"}, {"dependencies", {1}}},
                        {{"moduleName", "B"}, {"dependencies", {2}}},
                        {{"moduleName", "C"}, {"dependencies", {0}}},
                        {{"moduleName", "D"}}}}},
                     error);
    ASSERT_TRUE(set) << error;
    auto table = KeyedAssets::GenerateRuntimeModules(*set, "1.0", error);
    ASSERT_TRUE(table) << error;
    // Following A leads to B, then C, then back to A, so A ends up last in its own list. Expansion
    // has to stop at a module it has already taken, or this cycle would never end.
    EXPECT_EQ(Names(table->at("A")), (std::vector<std::string>{"B", "C", "A"}));
    EXPECT_EQ(Names(table->at("B")), (std::vector<std::string>{"C", "A", "B"}));
    EXPECT_EQ(Names(table->at("C")), (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_TRUE(table->at("D").modules.empty());
    EXPECT_EQ(table->at("A").version, "1.0");

    ModuleSet twice{std::vector<ModuleData>(2)};
    twice.modules[0].moduleName = twice.modules[1].moduleName = "A";
    EXPECT_FALSE(KeyedAssets::GenerateRuntimeModules(twice, "1.0", error));
    EXPECT_NE(error.find("module A is listed twice"), std::string::npos);
}

TEST(ModuleGraph, BadRecordsAreRefusedByName) {
    // Pairs a document with a fragment its error must contain. Index 5 in a list of one module is
    // out of range, since 0 is the sole valid index; the last case has a number where the list
    // belongs.
    const std::pair<json, const char*> cases[] = {
        {{{"modules", {{{"moduleName", "../up"}}}}}, "module 0: module name"},
        {{{"modules", {{{"moduleName", "A"}, {"dependencies", {5}}}}}}, "(A): a dependency"},
        {{{"modules", {{{"moduleName", "A"}, {"catalogName", "/abs"}}}}}, "catalog \"/abs\""},
        {{{"modules", 3}}, "no \"modules\""},
    };
    for (const auto& [doc, why] : cases) {
        std::string error;
        EXPECT_FALSE(Parse(doc, error)) << why;
        EXPECT_NE(error.find(why), std::string::npos) << error;
    }
}

// Gives a test its own data root and a known starting state. TearDown leaves the content settings
// and the catalog table as they are; the next SetUp overwrites them.
class KeyedAssetFiles : public engine::testing::ScratchFolderTest {
protected:
    KeyedAssetFiles() : ScratchFolderTest("keyed_assets_") {}
    void SetUp() override {
        ScratchFolderTest::SetUp();
        previousRoot_ = engine::Application::dataRoot();
        engine::Application::SetDataRoot(dir_.string());
        // Assigning an empty Settings drops modules, catalogs and version left by an earlier test.
        // The channel is set afterwards, since the reset would clear it, and it becomes a folder
        // name in the Channel paths.
        KeyedAssets::ContentSettings() = {};
        KeyedAssets::ContentSettings().Channel = "android";
        KeyedAssets::CatalogToRootFolder().clear();
        KeyedAssets::ClearLocationCache();
        AbCaching::Default().Clear();
    }
    void TearDown() override {
        KeyedAssets::ClearLocationCache();
        AbCaching::Default().Clear();
        engine::Application::SetDataRoot(previousRoot_);
        ScratchFolderTest::TearDown();
    }
    static void WriteFile(const std::string& path, const std::string& text) {
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << text;
    }
    // Installs a document with two catalogs: "default", whose module M1 owns m1/a.bundle, and an
    // unnamed one holding FirstPack. The module list's file name is built here, and a test that
    // loads modules has to write a file of exactly that name.
    void Install(const std::string& version) {
        auto infos = std::make_shared<BundleInfos>();
        infos->channel = "android";
        infos->version = version;
        CatalogBundles c{"default", {}};
        ModuleBundles m{"", "M1", {}};
        BundleInfo b;
        b.fileInfo.relativePath = "m1/a.bundle";
        m.bundles.push_back(b);
        ModuleBundles first{"", "FirstPack", {}};
        BundleInfo modules;
        modules.fileInfo.relativePath = "modules_" + std::string(32, 'c') + ".json";
        first.bundles.push_back(modules);
        c.modules = {m};
        infos->catalogs.push_back(c);
        // The module list sits at the root of the first pack, outside every catalog.
        infos->catalogs.push_back({"", {first}});
        // A fatal assertion in a helper returns from the helper alone, so the calling test still
        // runs on after a failure here.
        ASSERT_TRUE(KeyedAssets::SetBundleInfos(AbProfile::GetRootFolder(), infos));
    }
    std::string previousRoot_;
    engine::ScopedLogCapture log_;
};

// A data record read from JSON.
struct DataPoint {
    int x = 0;
    std::string name;
};
// Found by argument-dependent lookup, so it has to stay in DataPoint's namespace. A missing key or
// a wrong type throws, which TryLoadData turns into a failed result.
void from_json(const nlohmann::json& j, DataPoint& p) {
    p.x = j.at("x").get<int>();
    p.name = j.at("name").get<std::string>();
}

TEST_F(KeyedAssetFiles, CachedDataFilesWinOverPackagedOnes) {
    const std::string root = AbProfile::GetRootFolder();
    WriteFile(KeyedAssets::GetOriginPath(KeyedAssets::LoadDataFrom::Channel, "x.txt"), "origin");
    // Both sources are allowed but no cached copy exists yet, so the first load falls back to the
    // packaged text.
    auto both = KeyedAssets::Origin | KeyedAssets::Cached;
    EXPECT_EQ(KeyedAssets::TryLoadText(root, KeyedAssets::LoadDataFrom::Channel, "x.txt", both).Result, "origin");
    WriteFile(KeyedAssets::GetCachePath(KeyedAssets::LoadDataFrom::Channel, root, "x.txt"), "cached");
    EXPECT_EQ(KeyedAssets::TryLoadText(root, KeyedAssets::LoadDataFrom::Channel, "x.txt", both).Result, "cached");
    EXPECT_EQ(KeyedAssets::TryLoadText(root, KeyedAssets::LoadDataFrom::Channel, "x.txt", KeyedAssets::Origin).Result,
              "origin");
    EXPECT_FALSE(KeyedAssets::TryLoadText(root, KeyedAssets::LoadDataFrom::Channel, "../x.txt", both).Succeeded());
    EXPECT_FALSE(KeyedAssets::TryLoadText(root, KeyedAssets::LoadDataFrom::Channel, "none.txt", both).Succeeded());
}

// A custom-serialized data file reads as its MS-NRBF object; an empty or
// damaged one gives the failure's text; build data paths name channel and catalog.
TEST_F(KeyedAssetFiles, CustomSerializedFilesReadAsTheirObjectAndBuildDataPathsNameChannelAndCatalog) {
    const std::string root = AbProfile::GetRootFolder();
    const auto bytes = testing::RelationInfoBytes({{"Hero", "hero.bundle", "Assets/Hero.prefab"}});
    WriteFile(KeyedAssets::GetOriginPath(KeyedAssets::LoadDataFrom::Channel, "relation.bytes"),
              std::string(bytes.begin(), bytes.end()));
    WriteFile(KeyedAssets::GetOriginPath(KeyedAssets::LoadDataFrom::Channel, "empty.bytes"), "");
    WriteFile(KeyedAssets::GetOriginPath(KeyedAssets::LoadDataFrom::Channel, "damaged.bytes"), "not nrbf");
    const auto origin = KeyedAssets::Origin;
    auto r = KeyedAssets::TryLoadRelationInfo(root, KeyedAssets::LoadDataFrom::Channel, "relation.bytes", origin);
    ASSERT_TRUE(r.Succeeded()) << r.Error;
    ASSERT_EQ(r.Result.RelationFiles.size(), 1u);
    EXPECT_EQ(r.Result.RelationFiles[0].relationPath, "Assets/Hero.prefab");
    // The check for empty bytes comes before the choice of conversion, so this text does not
    // depend on T.
    EXPECT_EQ(KeyedAssets::TryLoadRelationInfo(root, KeyedAssets::LoadDataFrom::Channel, "empty.bytes", origin).Error,
              "Try to convert content can't be empty!");
    EXPECT_FALSE(KeyedAssets::TryLoadRelationInfo(root, KeyedAssets::LoadDataFrom::Channel, "damaged.bytes", origin).Succeeded());
    // The generic asynchronous form: each kind of T, and the failures' texts with the flags by name.
    WriteFile(KeyedAssets::GetOriginPath(KeyedAssets::LoadDataFrom::Channel, "point.json"), R"({"x": 3, "name": "p"})");
    WriteFile(KeyedAssets::GetOriginPath(KeyedAssets::LoadDataFrom::Channel, "bad.json"), "{");
    const auto from = KeyedAssets::LoadDataFrom::Channel;
    auto relation = KeyedAssets::LoadDataAsync<NrbfRelationInfo>(root, from, "relation.bytes", origin);
    // LoadDataAsync awaits nothing, so its task is complete on return; the checks after this one
    // read Result() without waiting.
    ASSERT_TRUE(relation.IsCompleted());
    ASSERT_TRUE(relation.Result().Succeeded());
    EXPECT_EQ(relation.Result().Result.RelationFiles.at(0).relationPath, "Assets/Hero.prefab");
    auto point = KeyedAssets::LoadDataAsync<DataPoint>(root, from, "point.json", origin);
    ASSERT_TRUE(point.Result().Succeeded()) << point.Result().Error;
    EXPECT_EQ(point.Result().Result.x, 3);
    EXPECT_EQ(point.Result().Result.name, "p");
    // Entry i here goes with texts[i]. Origin | Cached is 1 | 2 = 3 and is spelled "Origin,
    // Cached"; None asks for no source. Empty bytes report their own text, without file name or
    // flags.
    const std::pair<const char*, int32_t> failures[] = {{"empty.bytes", origin}, {"none.bytes", origin},
                                                        {"none.bytes", KeyedAssets::Origin | KeyedAssets::Cached},
                                                        {"none.bytes", KeyedAssets::None}};
    const char* texts[] = {"Try to convert content can't be empty!", "Load none.bytes failed, Origin",
                           "Load none.bytes failed, Origin, Cached", "Load none.bytes failed, None"};
    for (size_t i = 0; i < std::size(failures); ++i) {
        auto t = KeyedAssets::LoadDataAsync<NrbfRelationInfo>(root, from, failures[i].first, failures[i].second);
        EXPECT_EQ(t.Result().Error, texts[i]);
    }
    // An unclosed brace makes the JSON parser throw. The text is the library's own, so the test
    // asks just that there is one.
    auto bad = KeyedAssets::LoadDataAsync<DataPoint>(root, from, "bad.json", origin);
    EXPECT_FALSE(bad.Result().Succeeded());
    EXPECT_FALSE(bad.Result().Error.empty());
    auto text = KeyedAssets::LoadDataAsync<std::string>(root, from, "point.json", origin);
    EXPECT_EQ(text.Result().Result, R"({"x": 3, "name": "p"})");

    const std::string base = KeyedAssets::BuildDataPath();
    EXPECT_EQ(KeyedAssets::GetPlayerBuildDataPath("c", "k"), base + "/c/k");
    EXPECT_EQ(KeyedAssets::GetPlayerBuildDataPath("c", ""), base + "/c");
    EXPECT_EQ(KeyedAssets::GetPlayerBuildDataPath("", "k"), base);
}

TEST_F(KeyedAssetFiles, TheModuleListOfTheFirstPackBecomesTheModuleTable) {
    Install("2.0");
    const std::string root = AbProfile::GetRootFolder();
    // Has the name that Install listed under FirstPack; the loader finds the file through that
    // record.
    WriteFile(KeyedAssets::GetOriginPath(KeyedAssets::LoadDataFrom::Channel, "modules_" + std::string(32, 'c') + ".json"),
              json({{"modules", {{{"moduleName", "M1"}, {"catalogName", "default"}}}}}).dump());
    auto r = KeyedAssets::TryLoadModules(root, "2.0");
    ASSERT_TRUE(r.Succeeded()) << r.Error;
    EXPECT_TRUE(KeyedAssets::HasModule("M1"));
    EXPECT_EQ(KeyedAssets::GetModule("M1").version, "2.0");
    // Emptied so that the checks below prove the asynchronous form fills the table again. The
    // version passed in, 3.0, reaches the modules although the installed document says 2.0.
    KeyedAssets::ContentSettings().Modules.clear();
    auto later = KeyedAssets::LoadModulesAsync(root, "3.0");
    ASSERT_TRUE(later.Result().Succeeded()) << later.Result().Error;
    EXPECT_EQ(later.Result().Result.at("M1").version, "3.0");
    EXPECT_EQ(KeyedAssets::GetModule("M1").version, "3.0");
}

TEST_F(KeyedAssetFiles, LocationsMapToTheirBundleRecords) {
    Install("2.0");
    KeyedAssets::CatalogToRootFolder()["default"] = AbProfile::GetRootFolder();
    ModuleData m1;
    m1.moduleName = "M1";
    m1.version = "2.0";
    KeyedAssets::ContentSettings().Modules["M1"] = m1;

    // The text between the colon and the underscore is taken as the catalog, and the channel goes
    // in front: default_a.bundle becomes android/default/a.bundle.
    auto pad = KeyedAssets::MapLocation("pad:default_a.bundle");
    EXPECT_EQ(pad.localPath, "android/default/a.bundle");
    EXPECT_EQ(pad.catalogName, "default");
    EXPECT_TRUE(pad.url.empty());

    // The versions differ: the bundle counts as inside the install pack.
    KeyedAssets::ContentSettings().ResVersion = "1.0";
    const std::string id = KeyedAssets::BuildDataPath() + "/android/default/m1/a.bundle";
    auto packaged = KeyedAssets::MapLocation(id);
    EXPECT_EQ(packaged.catalogName, "default");
    EXPECT_EQ(packaged.bundleInfo.module, "M1");
    EXPECT_TRUE(packaged.module.inInstallPack);
    EXPECT_EQ(packaged.module.version, "2.0");

    // A path without a folder after the channel is not cached: a later request tries again.
    const std::string bad = KeyedAssets::BuildDataPath() + "/android";
    EXPECT_TRUE(KeyedAssets::MapLocation(bad).localPath.empty());
    EXPECT_TRUE(log_.Contains("get channel failed!"));
    // Cleared so that the second message can come from the second request alone; a cached answer
    // would leave the log empty.
    log_.Clear();
    EXPECT_TRUE(KeyedAssets::MapLocation(bad).localPath.empty());
    EXPECT_TRUE(log_.Contains("get channel failed!"));
}

}  // namespace keyed_assets_test
}  // namespace
}  // namespace AssetBundleMgr
