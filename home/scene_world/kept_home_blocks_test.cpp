// The home's kept blocks: kept, read back by a fresh start and handed to the
// sample data manager as the server's copy; damaged files are reported and
// left out; a writer killed at any moment leaves a whole file.

#include "home/scene_world/kept_home_blocks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include "engine/file_reader.h"
#include "engine/log_console.h"
#include "engine/testing/file_faults.h"
#include "engine/testing/scratch_dir.h"
#include "home/format/persistent_data.h"
#include "home/scene_world/new_home_system_data_manager.h"
#include "runtime/platform/base64.h"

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

// The build sub-block of world 1 of block number n (block ids go in
// thousands) holding objects (ids from objectId on), as kept: its persistent
// id and bytes.
KeptHomeBlock Block(uint64_t n, uint32_t version, uint32_t objectId, int objects = 1) {
    PersistentData d;
    d.Init(1, ObjectBlockType::Build, n * 1000, version);
    std::vector<InstanceObjData> placed(static_cast<size_t>(objects));
    for (int i = 0; i < objects; ++i) {
        placed[static_cast<size_t>(i)].data.objectId = objectId + static_cast<uint32_t>(i);
        placed[static_cast<size_t>(i)].data.aabb = {2 * i, 2, 2 * i + 2, 3};
    }
    d.SetObjects(placed, engine::Allocator::Temp);
    const auto bytes = d.ToBytes();
    EXPECT_TRUE(bytes);
    return {kTp, d.BlockId(), version, bytes ? std::string(bytes->begin(), bytes->end()) : std::string()};
}

TEST(KeptHomeBlocks, AFreshStartReadsTheNewestCopiesAndTheDataManagerServesThem) {
    engine::testing::ScratchFolder data("tessily_kept_blocks_");
    std::string error;
    const KeptHomeBlock first = Block(7, 2, 11), other = Block(9, 3, 12), newer = Block(7, 4, 13);
    ASSERT_TRUE(KeptHomeBlocks::Keep(data.path(), {first, other}, error)) << error;
    ASSERT_TRUE(KeptHomeBlocks::Keep(data.path(), {newer}, error)) << error;

    engine::ScopedLogCapture log;
    const auto kept = KeptHomeBlocks::Read(data.path());
    EXPECT_EQ(log.Count(engine::LogType::Warning), 0u);
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].id, first.id);
    EXPECT_EQ(kept[0].version, 4u);
    EXPECT_EQ(kept[0].bytes, newer.bytes);
    EXPECT_EQ(kept[1].bytes, other.bytes);

    Lua::Env env;
    NewHomeSystemDataManager& m = NewHomeSystemDataManager::Instance();
    NewHomeSystemDataManager::InstallBindings(env);
    env.DoString(SampleScript(), "new_home_data_manager.lua");
    ASSERT_TRUE(m.Init(env));
    EXPECT_EQ(m.GetVersionByTpId(false, kTp, first.id), 0u);
    KeptHomeBlocks::Restore(kept, m.Data());
    EXPECT_EQ(m.GetVersionByTpId(false, kTp, first.id), 4u);
    EXPECT_EQ(m.GetVersionByTpId(false, kTp, other.id), 3u);
    const auto bytes = m.GetBlockBytes(1, other.id);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), other.bytes);

    // A folder without the file keeps nothing and says nothing.
    engine::testing::ScratchFolder empty("tessily_kept_blocks_");
    EXPECT_TRUE(KeptHomeBlocks::Read(empty.path()).empty());
    EXPECT_EQ(log.Count(engine::LogType::Warning), 0u);
}

