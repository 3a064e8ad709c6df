/*
 * Runs the installed hooks against a real table manager that reads from a scratch folder. A test
 * writes .bytes files with Put, then goes through the worlds service or GameUtility and checks
 * what comes back. The hooks are static state shared by the whole process, so the fixture installs
 * them for each test and clears them before its manager is destroyed.
 */
#include "data/tables/runtime_table_hooks.h"

#include <gtest/gtest.h>

#include "engine/testing/scratch_dir.h"

#include <filesystem>
#include <fstream>

#include "data/tables/world_config_table_generated.h"
#include "engine/log_console.h"
#include "runtime/core/world_config_table_instance.h"
#include "runtime/platform/game_utility.h"

namespace {
namespace runtime_table_hooks_test {

// Writes worlds 1, 99, 0 and 2 in that order, which the id test depends on. Without data the Data
// vector is absent altogether, not merely empty.
std::vector<uint8_t> WorldsBin(bool withData) {
    flatbuffers::FlatBufferBuilder b;
    std::vector<flatbuffers::Offset<WorldTables::WorldConfig>> rows;
    rows.push_back(WorldTables::CreateWorldConfigDirect(b, 1, "Area_W1", "Link_W1", "Npc_W1", "Region_W1"));
    rows.push_back(WorldTables::CreateWorldConfigDirect(b, 99, "Area_W99"));
    {
        // The string has to be complete before the row builder starts, since FlatBuffers cannot
        // nest the two.
        auto area = b.CreateString("Area_W0");
        WorldTables::WorldConfigBuilder rb(b);  // no WorldID: reads as world 0
        rb.add_AreaLocation(area);
        rows.push_back(rb.Finish());
    }
    rows.push_back(WorldTables::CreateWorldConfigDirect(b, 2, nullptr, "Link_W2"));
    auto table = withData ? WorldTables::CreateWorldConfigTable(b, b.CreateVector(rows))
                          : WorldTables::CreateWorldConfigTable(b);
    b.Finish(table);
    return {b.GetBufferPointer(), b.GetBufferPointer() + b.GetSize()};
}

class RuntimeTableHooks : public ::testing::Test {
protected:
    void SetUp() override {
        dir = engine::testing::ScratchDir("tessily_runtime_table_hooks_");
        // Clears what a run that ended before TearDown may have left behind.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        mgr = std::make_unique<config::FlatbufferObjManager>();
        mgr->SetAssetLoader(std::make_shared<config::FolderTableAssetLoader>(dir));
        config::InstallRuntimeTableHooks(*mgr);
    }
    void TearDown() override {
        // Both hooks point at *mgr, so they are cleared before it is reset.
        Global::WorldConfigTableInstance::SetTableLoader(nullptr);
        Core::GameUtility::SetTableExists(nullptr);
        mgr.reset();
        std::filesystem::remove_all(dir);
    }
    void Put(const std::string& key, const std::vector<uint8_t>& bytes) {
        // The temporary stream closes at the end of the statement, so the bytes are on file before
        // a load follows. An existing file is replaced.
        std::ofstream(dir / key, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    engine::ScopedLogCapture quiet;
    std::filesystem::path dir;
    std::unique_ptr<config::FlatbufferObjManager> mgr;
};

TEST_F(RuntimeTableHooks, WorldsTableThroughTheTableManager) {
    Put("Worlds.bytes", WorldsBin(true));
    Global::WorldConfigTableInstance svc;
    svc.InitAsync();
    ASSERT_TRUE(svc.IsInitialized());
    EXPECT_EQ(svc.GetWorldLocation(1), "Area_W1");
    EXPECT_EQ(svc.GetWorldConfig(1)->NavTypeToRegion, "Region_W1");
    EXPECT_EQ(svc.GetWorldLocation(0), "Area_W0");
    EXPECT_FALSE(svc.GetWorldLocation(2).has_value());
    EXPECT_EQ(svc.GetWorldLinkPointLocation(2), "Link_W2");
    // Two of the four rows are listed, in table order: 99 is left out although it has an area, and
    // 2, which has none, is left out too.
    EXPECT_EQ(svc.GetValidWorldIds(), (std::vector<int>{1, 0}));
    EXPECT_TRUE(mgr->IsCached("Worlds.bin"));
    svc.OnDestroy();
    EXPECT_FALSE(mgr->IsCached("Worlds.bin"));  // the last reference went back
}

TEST_F(RuntimeTableHooks, EmptyDamagedAndMissingTables) {
    Put("Worlds.bytes", WorldsBin(false));
    Global::WorldConfigTableInstance empty;
    empty.InitAsync();
    EXPECT_TRUE(empty.IsInitialized());
    EXPECT_TRUE(empty.GetValidWorldIds().empty());
    EXPECT_FALSE(empty.GetWorldConfig(1).has_value());
    // Gives the cached table back; otherwise the next service could be served the old entry under
    // the same name instead of the new file.
    empty.OnDestroy();

    Put("Worlds.bytes", {1, 2, 3, 4, 5, 6, 7, 8});
    Global::WorldConfigTableInstance damaged;
    damaged.InitAsync();
    EXPECT_FALSE(damaged.IsInitialized());

    std::filesystem::remove(dir / "Worlds.bytes");
    Global::WorldConfigTableInstance missing;
    missing.InitAsync();
    EXPECT_FALSE(missing.IsInitialized());
}

TEST_F(RuntimeTableHooks, TaggedTableKeysAskTheManager) {
    // Only existence matters here, so the content can be a worlds table. The key
    // TaskData/Task_B.bin is found as TaskData_Task_B.bytes; tag C has no file and falls back to
    // the untagged key, whose own file is not required.
    Put("TaskData_Task_B.bytes", WorldsBin(true));
    std::string def;
    EXPECT_EQ(Core::GameUtility::GetAbTestBinConfigKey("TaskData", "Task", "Task", "B", "_", def), "TaskData/Task_B.bin");
    EXPECT_EQ(Core::GameUtility::GetAbTestBinConfigKey("TaskData", "Task", "Task", "C", "_", def), "TaskData/Task.bin");
}

}  // namespace runtime_table_hooks_test
}  // namespace
