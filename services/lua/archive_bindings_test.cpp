// The scripts keep archives and integer data files: a store in Lua takes the
// bytes the core hands out and gives them back through the content handler,
// and a file archive a script saves is in its file.

#include "services/lua/archive_bindings.h"

#include <gtest/gtest.h>

#include "data/storage/archive_manager.h"
#include "data/storage/int_array2_data_manager.h"
#include "data/storage/player_archive.h"
#include "data/storage/user_data_folder.h"
#include "engine/log_console.h"
#include "runtime/core/singleton.h"
#include "services/lua/binding/lua_binding.h"
#include "services/lua/testing/lua_storage_fixture.h"
#include "data/storage/archive_data.h"
#include "data/storage/archive_data_manager.h"
#include "data/storage/archive_file_access.h"
#include "engine/application.h"
#include "services/files/archive_file_hooks.h"

namespace {
namespace archive_bindings_test {

class ArchiveBindingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::LogConsole::SetEcho(false);
        Global::Singleton::ResetForTests();
        storage::UserDataFolder::Set("/acct");
        storage::ArchiveManager::Instance().ResetFailRecord();
        InstallArchiveBindings(env);
        // The scripts' store: bytes by path, offered to the check when asked.
        auto r = env.DoString(R"(
            Store = {}
            local am = CS.ArchiveManager.Instance
            am.getArchiveTypeByPathFunc = function(p) if Store[p] then return 1 else return 0 end end
            HandlerId = am:AddByteContentHandler(function(path, decrypt, check)
                local b = Store[path]
                if b and check then check(b) end
                return b
            end)
        )");
        (void)r;
        storage::ArchiveManager::Instance().archiveExistFunc = [](int32_t t) { return t == 1; };
    }
    void TearDown() override {
        storage::PlayerArchive::Dispose();
        auto& am = storage::ArchiveManager::Instance();
        am.RemoveAllByteContentHandlers();
        am.getArchiveTypeByPathFunc = nullptr;
        am.archiveExistFunc = nullptr;
        Global::Singleton::ResetForTests();
    }
    Lua::Env env;
};

TEST_F(ArchiveBindingsTest, SaveCycleKeepsChangesMadeAfterTheListWasTaken) {
    auto data = Global::Singleton::GetInstance<storage::IntArray2DataManager>();
    int32_t h = data->CreateOrGetDataHandle(11, "/furniture/gift_furniture.bin", false);
    data->ResetCapacity(h, 1, 50, false);
    data->TryAddDataValue(h, 25);
    auto r = env.DoString(R"(
        local m = CS.IntArray2DataManager.Instance
        local n = m:GetChangeCount()
        List = m:GetNeedSaveDataList()
        return n, #List, List[1].path, List[1].isBinary, List[1].encrypt
    )");
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ(r[0].AsInteger(), 1);
    EXPECT_EQ(r[1].AsInteger(), 1);
    EXPECT_EQ(r[2].AsString(), "/acct/furniture/gift_furniture.bin");
    EXPECT_TRUE(r[3].AsBool());
    EXPECT_FALSE(r[4].AsBool());

    data->TryAddDataValue(h, 26);  // after the list was taken
    r = env.DoString(R"(
        local m = CS.IntArray2DataManager.Instance
        for _, s in ipairs(List) do Store[s.path] = s.content; m:OnSaveSuccess(s.index, s.stateCount) end
        local left = m:GetChangeCount()
        for _, s in ipairs(m:GetNeedSaveDataList()) do Store[s.path] = s.content; m:OnSaveSuccess(s.index, s.stateCount) end
        return left, m:GetChangeCount()
    )");
    EXPECT_EQ(r[0].AsInteger(), 1);
    EXPECT_EQ(r[1].AsInteger(), 0);

    data->ClearAllData();
    h = data->CreateOrGetDataHandle(11, "/furniture/gift_furniture.bin", false);
    data->ResetCapacity(h, 1, 50, false);
    EXPECT_EQ(data->GetDataValue(h, 0), 25);
    EXPECT_EQ(data->GetDataValue(h, 1), 26);
}

