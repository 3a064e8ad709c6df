// The scripts keep archives and integer data files: a store in Lua takes the
// bytes the core hands out and gives them back through the content handler,
// and a file archive a script saves is in its file.

#include "services/lua/archive_bindings.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "data/storage/archive.h"
#include "data/storage/archive_manager.h"
#include "data/storage/int_array2_data_manager.h"
#include "data/storage/player_archive.h"
#include "data/storage/user_data_folder.h"
#include "engine/log_console.h"
#include "runtime/logging/zb_debug.h"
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

// A Lua table named Store stands in for the file system: the script's content handler reads from
// it and the tests write saved bytes into it. The bytes therefore pass through the bindings in
// both directions without a real file.
class ArchiveBindingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::LogConsole::SetEcho(false);
        // Drops managers created by an earlier test, so that no handles, rows or change counts
        // carry over.
        Global::Singleton::ResetForTests();
        // Data set paths are placed under this folder: "/furniture/gift_furniture.bin" becomes
        // "/acct/furniture/gift_furniture.bin", which is the key used in Store.
        storage::UserDataFolder::Set("/acct");
        // ArchiveManager comes from its own Instance() and not from Global::Singleton, so its fail
        // record is reset separately.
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
        // Together with the script's type function, which gives 1 for a stored path and 0
        // otherwise, this makes an archive exist exactly when Store has bytes for it.
        storage::ArchiveManager::Instance().archiveExistFunc = [](int32_t t) { return t == 1; };
    }
    // The handler and the type function belong to env, which is destroyed after TearDown. They
    // have to be taken out of the manager while the Lua machine still lives, as the manager itself
    // goes on to the next test.
    void TearDown() override {
        storage::PlayerArchive::Dispose();
        auto& am = storage::ArchiveManager::Instance();
        am.RemoveAllByteContentHandlers();
        am.getArchiveTypeByPathFunc = nullptr;
        am.archiveExistFunc = nullptr;
        Global::Singleton::ResetForTests();
    }
    // A member, so each test starts with a new Lua machine and an empty Store.
    Lua::Env env;
};

// Follows one data set through two save rounds with a change in between, then reads it back from
// the stored bytes.
TEST_F(ArchiveBindingsTest, SaveCycleKeepsChangesMadeAfterTheListWasTaken) {
    auto data = Global::Singleton::GetInstance<storage::IntArray2DataManager>();
    int32_t h = data->CreateOrGetDataHandle(11, "/furniture/gift_furniture.bin", false);
    // Room for one Des position and 50 Data positions.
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
    // The script sees the full path, with the user folder already in front.
    EXPECT_EQ(r[2].AsString(), "/acct/furniture/gift_furniture.bin");
    EXPECT_TRUE(r[3].AsBool());
    EXPECT_FALSE(r[4].AsBool());

    data->TryAddDataValue(h, 26);  // after the list was taken
    // List still has the content and the count from before 26 was added. Reporting it as saved
    // settles only that state, so one change is left. The second list holds 25 and 26, and
    // reporting it brings the count to 0.
    r = env.DoString(R"(
        local m = CS.IntArray2DataManager.Instance
        for _, s in ipairs(List) do Store[s.path] = s.content; m:OnSaveSuccess(s.index, s.stateCount) end
        local left = m:GetChangeCount()
        for _, s in ipairs(m:GetNeedSaveDataList()) do Store[s.path] = s.content; m:OnSaveSuccess(s.index, s.stateCount) end
        return left, m:GetChangeCount()
    )");
    EXPECT_EQ(r[0].AsInteger(), 1);
    EXPECT_EQ(r[1].AsInteger(), 0);

    // With the data dropped from memory, the next handle has to get its content from Store.
    // Finding 26 at index 1 proves that the second round was stored.
    data->ClearAllData();
    h = data->CreateOrGetDataHandle(11, "/furniture/gift_furniture.bin", false);
    data->ResetCapacity(h, 1, 50, false);
    EXPECT_EQ(data->GetDataValue(h, 0), 25);
    EXPECT_EQ(data->GetDataValue(h, 1), 26);
}

