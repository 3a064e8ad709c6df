// The home's kept blocks: kept, read back by a fresh start and handed to the
// sample data manager as the server's copy; damaged files are reported and
// left out; a writer killed at any moment leaves a whole file.

#include "home/scene_world/kept_home_blocks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <random>

#include "engine/file_reader.h"
#include "engine/testing/file_faults.h"
#include "engine/testing/scratch_dir.h"
#include "home/scene_world/new_home_system_data_manager.h"

namespace home {
namespace {
namespace kept_home_blocks_test {

constexpr int32_t kTp = 10001;  // world 1

std::string SampleScript() {
    const char* dir = std::getenv("TESSILY_SOURCE_DIR");
    std::string text;
    EXPECT_TRUE(engine::FileReader::ReadAll(std::string(dir ? dir : ".") + "/assets/home/scripts/new_home_data_manager.lua", text));
    return text;
}

TEST(KeptHomeBlocks, AFreshStartReadsTheNewestCopiesAndTheDataManagerServesThem) {
    engine::testing::ScratchFolder data("tessily_kept_blocks_");
    std::string error;
    const std::string binary("\0\x01\xff edited", 10);
    ASSERT_TRUE(KeptHomeBlocks::Keep(data.path(), {{kTp, 7, 2, "first"}, {kTp, 9, 3, binary}}, error)) << error;
    ASSERT_TRUE(KeptHomeBlocks::Keep(data.path(), {{kTp, 7, 4, "newer"}}, error)) << error;

    std::vector<std::string> warnings;
    const auto kept = KeptHomeBlocks::Read(data.path(), warnings);
    EXPECT_TRUE(warnings.empty());
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].id, 7u);
    EXPECT_EQ(kept[0].version, 4u);
    EXPECT_EQ(kept[0].bytes, "newer");
    EXPECT_EQ(kept[1].bytes, binary);

    Lua::Env env;
    NewHomeSystemDataManager& m = NewHomeSystemDataManager::Instance();
    NewHomeSystemDataManager::InstallBindings(env);
    env.DoString(SampleScript(), "new_home_data_manager.lua");
    ASSERT_TRUE(m.Init(env));
    EXPECT_EQ(m.GetVersionByTpId(false, kTp, 7), 0u);
    KeptHomeBlocks::Restore(kept, m.Data());
    EXPECT_EQ(m.GetVersionByTpId(false, kTp, 7), 4u);
    EXPECT_EQ(m.GetVersionByTpId(false, kTp, 9), 3u);
    const auto bytes = m.GetBlockBytes(1, 9);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), binary);

    // A folder without the file keeps nothing and says nothing.
    engine::testing::ScratchFolder empty("tessily_kept_blocks_");
    EXPECT_TRUE(KeptHomeBlocks::Read(empty.path(), warnings).empty());
    EXPECT_TRUE(warnings.empty());
}

TEST(KeptHomeBlocks, ADamagedFileOrEntryIsReportedAndLeftOut) {
    engine::testing::ScratchFolder data("tessily_kept_blocks_");
    const std::string path = data.path() + "/" + KeptHomeBlocks::kFileName;
    const std::string good = R"({"tp": 10001, "id": 5, "version": 1, "data": "b2s="})";
    struct Case {
        std::string text;
        size_t kept;
        const char* warning;
    } cases[] = {
        {R"({"blocks": [{"tp": 1})", 0, "not a saved-blocks file, ignored"},
        {R"({"blocks": 3})", 0, "not a saved-blocks file, ignored"},
        {"", 0, "not a saved-blocks file, ignored"},
        {R"({"blocks": [)" + good + R"(, {"tp": 10001, "id": 6, "version": 1, "data": "@@@"}]})", 1, "bad block entry ignored"},
        {R"({"blocks": [{"tp": 10001, "id": 6, "version": 4294967296, "data": ""}, )" + good + "]}", 1, "bad block entry ignored"},
        {R"({"blocks": [{"tp": 10001, "id": -6, "version": 1, "data": ""}, )" + good + "]}", 1, "bad block entry ignored"},
    };
    for (const Case& c : cases) {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.text;
        std::vector<std::string> warnings;
        const auto kept = KeptHomeBlocks::Read(data.path(), warnings);
        ASSERT_EQ(kept.size(), c.kept) << c.text;
        if (c.kept == 1) {
            EXPECT_EQ(kept[0].bytes, "ok");
        }
        ASSERT_EQ(warnings.size(), 1u) << c.text;
        EXPECT_EQ(warnings[0], path + ": " + c.warning) << c.text;
    }
}

// A child keeps a new generation of every block in a loop and is killed
// after a random number of them; the file it leaves reads whole, holding one
// generation across all blocks.
TEST(KeptHomeBlocks, AWriterKilledAtAnyMomentLeavesAWholeFile) {
    std::mt19937 random(std::random_device{}());
    for (int round = 0; round < 4; ++round) {
        engine::testing::ScratchFolder data("tessily_kept_blocks_");
        const uint32_t keepsBeforeKill = std::uniform_int_distribution<uint32_t>(1, 30)(random);
        ASSERT_TRUE(engine::testing::KillSavingChild(keepsBeforeKill, [&](uint32_t generation) {
            std::vector<KeptHomeBlock> blocks;
            for (uint64_t id = 1; id <= 6; ++id)
                blocks.push_back({kTp, id, generation, std::string(30000, static_cast<char>('a' + generation % 26))});
            std::string error;
            return KeptHomeBlocks::Keep(data.path(), blocks, error);
        }));

        std::vector<std::string> warnings;
        const auto kept = KeptHomeBlocks::Read(data.path(), warnings);
        EXPECT_TRUE(warnings.empty()) << warnings[0];
        ASSERT_EQ(kept.size(), 6u);
        EXPECT_GE(kept[0].version, keepsBeforeKill);
        for (const auto& b : kept) {
            EXPECT_EQ(b.version, kept[0].version) << b.id;
            EXPECT_EQ(b.bytes, std::string(30000, static_cast<char>('a' + kept[0].version % 26))) << b.id;
        }
    }
}

}  // namespace kept_home_blocks_test
}  // namespace
}  // namespace home
