// The board's start from its content alone: the tables and the layout read
// from the board's content folder reach the board through MergeScene::Open,
// with no host setting them; a folder that does not read is refused with the
// file at fault.

#include "merge/merge_board_tables.h"

#include <cstdlib>

#include <gtest/gtest.h>

#include "engine/frame_driver.h"
#include "engine/testing/scratch_dir.h"
#include "merge/merge_manager.h"
#include "merge/merge_scene.h"
#include "merge/testing/merge_test_board.h"
#include "services/audio/audio_manager.h"
#include "services/lua/binding/lua_binding.h"

namespace merge {
namespace {

// The content folder is taken under TESSILY_SOURCE_DIR, or under the working directory when that
// is unset, so a run without the variable has to start in the folder that holds assets/merge.
std::string SourceContent() {
    const char* root = std::getenv("TESSILY_SOURCE_DIR");
    return std::string(root ? root : ".") + "/assets/merge";
}

// The frame driver, the audio manager and the measured cell geometry are static state, so the
// first two are reset on both sides of a test and the geometry after it. The scratch folder is set
// up first and torn down last.
class MergeBoardTablesTest : public engine::testing::ScratchFolderTest {
protected:
    MergeBoardTablesTest() : ScratchFolderTest("tessily_merge_tables_") {}
    void SetUp() override {
        ScratchFolderTest::SetUp();
        engine::FrameDriver::Reset();
        AudioManager::ResetForTests();
    }
    void TearDown() override {
        AudioManager::ResetForTests();
        engine::FrameDriver::Reset();
        testing::ResetCellGeometry();
        ScratchFolderTest::TearDown();
    }
};

TEST_F(MergeBoardTablesTest, TheBoardsStartGivesTheBoardTheTablesAndLayoutOfItsContent) {
    std::string error;
    auto tables = MergeBoardTables::Read(SourceContent(), "test", error);
    ASSERT_NE(tables, nullptr) << error;
    MergeManager manager;
    // Starts on a level other than the one read, so the check for "test" below shows that opening
    // the scene replaced it.
    manager.level = "other";
    MergeScene::networkValidTime = [] { return 1000; };
    Lua::Env env;
    // The __index fallback answers any bridge method not defined here with a function that returns
    // nothing; the three defined after it need real values.
    env.DoString(R"(
MergeBridge = {}
setmetatable(MergeBridge, {__index = function() return function() end end})
function MergeBridge:GetEnergyValue() return 100 end
function MergeBridge:IsMergeGuideOver() return true end
function MergeBridge:IsShopGuideTriggered() return true end
)",
                 "bridge");
    auto scene = MergeScene::Open(manager, *tables, env);
    EXPECT_EQ(manager.services.tables, &tables->tables());
    EXPECT_EQ(manager.services.layouts, &tables->layouts());
    EXPECT_EQ(manager.level, "test");
    for (const auto& item : scene->Wiring().items) {
        if (item.name == "services.tables" || item.name == "services.layouts" || item.name == "audio.tables") {
            EXPECT_TRUE(item.set) << item.name;
        }
    }
    // The board lays out the content's layout (a cell is item id * 10 + cover)
    // from the content's item table.
    ASSERT_TRUE(scene->main().Init(nullptr, 1, false));
    // Asserted, not just expected, because the next line dereferences the item. Item 2001 comes
    // from a cell value of 20010 to 20019, whose last digit is the cover.
    ASSERT_NE(manager.GetMergeItemByRowCol(0, 0), nullptr);
    EXPECT_EQ(manager.GetMergeItemByRowCol(0, 0)->itemId, 2001);
    EXPECT_EQ(manager.GetMergeItemByRowCol(1, 2)->itemId, 1101);
    // The scene is closed while the manager, tables and Lua environment it was opened with still
    // live, and before the static clock is cleared.
    scene.reset();
    MergeScene::networkValidTime = nullptr;
}

TEST_F(MergeBoardTablesTest, AFolderThatDoesNotReadIsRefusedWithTheFileAtFault) {
    struct Case {
        const char* what;
        const char* file;
        const char* text;
        const char* error;
    };
    // In the last case "{}" converts as the item table, so the read gets as far as the upgrade
    // source, which is not in the folder.
    for (const Case& c : {Case{"neither form", "unrelated.txt", "", "holds neither the table sources"},
                          Case{"a broken source", "merge_item_data.json", "{ not json", "merge_item_data.json: "},
                          Case{"a missing source", "merge_item_data.json", "{}", "cannot read "}}) {
        SCOPED_TRACE(c.what);
        // Empties the folder so that no file of the case before decides this one. The folder
        // itself goes too, so Put has to make it again.
        std::filesystem::remove_all(dir_);
        Put(c.file, c.text);
        std::string error;
        EXPECT_EQ(MergeBoardTables::Read(dir_.string(), "test", error), nullptr);
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace merge
