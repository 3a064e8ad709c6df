/*
 * Tests the bundle manager from two sides: with in-memory fakes that count opens and reads, and
 * with real engine bundles written to disk. The fixture installs the fake opener and a fixed
 * version before each test, and the last test swaps in the engine's opener. The counters show that
 * bundles and marks are not fetched again, while the captured log shows when the mark warning
 * appears. Two of the tests repeat their calls from Lua to cover the script binding.
 */
#include "services/lua/bundle_res_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/application.h"
#include "engine/game_object.h"
#include "engine/testing/bundle_writer.h"
#include "runtime/platform/md5.h"
#include "services/lua/testing/lua_host_fixture.h"

namespace {
namespace bundle_res_manager_test {

struct TextBundle : IResBundle {
    std::map<std::string, std::string> text;
    // Counts misses too, so a mark lookup that finds nothing still shows.
    int reads = 0;
    std::optional<std::vector<uint8_t>> LoadTextAsset(const std::string& name) override {
        ++reads;
        auto it = text.find(name);
        if (it == text.end()) return std::nullopt;
        return std::vector<uint8_t>(it->second.begin(), it->second.end());
    }
    engine::GameObject* LoadObjectTemplate(const std::string&) override { return nullptr; }
};

// Bundle files are named after the bundle; their bytes are the bundle's name.
struct Opener : IResBundleOpener {
    std::map<std::string, std::shared_ptr<TextBundle>> bundles;
    // Counts attempts, including those that find no bundle, so assertions on it have to come
    // before loads of unknown names.
    int opens = 0;
    std::shared_ptr<IResBundle> LoadFromMemory(const std::vector<uint8_t>& bytes) override {
        ++opens;
        // The content serves as the key: a file holding the text "gm" yields the bundle added as
        // "gm".
        auto it = bundles.find(std::string(bytes.begin(), bytes.end()));
        return it == bundles.end() ? nullptr : it->second;
    }
    std::shared_ptr<IResBundle> LoadFromFile(const std::string& path) override {
        ++opens;
        // Only the last path component matters and the disk is not touched, so
        // LoadBytesFromResBundle works here without a real file.
        auto it = bundles.find(std::filesystem::path(path).filename().string());
        return it == bundles.end() ? nullptr : it->second;
    }
};

class BundleResManagerTest : public Services::testing::LuaHostTest {
protected:
    void SetUp() override {
        LuaHostTest::SetUp();
        opener = std::make_shared<Opener>();
        BundleResManager::SetOpener(opener);
        // Reads the member at each call, so a test could change version midway. The lambda holds
        // the fixture's address and is valid only while the fixture lives.
        BundleResManager::SetAppVersionProvider([this] { return version; });
    }
    std::shared_ptr<TextBundle> Add(const std::string& name) {
        auto b = std::make_shared<TextBundle>();
        opener->bundles[name] = b;
        return b;
    }
    std::shared_ptr<Opener> opener;
    std::string version = "1.23.4";
    // The process-wide instance, not a fresh one per test, so opened bundles and passed names
    // would carry over without a reset.
    BundleResManager& m = *BundleResManager::Instance();
};

TEST_F(BundleResManagerTest, VersionMarksHashTheBundleNameAndTheMiddleOfTheVersion) {
    EXPECT_EQ(BundleResManager::ExpectedMark("gm", "1.23.4"), Core::MD5::FromString("gm23"));
    // With four parts everything between the outer dots counts, inner dot included.
    EXPECT_EQ(BundleResManager::ExpectedMark("qa", "2.5.0.1"), Core::MD5::FromString("qa5.0"));
    // One dot is both first and last, so there is no middle part.
    EXPECT_EQ(BundleResManager::ExpectedMark("gm", "1.2"), std::nullopt);
    EXPECT_EQ(BundleResManager::ExpectedMark("gm", "7"), std::nullopt);
    EXPECT_EQ(Core::MD5::FromString("gm23").size(), 32u);
}

TEST_F(BundleResManagerTest, MarksAreCheckedOnceAndOnlyWarn) {
    auto gm = Add("gm");
    gm->text["gmhashkey"] = *BundleResManager::ExpectedMark("gm", version);
    gm->text["Main.lua"] = "return 1";
    auto qa = Add("qa");
    qa->text["qahashkey"] = "STALE";
    qa->text["Robot.lua"] = "return 2";

    EXPECT_EQ(m.LoadBytesFromResBundle("Main.lua", "gm"), (std::vector<uint8_t>{'r', 'e', 't', 'u', 'r', 'n', ' ', '1'}));
    EXPECT_FALSE(log_.Contains("bundle版本号不一致"));
    EXPECT_TRUE(m.LoadBytesFromResBundle("Robot.lua", "qa").has_value());  // stale: loads after one warning
    EXPECT_TRUE(log_.Contains("bundle版本号不一致，可能加载失败"));
    // The first load from "qa" made two reads, "qahashkey" and then "Robot.lua"; the repeat adds
    // just one.
    int reads = qa->reads;
    log_.Clear();
    EXPECT_TRUE(m.LoadBytesFromResBundle("Robot.lua", "qa").has_value());
    EXPECT_EQ(qa->reads, reads + 1);  // the mark is not read again
    EXPECT_FALSE(log_.Contains("bundle版本号不一致"));
    EXPECT_EQ(opener->opens, 2);  // each bundle opened once
    // In order of first use, and the stale "qa" is listed as well: being here means checked, not
    // matching.
    EXPECT_EQ(m.passBundle, (std::vector<std::string>{"gm", "qa"}));

    // Three ways to get nothing: a bundle the opener does not know, a text missing from an open
    // bundle, and a template whose bundle has no file.
    EXPECT_FALSE(m.LoadBytesFromResBundle("Main.lua", "none").has_value());
    EXPECT_FALSE(m.LoadBytesFromResBundle("Absent.lua", "gm").has_value());
    EXPECT_EQ(m.LoadFromResBundle("Reporter", "reporter"), nullptr);  // no file there
}

TEST_F(BundleResManagerTest, PreloadOpensTheStreamingBundlesOnce) {
    Add("gm");
    Add("reporter");
    namespace fs = std::filesystem;
    fs::path dir = fs::path(engine::Application::persistentDataPath()) / "Bundles";
    fs::create_directories(dir);
    // The temporary stream closes at the end of the statement, so the bytes are on disk before the
    // preload reads them. The content is the name the fake opener looks up.
    std::ofstream(dir / "gm") << "gm";
    std::ofstream(dir / "reporter") << "reporter";
    m.PreloadResBundle().Result();
    EXPECT_EQ(m.resBundles.size(), 2u);
    m.PreloadResBundle().Result();
    // The second preload finds both names in resBundles and skips them before loading any bytes.
    EXPECT_EQ(opener->opens, 2);

    // The scripts start it too, and see it done.
    ASSERT_TRUE(host().InitAsync(false, "").IsCompleted());
    auto r = host().doString("local t = CS.BundleResManager.Instance:PreloadResBundle() return t.IsCompleted, t.Result");
    ASSERT_EQ(r.size(), 2u);
    EXPECT_TRUE(r[0].AsBool());
    EXPECT_TRUE(r[1].AsBool());
    EXPECT_EQ(opener->opens, 2) << "the bundles stay open once";
}

TEST_F(BundleResManagerTest, TheEngineOpenerReadsMarksTextsAndTemplatesOfEngineBundles) {
    namespace fs = std::filesystem;
    // The path is global to the process, so it is kept here and put back at the end for later
    // tests.
    const std::string savedStreaming = engine::Application::streamingAssetsPath();
    const fs::path streaming = fs::path(engine::Application::persistentDataPath()) / "streaming";
    fs::create_directories(streaming / "res_bundle");
    engine::Application::SetStreamingAssetsPath(streaming.string());
    // The mark is made from the fixture's version, "reporter23" hashed, so loading gives no
    // warning and the count below can be zero.
    engine::testing::BundleWriter("reporter")
        .AddBytes("reporterhashkey", "text", *BundleResManager::ExpectedMark("reporter", version))
        .AddBytes("Notes.txt", "text", "kept")
        .AddTemplate("Reporter", {{"name", "Reporter"}})
        .WriteFile((streaming / "res_bundle" / "reporter").string());
    // Replaces the fake from SetUp before the first load; afterwards the map would answer for
    // "reporter" without asking an opener.
    BundleResManager::SetOpener(std::make_shared<EngineResBundleOpener>());

    engine::GameObject* reporter = m.LoadFromResBundle("Reporter", "reporter");
    ASSERT_NE(reporter, nullptr);
    EXPECT_EQ(reporter->name(), "Reporter");
    EXPECT_EQ(m.LoadBytesFromResBundle("Notes.txt", "reporter"), (std::vector<uint8_t>{'k', 'e', 'p', 't'}));
    // Names the bundle lacks give nothing, and nothing is logged beyond the loads themselves.
    EXPECT_EQ(m.LoadFromResBundle("Absent", "reporter"), nullptr);
    EXPECT_FALSE(m.LoadBytesFromResBundle("Absent.txt", "reporter").has_value());
    // Must come before the "gm" load below: that bundle has no file, so its mark check logs a
    // warning.
    EXPECT_EQ(log_.Count(engine::LogType::Warning), 0u);
    EXPECT_EQ(log_.Count(engine::LogType::Error), 0u);
    EXPECT_EQ(m.LoadFromResBundle("Reporter", "gm"), nullptr);  // no such file

    ASSERT_TRUE(host().InitAsync(false, "").IsCompleted());
    // A null template must reach the scripts as nil, since they compare the result with nil to
    // notice a missing one.
    auto r = host().doString(R"(
        local m = CS.BundleResManager.Instance
        return m:LoadFromResBundle("Reporter", "reporter").name, m:LoadFromResBundle("Absent", "reporter") == nil
    )");
    ASSERT_EQ(r.size(), 2u);
    EXPECT_EQ(r[0].AsString(), "Reporter") << "the scripts load the log viewer's template";
    EXPECT_TRUE(r[1].AsBool());

    // Drops the bundles opened from this test's folder, so a later lookup does not find them in
    // the map.
    m.resBundles.clear();
    engine::Application::SetStreamingAssetsPath(savedStreaming);
}

}  // namespace bundle_res_manager_test
}  // namespace