TEST_F(ArchiveBindingsTest, TransactionArchiveThroughTheScripts) {
    auto r = env.DoString(R"(
        local t = CS.PlayerArchive.Open("/acct/task.bin", 3, true)
        t:SetInt(0, {4, 5, 6})
        t:SetString(1, "chapter")
        local closed = {}
        -- The event outlives this machine: the handler goes once it has heard the close.
        local onClose = CS.PlayerArchive.AddOnClose(function(k) closed[#closed + 1] = k end)
        Store["/acct/task.bin"] = t:SerializeArchive()
        CS.PlayerArchive.CloseByLabel(3)
        CS.PlayerArchive.RemoveOnClose(onClose)
        local again = CS.PlayerArchive.Open("/acct/task.bin", 0, true)
        local ids = again:GetInt(0)
        return #ids, ids[3], again:GetString(1), #closed, CS.ArchiveManager.Instance:IsHaveFailRecord()
    )");
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ(r[0].AsInteger(), 3);
    EXPECT_EQ(r[1].AsInteger(), 6);
    EXPECT_EQ(r[2].AsString(), "chapter");
    EXPECT_EQ(r[3].AsInteger(), 1);
    EXPECT_FALSE(r[4].AsBool());

    // Damaged bytes from the store: the candidate is refused, a read failure reported.
    r = env.DoString(R"(
        Store["/acct/bad.bin"] = "\1\2\3\4\5\6\7\8"
        local t = CS.PlayerArchive.Open("/acct/bad.bin", 0, true)
        return t.Count, CS.ArchiveManager.Instance:IsHaveFailRecord()
    )");
    EXPECT_EQ(r[0].AsInteger(), 0);
    EXPECT_TRUE(r[1].AsBool());
}

class SaveDatabaseLuaTest : public Services::testing::LuaStorageTest {};

TEST_F(SaveDatabaseLuaTest, AScriptsSaveJobCommitsItsRowsAndTellsItsCallback) {
    auto db = Global::Singleton::GetInstance<ArchiveSQL::ArchiveDataManager>();
    Await(db->AwaitInit());
    Run(R"(
        local m = CS.Singleton.GetInstance("ArchiveSQL.ArchiveDataManager")
        local row = CS.LegacyData.New()
        row.archiveType = 7
        row.archiveData = "\1\2\3"
        local change = CS.TableModifyData.New()
        change.archiveType = 7
        change.modifyCumulative = 1
        m:RunInTransactionForUpdateDataAsync(function(ok) committed = ok end, {row}, {change}, false)
    )");
    ASSERT_TRUE(PumpUntil([&] { return !Global().Get<Lua::LuaValue>("committed").IsNil(); }));
    auto r = Run(R"(
        local m = CS.ArchiveDataManager.Instance
        local stored = m:GetArchiveDataByTypeKey(0, 7)
        return committed, stored and #stored.archiveData, m:CheckIsArchiveExist(2, 7), m:IsInTransaction()
    )");
    ASSERT_EQ(r.size(), 4u);
    EXPECT_TRUE(r[0].AsBool());
    EXPECT_EQ(r[1].AsInteger(), 3) << "the row's bytes are in the database";
    EXPECT_TRUE(r[2].AsBool()) << "and its change record";
    EXPECT_FALSE(r[3].AsBool());
}

// A script's read of an archive may check each candidate before it is taken.
TEST_F(SaveDatabaseLuaTest, TheScriptsCheckSeesEachCandidateOfTheRead) {
    storage::ArchiveManager::Instance().AddByteContentHandler(
        [](const std::string&, bool, const storage::ByteCheckFunc* check) -> std::optional<std::vector<uint8_t>> {
            const std::vector<uint8_t> bad = {9}, good = {1, 2};
            if (check && (*check)(&bad)) return bad;
            return good;
        });
    auto r = Run(R"(
        seen = {}
        local bytes = CS.ArchiveManager.Instance:GetArchiveData("any/path", false, function(b)
            seen[#seen + 1] = #b
            return #b == 2
        end)
        return #bytes, #seen, seen[1]
    )");
    storage::ArchiveManager::Instance().RemoveAllByteContentHandlers();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].AsInteger(), 2) << "the candidate the check refused is not taken";
    EXPECT_GE(r[1].AsInteger(), 1);
    EXPECT_EQ(r[2].AsInteger(), 1);
}

// The archives a script keeps in files, through the file manager as the game installs it.
class ScriptArchiveFilesTest : public Services::testing::LuaStorageTest {
protected:
    void SetUp() override {
        LuaStorageTest::SetUp();
        FileHooks::InstallArchiveFileAccess();
        dir = engine::Application::persistentDataPath() + "/archives";
    }
    void TearDown() override {
        LuaStorageTest::TearDown();
        storage::ArchiveFileAccess::Install({});
    }
    std::string dir;
};

// Each way a script saves a table it holds open writes the file: a fresh open
// of the file reads every value back while the script's table stays open.
TEST_F(ScriptArchiveFilesTest, AScriptsSaveOfAnOpenTableWritesIt) {
    struct Case {
        const char* name;
        const char* save;
    };
    for (const Case& c : {Case{"save", "t:SaveArchive()"}, Case{"change_by_table", "CS.PlayerArchive.ApplyChange(t)"},
                          Case{"change_by_key", "CS.PlayerArchive.ApplyChange(path)"}}) {
        SCOPED_TRACE(c.name);
        const std::string path = dir + "/" + c.name + ".bin";
        Global().Set(std::string("path"), path);
        Run(std::string(R"(
            t = CS.PlayerArchive.Open(path, 0, false)
            t:SetInt(0, {4, -5, 2147483647})
            t:SetString(1, "chapter\0two")
            t:SetLong(2, {1 << 40})
            t:SetFloat(3, {0.5, -2})
            t:SetBool(4, {true, false, true})
            t:SetIntValue(5, 2, 9)
        )") + c.save);
        ASSERT_FALSE(Run("return t.IsDisposed")[0].AsBool());
        storage::PlayerArchiveTable fresh(false);
        ASSERT_TRUE(fresh.Initialize(path)) << "nothing was written";
        EXPECT_EQ(fresh.GetInt(0), (std::vector<int32_t>{4, -5, 2147483647}));
        EXPECT_EQ(fresh.GetString(1), std::string("chapter\0two", 11));
        EXPECT_EQ(fresh.GetLong(2), std::vector<int64_t>{int64_t{1} << 40});
        EXPECT_EQ(fresh.GetFloat(3), (std::vector<float>{0.5f, -2.0f}));
        EXPECT_EQ(fresh.GetBool(4), (std::vector<bool>{true, false, true}));
        EXPECT_EQ(fresh.GetInt(5), (std::vector<int32_t>{0, 0, 9}));
    }
}

}  // namespace archive_bindings_test
}  // namespace
