/*
 * Runs the real manager against a real database file in the data folder. Start waits for the
 * preparing worker, and Restart throws the singletons away so that the next Start can rely on
 * nothing but the file. The tests cover the table layout, key and row rules, the send and
 * acknowledge cycle of the sync marks, a full disk, the ways of wiping, and the script helpers.
 * Several look at the file or at m_connection directly, because the manager's own methods return
 * early once IsDBPass is false.
 */
#include "data/storage/archive_data_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <thread>

#include "data/storage/testing/storage_fixture.h"

namespace ArchiveSQL {
namespace {
namespace archive_data_manager_test {

namespace fs = std::filesystem;
using storage::Blob;

using storage::testing::Legacy;
using storage::testing::Modify;

class SaveDatabaseTest : public storage::testing::StorageTest {
protected:
    // Without the wait, a test would race with the worker that checks the file and creates the
    // tables.
    std::shared_ptr<ArchiveDataManager> Start() {
        auto m = Global::Singleton::GetInstance<ArchiveDataManager>();
        Await(m->AwaitInit());
        return m;
    }
    // Plays the part of a program restart: the objects go, the file stays. The task manager is
    // created after the reset, ready for the next Start.
    void Restart() {
        Global::Singleton::RemoveInstance<ArchiveDataManager>();
        Global::Singleton::ResetForTests();
        Global::Singleton::GetInstance<Global::MainThreadTaskManager>();
    }
    // The file name is spelled out instead of taken from dbName, so a changed constant, which
    // would orphan existing saves, makes the tests fail.
    std::string DbFile() const { return (fs::path(ArchiveDataManager::DataDir()) / "archiveData.ga").string(); }
};

TEST_F(SaveDatabaseTest, FirstAndSecondStart) {
    auto m = Start();
    EXPECT_TRUE(m->IsInitialized());
    EXPECT_TRUE(m->IsDBPass());
    EXPECT_TRUE(fs::exists(DbFile()));
    EXPECT_EQ(m->dbPath, DbFile());
    for (const char* t : {"LegacyData", "IdentifierData", "TableModifyData"}) EXPECT_TRUE(m->m_connection->IsTableExist(t));
    EXPECT_FALSE(m->CheckIsArchiveExist(1, 0));  // no identifier row yet
    m->InsertArchiveData(0, Legacy(5, {1, 2}));
    EXPECT_TRUE(m->AwaitInit().IsCompleted());  // later waits end at once
    // Closes the file before the second manager opens it.
    m->OnDestroy();
    Restart();

    auto again = Start();
    ASSERT_TRUE(again->IsDBPass());
    // The first manager is gone, so these bytes can come from nowhere but the file.
    auto row = std::dynamic_pointer_cast<LegacyData>(again->GetArchiveDataByTypeKey(0, 5));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->archiveData, (Blob{1, 2}));
}

TEST_F(SaveDatabaseTest, TablesHaveTheStoredColumns) {
    auto m = Start();
    auto& c = *m->m_connection->connectionWithLock;
    struct Case {
        const char* table;
        std::vector<std::string> columns;
    };
    for (const Case& k : {Case{"LegacyData", {"archiveType", "archiveData"}},
                          Case{"IdentifierData", {"Id", "GUID", "DeviceFinger", "DeviceIdHash", "DeviceID", "HaveData", "RuntimeEnvId"}},
                          Case{"TableModifyData", {"archiveType", "modifyCumulative", "modifyTime", "needSync"}}}) {
        // Compares whole lists, so the order of the columns counts as well as their names.
        EXPECT_EQ(c.TableColumns(k.table), k.columns) << k.table;
    }
    // Gives the declared type in lower case, with " pk" added for a primary key column, as in
    // "bigint pk". The descriptor merely satisfies QueryRows; the callback reads the two selected
    // columns itself. An unknown column gives an empty text.
    auto decl = [&](const std::string& table, const std::string& col) {
        std::string type;
        c.QueryRows(LegacyData::Descriptor(), "SELECT type, pk FROM pragma_table_info('" + table + "') WHERE name = '" + col + "'",
                    {}, [&](sqlite3_stmt* s, const std::vector<int>&) {
                        type = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
                        // The cast to unsigned char is needed because tolower is undefined for
                        // negative char values.
                        for (auto& ch : type) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
                        if (sqlite3_column_int(s, 1)) type += " pk";
                    });
        return type;
    };
    EXPECT_EQ(decl("LegacyData", "archiveType"), "bigint pk");
    EXPECT_EQ(decl("LegacyData", "archiveData"), "blob");
    EXPECT_EQ(decl("IdentifierData", "GUID"), "bigint");
    EXPECT_EQ(decl("IdentifierData", "DeviceID"), "varchar");
    EXPECT_EQ(decl("IdentifierData", "HaveData"), "integer");
    EXPECT_EQ(decl("TableModifyData", "needSync"), "integer");
}

TEST_F(SaveDatabaseTest, AFileThatIsNoDatabase) {
    // An output stream does not create folders, and the file has to be in place before Start.
    fs::create_directories(ArchiveDataManager::DataDir());
    // SQLite expects its own header at the start of a file, so this content makes the first query
    // throw.
    std::ofstream(DbFile()) << std::string(4096, 'x');
    auto m = Start();
    // The preparation counts as finished although the check failed; start-up must not hang on a
    // bad file.
    EXPECT_TRUE(m->IsInitialized());
    EXPECT_FALSE(m->IsDBPass());
    EXPECT_TRUE(log_.Contains("CheckDB  error "));
    EXPECT_FALSE(m->CheckIsArchiveExist(0, 1));
    EXPECT_FALSE(m->GetFirstArchiveDataByType(0));
    // The identifier is made up, not read.
    auto id = m->GetIdentifierData();
    ASSERT_TRUE(id);
    EXPECT_FALSE(id->HaveData);
}

TEST_F(SaveDatabaseTest, KeysAndRowRules) {
    auto m = Start();
    m->InsertArchiveData(0, Legacy(5, {7}));
    // The largest possible counter is not kept: reading the row back below gives 0.
    m->InsertArchiveData(2, Modify(5, std::numeric_limits<int64_t>::max(), true));
    // This is 4294967301, whose low 32 bits are 5. The existence checks of both tables find row 5
    // with it, so there the key is cut to 32 bits.
    const int64_t wide = (int64_t{1} << 32) + 5;
    EXPECT_TRUE(m->CheckIsArchiveExist(0, wide));
    EXPECT_TRUE(m->CheckIsArchiveExist(2, wide));
    EXPECT_FALSE(m->CheckIsArchiveExist(0, 6));
    EXPECT_EQ(std::dynamic_pointer_cast<TableModifyData>(m->GetArchiveDataByTypeKey(2, 5))->modifyCumulative, 0);

    // Identifier: any row answers, GUIDs are kept or made.
    EXPECT_FALSE(m->CheckIsArchiveExist(1, 77));
    auto a = m->GetIdentifierData();
    auto b = m->GetIdentifierData();
    EXPECT_NE(a->GUID, b->GUID);
    // Asking for the identifier twice has stored nothing.
    EXPECT_EQ(m->m_connection->Count<IdentifierData>("IdentifierData"), 0);
    auto id = std::make_shared<IdentifierData>();
    // The insert completes the caller's own object: a missing GUID is made and the Id becomes 1.
    m->InsertArchiveData(1, id);
    EXPECT_NE(id->GUID, 0);
    EXPECT_EQ(id->Id, 1u);
    EXPECT_TRUE(m->CheckIsArchiveExist(1, 77));
    id->GUID = 1234;
    m->UpdateArchiveData(1, id);
    EXPECT_EQ(m->GetIdentifierData()->GUID, 1234);
    // Unlike the existence checks above, this read does not cut the key: the low 32 bits are 1,
    // yet row 1 is not returned.
    EXPECT_FALSE(m->GetArchiveDataByTypeKey(1, (int64_t{1} << 32) + 1));

    // A number without a table logs and answers nothing.
    log_.Clear();
    EXPECT_FALSE(m->CheckIsArchiveExist(3, 5));
    EXPECT_FALSE(m->GetArchiveDataByTypeKey(3, 5));
    m->InsertArchiveData(3, Legacy(1, {}));
    EXPECT_TRUE(log_.Contains("InsertArchiveData, ArchiveEnum type not found ->3"));
    // A row of another class is an error for the caller.
    EXPECT_THROW(m->InsertArchiveData(0, Modify(1, 1, true)), std::invalid_argument);

    // Text with quotes and semicolons stays a value.
    id->DeviceID = "dev'; DROP TABLE LegacyData; --";
    m->UpdateArchiveData(1, id);
    EXPECT_EQ(m->GetIdentifierData()->DeviceID, id->DeviceID);
    EXPECT_TRUE(m->m_connection->IsTableExist("LegacyData"));
}

TEST_F(SaveDatabaseTest, SyncFlags) {
    auto m = Start();
    // With nothing marked the result is null, not an empty list, and the reset below must cope
    // with having nothing to acknowledge.
    EXPECT_FALSE(m->GetSyncData());
    EXPECT_TRUE(m->waitSyncModifyDataList().empty());
    m->ResetModifySyncData();

    // Four archives but three modification rows; archive 4 stays without one until the end.
    for (uint32_t t : {1u, 2u, 3u, 4u}) m->InsertArchiveData(0, Legacy(t, {static_cast<uint8_t>(t)}));
    m->InsertArchiveData(2, Modify(1, 10, true));
    m->InsertArchiveData(2, Modify(2, 20, true));
    m->InsertArchiveData(2, Modify(3, 30, false));
    auto sent = m->GetSyncData();
    ASSERT_TRUE(sent);
    ASSERT_EQ(sent->size(), 2u);
    EXPECT_EQ(m->waitSyncModifyDataList().size(), 2u);

    // Between read and acknowledgement: archive 2 changes again, archive 3 gets marked.
    m->UpdateArchiveData(2, Modify(2, 21, true));
    // Archive 3 was not marked when the list was read, so the acknowledgement must not touch its
    // new mark.
    m->UpdateArchiveData(2, Modify(3, 31, true));
    m->ResetModifySyncData();
    // Dereferences the row unchecked, so use it for types that have a modification row.
    auto flag = [&](uint32_t t) { return std::dynamic_pointer_cast<TableModifyData>(m->GetArchiveDataByTypeKey(2, t))->needSync; };
    EXPECT_FALSE(flag(1));
    EXPECT_TRUE(flag(2));  // changed since it was read: still owed to the server
    EXPECT_TRUE(flag(3));

    m->SetSyncAllType();
    auto all = m->GetSyncData();
    ASSERT_TRUE(all);
    EXPECT_EQ(all->size(), 3u);  // archive 4 has no modification row
}

TEST_F(SaveDatabaseTest, AcknowledgingOneArchiveByItsCounter) {
    auto m = Start();
    auto* t = dynamic_cast<TableModifyArchive*>(m->m_archiveController[ArchiveEnum::TableModify].get());
    m->InsertArchiveData(2, Modify(1, 10, true));
    // Counter 9 against the stored 10 acknowledges an older state, so the mark has to stay; the
    // matching 10 further down clears it.
    TableModifyData stale = *Modify(1, 9, true);
    t->ResetModifySyncData(&stale);
    EXPECT_TRUE(t->GetArchiveDataByKey(1)->needSync);
    TableModifyData current = *Modify(1, 10, true);
    t->ResetModifySyncData(&current);
    EXPECT_FALSE(t->GetArchiveDataByKey(1)->needSync);
    // Type 8 has no row yet; acknowledging it creates one.
    TableModifyData fresh = *Modify(8, 1, true);
    t->ResetModifySyncData(&fresh);
    EXPECT_TRUE(t->GetArchiveDataByKey(8));
    EXPECT_THROW(t->ResetModifySyncData(nullptr), std::invalid_argument);
}

TEST_F(SaveDatabaseTest, FullDiskSetsTheFlagAndReportsFull) {
    auto m = Start();
    // Caps the file at 8 pages, 32768 bytes at SQLite's default page size of 4096, so the
    // 200000-byte archive below cannot fit. The cap belongs to this connection and is not stored
    // in the file.
    m->m_connection->connectionWithLock->Execute("PRAGMA max_page_count = 8");
    std::vector<std::string> keys;
    ZBDebug::SetupExceptionHandler([&](std::string_view msg, const ZBDebug::Details*, bool) { keys.emplace_back(msg); });
    // Starts as true so that a callback that is not called, or not told false, fails the test.
    bool result = true;
    Await(m->RunInTransactionForUpdateDataAsync([&](bool ok) { result = ok; }, {Legacy(1, Blob(200000, 1))}, {}, false));
    // The handler refers to the local list of keys, so it has to go before the test ends.
    ZBDebug::SetupExceptionHandler(nullptr);
    EXPECT_FALSE(result);
    EXPECT_TRUE(m->IsFull);
    // The -1 shows that free space was not measured, which happens for a file that cannot be
    // opened, not for a full one.
    EXPECT_TRUE(log_.Contains("SQL -1:"));
    EXPECT_TRUE(log_.Contains("(Full)"));
    // The rollback has left no trace of the refused archive.
    EXPECT_FALSE(m->CheckIsArchiveExist(0, 1));
}

TEST_F(SaveDatabaseTest, Wipes) {
    struct Case {
        const char* name;
        bool junkFile;  // the check fails: rows are left alone, the files still go
        bool quit;
        bool removeFile;
        bool fileLeft;
        bool oldLeft;
    };
    // In the last case the current file is already missing, so the quit step returns early and the
    // old database stays. In the two quit cases before it, both files go.
    for (const Case& k : {Case{"keep file", false, false, false, true, true},
                          Case{"quit", false, true, false, false, false},
                          Case{"quit without a passed check", true, true, false, false, false},
                          Case{"quit without a file", false, true, true, false, true}}) {
        SCOPED_TRACE(k.name);
        fs::create_directories(ArchiveDataManager::DataDir());
        if (k.junkFile) std::ofstream(DbFile()) << std::string(4096, 'x');
        auto m = Start();
        ASSERT_EQ(m->IsDBPass(), !k.junkFile);
        if (!k.junkFile) {
            m->InsertArchiveData(0, Legacy(1, {1}));
            m->InsertArchiveData(2, Modify(1, 1, true));
            m->InsertArchiveData(1, std::make_shared<IdentifierData>());
        }
        const auto old = fs::path(ArchiveDataManager::DataDir()) / "archiveDataNew.sqlite";
        std::ofstream(old) << "old";
        if (k.removeFile) {
            // Closed first, so that the file is not removed under an open connection.
            m->m_connection->Close();
            fs::remove(DbFile());
        }
        m->DeleteAllArchiveData(k.quit);
        EXPECT_EQ(fs::exists(DbFile()), k.fileLeft);
        EXPECT_EQ(fs::exists(old), k.oldLeft);
        if (k.fileLeft) {
            // The wipe may have left the connection closed, and the counts below need it open.
            EXPECT_TRUE(m->m_connection->Open());
            for (const char* t : {"LegacyData", "IdentifierData", "TableModifyData"})
                EXPECT_EQ(m->m_connection->Count<LegacyData>(t), 0) << t;
        }
        // The case without a file is left out because the quit step returns before it clears
        // IsDBPass.
        if (k.quit && !k.removeFile) {
            EXPECT_FALSE(m->IsDBPass());
            EXPECT_FALSE(m->m_connection->Open());
        }
        // The manager goes before its folder, so no open file is left inside, and the next case
        // starts from nothing.
        Restart();
        fs::remove_all(ArchiveDataManager::DataDir());
    }
}

TEST_F(SaveDatabaseTest, TryCreateNewTableReplacesTheFile) {
    auto m = Start();
    m->InsertArchiveData(0, Legacy(1, {1}));
    // Holding the old connection keeps its address in use, so the comparison below cannot be
    // fooled by a new object at the same place.
    auto before = m->m_connection;
    m->TryCreateNewTable();
    EXPECT_NE(m->m_connection, before);
    EXPECT_TRUE(m->m_connection->IsTableExist("LegacyData"));
    EXPECT_FALSE(m->CheckIsArchiveExist(0, 1));
    // Deletes the file, which sets up the call below that must not create it again.
    m->DeleteAllArchiveData(true);
    auto after = m->m_connection;
    m->TryCreateNewTable();  // no file: nothing happens
    EXPECT_EQ(m->m_connection, after);
    EXPECT_FALSE(fs::exists(DbFile()));
}

TEST_F(SaveDatabaseTest, UtilityFunctions) {
    const std::string pw = ArchiveUtility::GetDBPassword();
    ASSERT_EQ(pw.size(), 32u);
    for (char c : pw) EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(c)) || (c >= 'A' && c <= 'F'));
    auto m = Start();
    EXPECT_EQ(m->TestGetDBPassword(), pw);  // in every build: the scripts' only way to it
    EXPECT_FALSE(log_.Contains(pw));