TEST_F(ArchiveBindingsTest, TransactionArchiveThroughTheScripts) {
    // The table is opened under label 3, serialized into Store and closed by that label, which the
    // close handler hears once. The second Open has no table left to reuse, so its values come
    // from the stored bytes.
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
    // Lua counts from 1, so ids[3] is the last of {4, 5, 6}.
    EXPECT_EQ(r[1].AsInteger(), 6);
    EXPECT_EQ(r[2].AsString(), "chapter");
    EXPECT_EQ(r[3].AsInteger(), 1);
    // No failure so far; without this the check after the damaged bytes would prove nothing.
    EXPECT_FALSE(r[4].AsBool());

    // Damaged bytes from the store: the candidate is refused, a read failure reported.
    r = env.DoString(R"(
        Store["/acct/bad.bin"] = "\1\2\3\4\5\6\7\8"
        local t = CS.PlayerArchive.Open("/acct/bad.bin", 0, true)
        return t.Count, CS.ArchiveManager.Instance:IsHaveFailRecord()
    )");
    // Open still returns a table for damaged bytes, an empty one, so the count can be read.
    EXPECT_EQ(r[0].AsInteger(), 0);
    EXPECT_TRUE(r[1].AsBool());
}

// The shared storage fixture as it is, under its own suite name. Run, Await, PumpUntil, Global()
// and log_ come from it.
class SaveDatabaseLuaTest : public Services::testing::LuaStorageTest {};

TEST_F(SaveDatabaseLuaTest, AScriptsSaveJobCommitsItsRowsAndTellsItsCallback) {
    // Global::Singleton is the namespace even though the fixture has a member function Global(),
    // since a name before :: is never looked up as a function.
    auto db = Global::Singleton::GetInstance<ArchiveSQL::ArchiveDataManager>();
    // The manager has to finish opening before a job or a read can use its tables.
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
    // The script's callback runs while the fixture pumps, not inside the Run above. The global
    // stays nil until then, so a failed commit ends the wait as well and is judged by the check on
    // r[0].
    ASSERT_TRUE(PumpUntil([&] { return !Global().Get<Lua::LuaValue>("committed").IsNil(); }));
    // The data row is in table 0 and its change record in table 2, both under key 7. Finding both
    // shows that the job stored them together.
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
    // A native handler that offers a one-byte candidate first. Since the script's check accepts
    // only two bytes, it falls through to the good candidate, which it returns without asking the
    // check itself.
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
    // Removed before the assertions: a failing ASSERT leaves the test at once and would let this
    // handler answer the reads of later tests.
    storage::ArchiveManager::Instance().RemoveAllByteContentHandlers();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].AsInteger(), 2) << "the candidate the check refused is not taken";
    // At least one call, not exactly one: the handler asks only about the bad candidate, and
    // whether the good one is checked again is left open.
    EXPECT_GE(r[1].AsInteger(), 1);
    // The first candidate seen is the bad one, one byte long.
    EXPECT_EQ(r[2].AsInteger(), 1);
}