// A damaged file is moved aside whole with one warning naming it; a file
// with damaged entries too, its whole entries written back at the path.
TEST(KeptHomeBlocks, ADamagedFileIsSetAsideAndItsWholeEntriesKept) {
    engine::testing::ScratchFolder data("tessily_kept_blocks_");
    const std::string path = data.path() + "/" + KeptHomeBlocks::kFileName;
    const KeptHomeBlock whole = Block(5, 1, 11);
    auto entry = [](const KeptHomeBlock& b, const std::string& data) {
        return R"({"tp": 10001, "id": )" + std::to_string(b.id) + R"(, "version": )" + std::to_string(b.version) +
               R"(, "data": ")" + data + R"("})";
    };
    const std::string good = entry(whole, Core::Base64::Encode(whole.bytes));
    std::string cut = whole.bytes.substr(0, whole.bytes.size() - 6);
    const KeptHomeBlock elsewhere = Block(6, 1, 11);
    struct Case {
        std::string text;
        size_t kept;
        const char* reason;
    } cases[] = {
        {R"({"blocks": [{"tp": 1})", 0, "not a saved-blocks file"},
        {R"({"blocks": 3})", 0, "not a saved-blocks file"},
        {"", 0, "not a saved-blocks file"},
        {"{\"blocks\": [\xff]}", 0, "not a saved-blocks file"},
        {R"({"blocks": [)" + good + ", " + entry(Block(6, 1, 11), "@@@") + "]}", 1, "1 of 2 block entries damaged"},
        {R"({"blocks": [{"tp": 10001, "id": 6, "version": 4294967296, "data": ""}, )" + good + "]}", 1,
         "1 of 2 block entries damaged"},
        {R"({"blocks": [{"tp": 10001, "id": -6, "version": 1, "data": ""}, )" + good + "]}", 1, "1 of 2 block entries damaged"},
        // Base64 that decodes, but not to a block: cut short, or another block's bytes.
        {R"({"blocks": [)" + good + ", " + entry(elsewhere, Core::Base64::Encode(cut)) + "]}", 1,
         "1 of 2 block entries damaged"},
        {R"({"blocks": [)" + entry(elsewhere, Core::Base64::Encode(whole.bytes)) + ", " + good + "]}", 1,
         "1 of 2 block entries damaged"},
        {R"({"blocks": [)" + entry(whole, Core::Base64::Encode("ok")) + "]}", 0, "1 of 1 block entries damaged"},
    };
    for (const Case& c : cases) {
        std::filesystem::remove(path + ".damaged");
        std::ofstream(path, std::ios::binary | std::ios::trunc) << c.text;
        engine::ScopedLogCapture log;
        const auto kept = KeptHomeBlocks::Read(data.path());
        ASSERT_EQ(kept.size(), c.kept) << c.text;
        if (c.kept == 1) {
            EXPECT_EQ(kept[0].bytes, whole.bytes) << c.text;
        }
        ASSERT_EQ(log.Count(engine::LogType::Warning), 1u) << c.text;
        EXPECT_TRUE(log.Contains("damaged file " + path + " (" + c.reason + "), moved to " + path + ".damaged")) << c.text;
        std::string aside;
        EXPECT_TRUE(engine::FileReader::ReadAll(path + ".damaged", aside)) << c.text;
        EXPECT_EQ(aside, c.text);
        // What is whole stays kept (and reads without a word); nothing else does.
        log.Clear();
        const auto again = KeptHomeBlocks::Read(data.path());
        EXPECT_EQ(again.size(), c.kept) << c.text;
        EXPECT_EQ(std::filesystem::exists(path), c.kept > 0) << c.text;
        EXPECT_EQ(log.Count(engine::LogType::Warning), 0u) << c.text;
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
            for (uint64_t id = 1; id <= 6; ++id) blocks.push_back(Block(id, generation, generation, 1000));
            std::string error;
            return KeptHomeBlocks::Keep(data.path(), blocks, error);
        }));

        engine::ScopedLogCapture log;
        const auto kept = KeptHomeBlocks::Read(data.path());
        EXPECT_EQ(log.Count(engine::LogType::Warning), 0u);
        ASSERT_EQ(kept.size(), 6u);
        EXPECT_GE(kept[0].version, keepsBeforeKill);
        for (uint64_t id = 1; id <= 6; ++id) {
            const KeptHomeBlock& b = kept[id - 1];
            EXPECT_EQ(b.version, kept[0].version) << id;
            EXPECT_EQ(b.bytes, Block(id, b.version, b.version, 1000).bytes) << id;
        }
    }
}

}  // namespace kept_home_blocks_test
}  // namespace
}  // namespace home