    std::vector<uint8_t> bytes{1, 2, 3, 4};
    const auto original = bytes;
    // Length 0 changes nothing. The 100 used next is cut to the 4 bytes present, and applying it a
    // second time restores them, since the key depends on the size alone.
    ArchiveUtility::XOREncryption(bytes, 0);
    EXPECT_EQ(bytes, original);
    ArchiveUtility::XOREncryption(bytes, 100);
    EXPECT_NE(bytes, original);
    ArchiveUtility::XOREncryption(bytes, 100);
    EXPECT_EQ(bytes, original);
    // That many 100-nanosecond ticks since year 1 fall in 1997, so a value counted from 1970 or in
    // a coarser unit would fail.
    EXPECT_GT(std::stoll(ArchiveUtility::GetServerTime()), 630000000000000000LL);
    // A device without an identity gives fingerprint 0, so 0 must not come out for the named
    // device below.
    engine::SystemInfo::SetDeviceUniqueIdentifier("");
    EXPECT_EQ(ArchiveUtility::GetDeviceFingerprint(), 0u);
    engine::SystemInfo::SetDeviceUniqueIdentifier("device-1");
    EXPECT_EQ(ArchiveUtility::GetDeviceFingerprint(), ArchiveUtility::GetDeviceFingerprint());
    EXPECT_NE(ArchiveUtility::GetDeviceFingerprint(), 0u);
}

}  // namespace archive_data_manager_test
}  // namespace
}  // namespace ArchiveSQL