// The archives a script keeps in files, through the file manager as the game installs it.
class ScriptArchiveFilesTest : public Services::testing::LuaStorageTest {
protected:
    void SetUp() override {
        // The base setup comes first, since dir is built from the persistent data path below.
        LuaStorageTest::SetUp();
        FileHooks::InstallArchiveFileAccess();
        dir = engine::Application::persistentDataPath() + "/archives";
    }
    void TearDown() override {
        LuaStorageTest::TearDown();
        // The file access is global, so it is emptied again; other tests expect no file manager
        // behind their archives.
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
    // The same values are saved in three ways: by the table itself, by ApplyChange with the table,
    // and by ApplyChange with its key.
    for (const Case& c : {Case{"save", "t:SaveArchive()"}, Case{"change_by_table", "CS.PlayerArchive.ApplyChange(t)"},
                          Case{"change_by_key", "CS.PlayerArchive.ApplyChange(path)"}}) {
        SCOPED_TRACE(c.name);
        // Each case has its own file, so a file written by an earlier case cannot make a later one
        // pass.
        const std::string path = dir + "/" + c.name + ".bin";
        // The path is handed over as a Lua global, which both the fixed script and the appended
        // save line can read.
        Global().Set(std::string("path"), path);
        // The values sit at the edges: a negative number, the largest int32_t, a string with a
        // zero byte inside and a number too big for 32 bits.
        Run(std::string(R"(
            t = CS.PlayerArchive.Open(path, 0, false)
            t:SetInt(0, {4, -5, 2147483647})
            t:SetString(1, "chapter\0two")
            t:SetLong(2, {1 << 40})
            t:SetFloat(3, {0.5, -2})
            t:SetBool(4, {true, false, true})
            t:SetIntValue(5, 2, 9)
        )") + c.save);
        // The script's table must still be open, or the read below would only prove that closing a
        // table writes it.
        ASSERT_FALSE(Run("return t.IsDisposed")[0].AsBool());
        // Built directly and not through PlayerArchive::Open, which could hand back the script's
        // open table. Its values can only come from the file.
        storage::PlayerArchiveTable fresh(false);
        ASSERT_TRUE(fresh.Initialize(path)) << "nothing was written";
        EXPECT_EQ(fresh.GetInt(0), (std::vector<int32_t>{4, -5, 2147483647}));
        // 7 letters, the zero byte and 3 letters make 11. The length is given because a plain C
        // string would end at the zero byte.
        EXPECT_EQ(fresh.GetString(1), std::string("chapter\0two", 11));
        // 1 << 40 is 1099511627776, so a value cut to 32 bits would come back as 0.
        EXPECT_EQ(fresh.GetLong(2), std::vector<int64_t>{int64_t{1} << 40});
        EXPECT_EQ(fresh.GetFloat(3), (std::vector<float>{0.5f, -2.0f}));
        EXPECT_EQ(fresh.GetBool(4), (std::vector<bool>{true, false, true}));
        // Only element 2 was set, and the two before it were filled with 0.
        EXPECT_EQ(fresh.GetInt(5), (std::vector<int32_t>{0, 0, 9}));
    }
}

// TryOpen answers whether the table loaded, then the table itself.
TEST_F(ArchiveBindingsTest, TryOpenTellsALoadedTableFromADamagedOne) {
    // The good archive is stored and closed before TryOpen, so the table has to load from Store.
    // The damaged one is opened under the Scene label, then closed by that label to show that a
    // failed load still leaves an open table to close.
    auto r = env.DoString(R"(
        local t = CS.PlayerArchive.Open("/acct/ok.bin", 0, true)
        t:SetString(2, "kept")
        Store["/acct/ok.bin"] = t:SerializeArchive()
        CS.PlayerArchive.Close("/acct/ok.bin")
        local ok, table = CS.PlayerArchive.TryOpen("/acct/ok.bin", 0, true)
        Store["/acct/bad.bin"] = "\1\2\3\4\5\6\7\8"
        local bad, damaged = CS.PlayerArchive.TryOpen("/acct/bad.bin", CS.ArchiveLabel.Scene, true)
        CS.PlayerArchive.CloseByLabel(CS.ArchiveLabel.Scene)
        return ok, table:GetString(2), bad, damaged ~= nil and damaged.Count, CS.PlayerArchive.HasArchive("/acct/bad.bin"),
               CS.ArchiveLabel.None, CS.ArchiveLabel.All, CS.ArchiveLabel.Global
    )");
    ASSERT_EQ(r.size(), 8u);
    EXPECT_TRUE(r[0].AsBool());
    EXPECT_EQ(r[1].AsString(), "kept");
    EXPECT_FALSE(r[2].AsBool()) << "damaged bytes do not load";
    EXPECT_EQ(r[3].AsInteger(), 0) << "and the table handed back is empty";
    EXPECT_FALSE(r[4].AsBool()) << "opened under its label, closed with it";
    // Three labels in one number: None 0, All 1 and Global 2 give 0 * 100 + 1 * 10 + 2 = 12.
    EXPECT_EQ(r[5].AsInteger() * 100 + r[6].AsInteger() * 10 + r[7].AsInteger(), 12);
}

// The user and A/B test archives, each member once from the scripts.
TEST_F(ArchiveBindingsTest, TheUserArchivesFromTheScripts) {
    // put adds "name=value" to one list, which is joined into a single string, so a failure shows
    // every value at once. The order of the calls matters: the path is empty until LoadArchive,
    // and the later reads depend on the earlier setters.
    auto r = env.DoString(R"(
        local out = {}
        local function put(k, v) out[#out + 1] = k .. "=" .. tostring(v) end
        local u = CS.UserInfoArchive.Instance
        put("u.init", u.IsInitialized)
        u:Initialize("/acct/user.bin", false)
        put("u.path0", u:GetPath())
        u:LoadArchive()
        put("u.loaded", u.LoadedArchive)
        put("u.path", u:GetPath())
        u:SetAudioData(true, false)
        put("sfx", u:IsSfxClose()) put("bgm", u:IsBGMClose()) put("static.sfx", CS.UserInfoArchive.isSfxClose)
        u:SetBgm(true) put("bgm2", u:IsBGMClose()) put("static.bgm", CS.UserInfoArchive.isBGMClose)
        u:SetSfx(false) put("sfx2", u:IsSfxClose())
        u:SetPayData(true) put("pay", u:IsPay())
        u:SetQuestionnaireData("q1") put("q", u:GetQuestionnaireData())
        u:SetShakeClose(true) put("shake", u:IsShakeClose())
        put("changes", u.ChangeCount)
        local bytes = u:GetArchiveBytes()
        put("same", bytes == u:GetBytes())
        put("update", u:TryUpdateArchive(bytes))
        put("has", u:HasArchive())
        u:SaveArchive()
        put("saved", u:GetData() == u:GetArchiveBytes())
        u.ChangeCount = 0
        put("zeroed", u.ChangeCount)
        u:ResetArchive() put("reset", u.LoadedArchive)
        u:ClearArchive()

        local ab = CS.ABTestArchive.Instance
        ab:Initialize("/acct/ab.bin", false)
        ab:LoadArchive()
        ab:SetTestContentData(4, "B")
        put("group", ab:GetTestGroup(4))
        ab:SetTestContentData(5, 77, "C")
        put("id", ab:GetTestId(5)) put("group5", ab:GetTestGroup(5))
        ab:SetJoinAbTestFlag(4, true) put("join", ab:IsJoinAbTest(4)) put("join5", ab:IsJoinAbTest(5))
        ab:ClearGroupName(4) put("cleared", ab:GetTestGroup(4))
        local c = CS.CharacterDataManager.Instance
        c:SetAvatarId(3, 12) put("avatar", c:GetAvatarId(3)) put("avatar0", c:GetAvatarId(9))
        put("c.init", c.IsInitialized)
        return table.concat(out, " ")
    )");
    ASSERT_EQ(r.size(), 1u);
    // changes=6 counts the six setter calls: SetAudioData, SetBgm, SetSfx, SetPayData,
    // SetQuestionnaireData and SetShakeClose. SetAudioData counts once although it takes two
    // flags. The empty values after path0 and cleared are expected, as is avatar 0 for an id never
    // set.
    EXPECT_EQ(r[0].AsString(),
              "u.init=true u.path0= u.loaded=true u.path=/acct/user.bin sfx=true bgm=false static.sfx=true "
              "bgm2=true static.bgm=true sfx2=false pay=true q=q1 shake=true changes=6 same=true update=true "
              "has=true saved=true zeroed=0 reset=false group=B id=77 group5=C join=true join5=false cleared= "
              "avatar=12 avatar0=0 c.init=true");
    // Both flags are static, so they outlive the archive object and are put back by hand for the
    // tests that follow.
    storage::UserInfoArchive::isSfxClose = false;
    storage::UserInfoArchive::isBGMClose = false;
}

// The save database's face and the utility functions, each once from the scripts.
TEST_F(SaveDatabaseLuaTest, TheSaveDatabasesFaceAndTheArchiveUtility) {
    auto db = Global::Singleton::GetInstance<ArchiveSQL::ArchiveDataManager>();
    Await(db->AwaitInit());
    // Both switches are turned on for the two LogFunc calls, whose text is looked for in the log
    // at the end.
    const bool wasLogging = ZBDebug::EnableLog, wasArchiveLogging = storage::ArchiveManager::EnableLog;
    ZBDebug::EnableLog = true;
    storage::ArchiveManager::EnableLog = true;
    // Taking the connection away and handing it back brackets two lookups of the same row, type 4.
    // Only the second may find it, which also shows that the row itself was not lost.
    auto r = Run(R"(
        local m = CS.ArchiveDataManager.Instance
        local U = CS.ArchiveUtility
        local bytes = "\1\2\3\4\5"
        local once = U.XOREncryption(bytes, 100)
        CS.ArchiveDataManager.LogFunc(function() return "from the scripts" end)
        CS.PlayerArchive.LogFunc(function() return "told by the scripts" end)
        m.IsFull = true
        m.IsCannotOpen = true
        local conn = m.m_connection
        local row = CS.LegacyData.New()
        row.archiveType = 4
        row.archiveData = "\9"
        m:InsertArchiveData(0, row)
        m.m_connection = nil
        local withoutFile = m:CheckIsArchiveExist(0, 4)
        m.m_connection = conn
        return U.GetDBPassword(), m:TestGetDBPassword(), math.type(U.GetGUID()), U.GetGUID() ~= U.GetGUID(),
               U.GetDeviceFingerprint(), U.GetServerTime(),
               once ~= bytes, U.XOREncryption(once, 100) == bytes, U.XOREncryption(bytes, 0) == bytes,
               U.XOREncryption(bytes, -1) == bytes, #once,
               m.IsFull, m.IsCannotOpen, conn.DatabasePath == m.dbPath, conn.IsOpen,
               withoutFile, m:CheckIsArchiveExist(0, 4), m:IsInitialized(), #m:GetDataBaseList()
    )");
    // Put back before the first ASSERT, which could leave the test early with logging still on.
    ZBDebug::EnableLog = wasLogging;
    storage::ArchiveManager::EnableLog = wasArchiveLogging;
    ASSERT_EQ(r.size(), 19u);
    const std::string pw = r[0].AsString();
    ASSERT_EQ(pw.size(), 32u);
    // The cast is needed because isdigit is undefined for negative char values. Letters must be
    // upper case.
    for (char c : pw) EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(c)) || (c >= 'A' && c <= 'F')) << pw;
    EXPECT_EQ(r[1].AsString(), pw);
    EXPECT_EQ(r[2].AsString(), "integer");
    EXPECT_TRUE(r[3].AsBool());
    // Lua integers have 64 bits, so the native value is widened before the two are compared.
    EXPECT_EQ(r[4].AsInteger(), static_cast<int64_t>(ArchiveSQL::ArchiveUtility::GetDeviceFingerprint()));
    const std::string ticks = r[5].AsString();
    EXPECT_FALSE(ticks.empty());
    // Only digits may pass, since stoll below would stop at the first other character and hide it.
    EXPECT_EQ(ticks.find_first_not_of("0123456789"), std::string::npos) << ticks;
    EXPECT_GT(std::stoll(ticks), 630000000000000000LL) << "ticks since the year 1, past 1997";
    EXPECT_TRUE(r[6].AsBool()) << "scrambled";
    EXPECT_TRUE(r[7].AsBool()) << "twice restores";
    EXPECT_TRUE(r[8].AsBool()) << "length 0 changes nothing";
    EXPECT_TRUE(r[9].AsBool()) << "nor does a negative length";
    // The length given was 100 for 5 bytes: the result keeps the size of the input.
    EXPECT_EQ(r[10].AsInteger(), 5);
    EXPECT_TRUE(r[11].AsBool());
    EXPECT_TRUE(r[12].AsBool());
    // Read through the native pointer, which shows that the script's Instance is this same object.
    EXPECT_TRUE(db->IsFull && db->IsCannotOpen) << "the scripts' writes reach the manager";
    EXPECT_TRUE(r[13].AsBool());
    EXPECT_TRUE(r[14].AsBool());
    EXPECT_FALSE(r[15].AsBool()) << "without a connection the tables find nothing";
    EXPECT_TRUE(r[16].AsBool()) << "the connection handed back serves the tables again";
    EXPECT_TRUE(r[17].AsBool());
    EXPECT_EQ(r[18].AsInteger(), 0);
    // The text in the log is the class name followed by what the script's function returned.
    EXPECT_TRUE(log_.Contains("ArchiveDataManager from the scripts"));
    EXPECT_TRUE(log_.Contains("PlayerArchive told by the scripts"));
}

// waitSyncModifyDataList holds the rows of the last GetSyncData; a reset
// clears their flags and leaves the list.
TEST_F(SaveDatabaseLuaTest, TheScriptsReadTheRowsWaitingForTheServer) {
    auto db = Global::Singleton::GetInstance<ArchiveSQL::ArchiveDataManager>();
    Await(db->AwaitInit());
    // Types 7, 8 and 9 get a row and a change record each, with cumulative counts 70, 80 and 90.
    // needSync is false for 8 alone, so GetSyncData lists 7 and 9. After the reset no flag is
    // left, and the second GetSyncData returns nil and empties the waiting list.
    auto r = Run(R"(
        local m = CS.ArchiveDataManager.Instance
        local before = #m.waitSyncModifyDataList
        for _, t in ipairs({7, 8, 9}) do
            local row = CS.LegacyData.New()
            row.archiveType = t
            row.archiveData = "x"
            m:InsertArchiveData(0, row)
            local change = CS.TableModifyData.New()
            change.archiveType = t
            change.modifyCumulative = t * 10
            change.needSync = t ~= 8
            m:InsertArchiveData(2, change)
        end
        local sent = m:GetSyncData()
        local list = m.waitSyncModifyDataList
        local types = {}
        for _, w in ipairs(list) do types[#types + 1] = w.archiveType .. ":" .. w.modifyCumulative .. ":" .. tostring(w.needSync) end
        m:ResetModifySyncData()
        local kept = #m.waitSyncModifyDataList
        local again = m:GetSyncData()
        return before, #sent, table.concat(types, ","), kept, again == nil, #m.waitSyncModifyDataList
    )");
    ASSERT_EQ(r.size(), 6u);
    EXPECT_EQ(r[0].AsInteger(), 0) << "none at first";
    EXPECT_EQ(r[1].AsInteger(), 2);
    EXPECT_EQ(r[2].AsString(), "7:70:true,9:90:true");
    EXPECT_EQ(r[3].AsInteger(), 2) << "the reset leaves the list";
    EXPECT_TRUE(r[4].AsBool()) << "the flags are cleared";
    EXPECT_EQ(r[5].AsInteger(), 0) << "and the next read lists nothing";
}

// A gift furniture data set made, filled and read whole by the scripts (the
// developer tools): every capacity position.
TEST_F(ArchiveBindingsTest, TheScriptsFillAndReadAFurnitureDataSetWhole) {
    // The set is read twice: by handle while it is only in memory, then by file name after the
    // save loop has put its bytes in Store. The struct made at the end is never saved; it only
    // shows what New sets.
    auto r = env.DoString(R"(
        local m = CS.IntArray2DataManager.Instance
        local h = m:CreateOrGetDataHandle(11, "/furniture/gift_furniture.bin", false)
        m:ResetCapacity(h, 1, 50, false)
        for _, v in ipairs({25, 26, 27}) do m:TryAddDataValue(h, v) end
        m:SetDesValue(h, 0, 100102)
        m:SetDataValue(h, 2, 28)
        local seen = {}
        m:ForeachGetDataValue(h, function(v) seen[#seen + 1] = v end)
        m:RecordVersion(h, true)
        local byIndex = m:GetFurnitureData(h)
        for _, s in ipairs(m:GetNeedSaveDataList()) do Store[s.path] = s.content; m:OnSaveSuccess(s.index, s.stateCount) end
        local byFile = m:GetFurnitureData("/acct/furniture/gift_furniture.bin")
        local made = CS.FurnitureSaveStruct.New("/p", "\1\2", 3, 4)
        return h == m:CreateOrGetDataHandle(11, "/furniture/gift_furniture.bin", false), table.concat(seen, ","),
               #byIndex.Data, byIndex.Data[1], byIndex.Data[3], #byIndex.Des, byIndex.Des[1],
               #byFile.Data, byFile.Data[3], m:GetFurnitureData(999) == nil, m:GetFurnitureData("/acct/none.bin") == nil,
               made.path .. #made.content .. made.index .. made.stateCount .. tostring(made.isBinary) .. tostring(made.encrypt),
               m:GetChangeCount()
    )");
    ASSERT_EQ(r.size(), 13u);
    EXPECT_TRUE(r[0].AsBool()) << "one handle per path";
    // SetDataValue counts from 0, so index 2 is the third value and 27 became 28. The walk visits
    // only the stored values, unlike GetFurnitureData.
    EXPECT_EQ(r[1].AsString(), "25,26,28");
    EXPECT_EQ(r[2].AsInteger(), 50) << "every capacity position, not only the three stored";
    EXPECT_EQ(r[3].AsInteger(), 25);
    // The same element as index 2 above, read as Data[3] because a Lua table counts from 1.
    EXPECT_EQ(r[4].AsInteger(), 28);
    EXPECT_EQ(r[5].AsInteger(), 1);
    EXPECT_EQ(r[6].AsInteger(), 100102);
    EXPECT_EQ(r[7].AsInteger(), 50) << "read back through the content handler";
    EXPECT_EQ(r[8].AsInteger(), 28);
    // Handle 999 was never given out, so the empty result reaches the script as nil.
    EXPECT_TRUE(r[9].AsBool());
    EXPECT_TRUE(r[10].AsBool());
    // Path "/p", 2 bytes of content, index 3 and stateCount 4, then the defaults isBinary true and
    // encrypt false.
    EXPECT_EQ(r[11].AsString(), "/p234truefalse");
    EXPECT_EQ(r[12].AsInteger(), 0) << "saved";
}

}  // namespace archive_bindings_test
}  // namespace
