/*
 * Runs ConnectionWithLockAdapter against real SQLite files to pin down its row operations,
 * filters, transactions, table growth, opening and locking. Before each test the fixture opens one
 * database in a scratch folder and creates the Note table in it. Two row types share that table
 * name, so one test can meet an existing table with a wider descriptor. Most calls go through the
 * adapter's typed methods, while a few checks on columns, journal mode or tables use its
 * connectionWithLock member directly.
 */
#include "data/storage/connection_with_lock_adapter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>

#include "data/storage/testing/storage_fixture.h"
#include "engine/log_console.h"

namespace storage {
namespace {
namespace sqlite_connection_test {

struct Note {
    uint32_t key = 0;
    std::string text;
    bool flag = false;
    // Built on the first call and shared by later ones. One column has to carry kPrimaryKey, or
    // the RowDescriptor constructor throws.
    static const RowDescriptor& Descriptor() {
        static const RowDescriptor d("Note", {Column("key", &Note::key, kPrimaryKey), Column("text", &Note::text),
                                              Column("flag", &Note::flag)});
        return d;
    }
};
// The same table as a later version of the row type, with one more column.
struct NoteV2 {
    uint32_t key = 0;
    std::string text;
    bool flag = false;
    // The default is not zero, so a row without a stored stamp can be told from one whose value
    // was read as 0.
    int64_t stamp = 7;
    static const RowDescriptor& Descriptor() {
        static const RowDescriptor d("Note", {Column("key", &NoteV2::key, kPrimaryKey), Column("text", &NoteV2::text),
                                              Column("flag", &NoteV2::flag), Column("stamp", &NoteV2::stamp)});
        return d;
    }
};

using Adapter = ConnectionWithLockAdapter<uint32_t>;

class ConnectionTest : public testing::StorageTest {
protected:
    // The base class goes first because it creates the scratch folder: SQLite makes a missing
    // database file, but not a missing folder.
    void SetUp() override {
        StorageTest::SetUp();
        db = std::make_unique<Adapter>(Path("c.db"), nullptr, Adapter::Handles{});
        db->CreateTable<Note>();
    }
    // The adapter is destroyed while the registry and folder prepared by the base class still
    // exist.
    void TearDown() override {
        db.reset();
        StorageTest::TearDown();
    }
    std::unique_ptr<Adapter> db;
};

TEST_F(ConnectionTest, RowOperationsByKey) {
    // On an empty table a missing key shows as an empty optional or a count of 0, not as an
    // exception.
    EXPECT_FALSE(db->Find<Note>(DbValue(1u)).has_value());
    EXPECT_EQ(db->Update(Note{1, "x", false}), 0);
    EXPECT_EQ(db->Delete<Note>(DbValue(1u)), 0);
    EXPECT_EQ(db->Count<Note>("Note"), 0);

    // The row's own key counts, not the key argument.
    EXPECT_EQ(db->InsertOrReplace(DbValue(99u), Note{1, "first", false}), 1);
    // Key 1 is taken by now, so this replaces the whole row: the count stays 1, and both text and
    // flag change.
    db->InsertOrReplace(DbValue(55u), Note{1, "second", true});
    ASSERT_EQ(db->Count<Note>("Note"), 1);
    auto row = db->Find<Note>(DbValue(1u));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->text, "second");
    EXPECT_TRUE(row->flag);
    EXPECT_FALSE(db->Find<Note>(DbValue(99u)));

    EXPECT_EQ(db->Update(Note{1, "third", false}), 1);
    EXPECT_EQ(db->Find<Note>(DbValue(1u))->text, "third");
    // An empty key argument is enough, since the key that gets stored is the one in the row.
    db->InsertOrReplace(DbValue(), Note{2, "b", true});
    db->InsertOrReplace(DbValue(), Note{3, "c", true});
    EXPECT_EQ(db->Count<Note>("Note"), 3);
    EXPECT_EQ(db->GetAllData<Note>("Note").size(), 3u);
    EXPECT_TRUE(db->GetFirstData<Note>("Note"));
    EXPECT_EQ(db->Delete<Note>(DbValue(2u)), 1);
    // This removes the rows but keeps the table, unlike DeleteTable.
    db->DeleteAllData<Note>("Note");
    EXPECT_EQ(db->Count<Note>("Note"), 0);
    EXPECT_TRUE(db->IsTableExist("Note"));
    EXPECT_FALSE(db->GetFirstData<Note>("Note"));
}

TEST_F(ConnectionTest, FilteredOperationsAndEmptySets) {
    // The flag is set on even keys, so rows 2 and 4 match the first query.
    for (uint32_t k = 1; k <= 4; ++k) db->InsertOrReplace(DbValue(), Note{k, "n", k % 2 == 0});
    EXPECT_EQ(db->Query<Note>("Note", "flag", DbValue(true)).size(), 2u);
    EXPECT_TRUE(db->QueryList<Note>("Note", "key", {}).empty());
    // Key 9 has no row, so three listed values find two rows.
    EXPECT_EQ(db->QueryList<Note>("Note", "key", {DbValue(1u), DbValue(3u), DbValue(9u)}).size(), 2u);

    // An empty list has to select no row. If it were taken as "no filter", the update would hit
    // the whole table.
    db->UpdateList<Note>("Note", "key", {}, "text", DbValue("never"));
    EXPECT_TRUE(db->Query<Note>("Note", "text", DbValue("never")).empty());
    // Row 2 had the flag already. Setting it on 1 and 2 leaves rows 1, 2 and 4 flagged, hence
    // three.
    db->UpdateList<Note>("Note", "key", {DbValue(1u), DbValue(2u)}, "flag", DbValue(true));
    EXPECT_EQ(db->Query<Note>("Note", "flag", DbValue(true)).size(), 3u);
    db->UpdateAll<Note>("Note", "flag", DbValue(false));
    EXPECT_TRUE(db->Query<Note>("Note", "flag", DbValue(true)).empty());
    EXPECT_EQ(db->Query<Note>("Note", "flag", DbValue(false)).size(), 4u);

    // Names that are not columns of the row type are refused before any SQL.
    EXPECT_THROW(db->Query<Note>("Note", "flag = 1 OR 1", DbValue(true)), SqliteException);
    EXPECT_THROW(db->UpdateAll<Note>("Note", "text\" = 'x'; --", DbValue(true)), SqliteException);
}

TEST_F(ConnectionTest, QuotesAndSemicolonsTravelAsValues) {
    // The text holds both kinds of quote, a statement separator and a comment start, so it would
    // break or change a statement it was pasted into.
    const std::string nasty = "it's; DROP TABLE Note; --'\"";
    db->InsertOrReplace(DbValue(), Note{1, nasty, false});
    EXPECT_EQ(db->Find<Note>(DbValue(1u))->text, nasty);
    db->Update(Note{1, nasty + "!", false});
    // The added "!" sets the updated text apart from the inserted one, so a match here shows that
    // the update was stored.
    EXPECT_EQ(db->Query<Note>("Note", "text", DbValue(nasty + "!")).size(), 1u);
    EXPECT_EQ(db->QueryList<Note>("Note", "text", {DbValue(nasty + "!")}).size(), 1u);
    // The text serves as filter and as new value in one statement, which takes the row from the
    // "!" form back to the plain one.
    db->UpdateList<Note>("Note", "text", {DbValue(nasty + "!")}, "text", DbValue(nasty));
    db->UpdateAll<Note>("Note", "text", DbValue(nasty));
    EXPECT_EQ(db->GetAllData<Note>("Note").at(0).text, nasty);
    EXPECT_EQ(db->Delete<Note>(DbValue(1u)), 1);
    EXPECT_TRUE(db->IsTableExist("Note"));
    EXPECT_FALSE(db->IsTableExist("Note'; --"));
}

TEST_F(ConnectionTest, MissingTables) {
    // Counting treats a missing table as having no rows, whereas reading its rows throws.
    EXPECT_EQ(db->Count<Note>("Nothing"), 0);
    EXPECT_THROW(db->GetAllData<Note>("Nothing"), SqliteException);
    db->DeleteTable<Note>();
    EXPECT_FALSE(db->IsTableExist("Note"));
    // An insert does not bring the dropped table back; CreateTable has to be called first.
    EXPECT_THROW(db->InsertOrReplace(DbValue(), Note{1, "x", false}), SqliteException);
    db->DeleteTable<Note>();  // dropping a missing table is no error
}

TEST_F(ConnectionTest, TransactionsAreSingleLevel) {
    db->BeginTransaction();
    EXPECT_TRUE(db->IsInTransaction());
    db->InsertOrReplace(DbValue(), Note{1, "kept", false});
    // The refused second begin must leave the first transaction open, so that the row already
    // inserted can still be committed.
    EXPECT_THROW(db->BeginTransaction(), SqliteException);
    EXPECT_TRUE(db->IsInTransaction());
    db->Commit();
    EXPECT_FALSE(db->IsInTransaction());
    db->Commit();    // nothing open: nothing happens
    db->Rollback();
    db->BeginTransaction();
    db->InsertOrReplace(DbValue(), Note{2, "gone", false});
    db->Rollback();
    // Row 1 was committed before either rollback and stays. Row 2 belonged to the transaction that
    // was rolled back.
    EXPECT_TRUE(db->Find<Note>(DbValue(1u)));
    EXPECT_FALSE(db->Find<Note>(DbValue(2u)));
}

TEST_F(ConnectionTest, CreateTableAddsMissingColumnsAndKeepsRows) {
    db->InsertOrReplace(DbValue(), Note{1, "old", true});
    // The result is 1 here, where stamp has to be added, and 0 at the end of the test, where the
    // table already matches the descriptor.
    EXPECT_EQ(db->CreateTable<NoteV2>(), 1);
    EXPECT_EQ(db->connectionWithLock->TableColumns("Note"),
              (std::vector<std::string>{"key", "text", "flag", "stamp"}));
    auto row = db->Find<NoteV2>(DbValue(1u));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->text, "old");
    EXPECT_EQ(row->stamp, 7);  // no stored value: the row type's default
    db->InsertOrReplace(DbValue(), NoteV2{2, "new", false, 42});
    EXPECT_EQ(db->Find<NoteV2>(DbValue(2u))->stamp, 42);
    EXPECT_EQ(db->CreateTable<NoteV2>(), 0);
}

TEST_F(ConnectionTest, OpeningAndClosing) {
    // The adapter rejects an empty path itself, because SQLite would accept one and open a
    // temporary database.
    EXPECT_THROW(Adapter("", nullptr, {}), std::invalid_argument);
    try {
        Adapter bad(Path("no/such/folder/x.db"), nullptr, {});
        FAIL();
    } catch (const SqliteException& e) {
        // The exception keeps just the low eight bits of the result code, so an extended code such
        // as 526 (14 + 2 * 256) would also compare equal to SQLITE_CANTOPEN, 14.
        EXPECT_EQ(e.Code(), SQLITE_CANTOPEN);
        EXPECT_NE(std::string(e.what()).find("no/such/folder/x.db"), std::string::npos);
    }
    EXPECT_EQ(db->connectionWithLock->ScalarInt("SELECT COUNT(*) FROM pragma_journal_mode WHERE journal_mode = 'wal'"),
              1);
    // Opening an open connection succeeds. Closing twice is harmless, but it is final: Open then
    // returns false and statements throw.
    EXPECT_TRUE(db->Open());
    db->Close();
    db->Close();
    EXPECT_FALSE(db->Open());
    EXPECT_THROW(db->Find<Note>(DbValue(1u)), SqliteException);
}

// A file left by a killed writer, with its log, moved aside: the log goes
// with it (the moved file reads its rows), and a new file made at the path
// reads none of them.
TEST_F(ConnectionTest, AFileSetAsideTakesItsLogWithIt) {
    namespace fs = std::filesystem;
    const std::string path = Path("c.db"), killed = Path("killed.db");
    db->InsertOrReplace(DbValue(1u), Note{1, "kept in the log", false});
    ASSERT_TRUE(fs::exists(path + "-wal"));
    // The copies are taken while db is open. A clean close of the last connection would fold the
    // log into the main file and delete it, leaving no state of a killed writer to test.
    for (const char* part : {"", "-wal", "-shm"}) fs::copy_file(path + part, killed + part);
    engine::ScopedLogCapture log;
    ASSERT_TRUE(SQLiteConnection::SetAside(killed, "notes", "for the test", "starting anew"));
    EXPECT_TRUE(log.Contains("notes: damaged file " + killed + " (for the test), moved to " + killed +
                             ".damaged; starting anew"));
    for (const char* part : {"", "-wal", "-shm"}) EXPECT_FALSE(fs::exists(killed + part)) << part;
    EXPECT_FALSE(Adapter(killed, nullptr, {}).connectionWithLock->IsTableExist("Note"));
    // SQLite looks for the log under the database's name plus "-wal", so the row is found only if
    // the log was renamed to match.
    Adapter aside(killed + ".damaged", nullptr, {});
    const auto note = aside.Find<Note>(DbValue(1u));
    ASSERT_TRUE(note);
    EXPECT_EQ(note->text, "kept in the log");
}

TEST_F(ConnectionTest, LockIsReentrantAndExcludesOtherThreads) {
    auto outer = db->Lock();
    auto inner = db->Lock();  // the same thread takes it again
    ASSERT_NE(outer.mutex(), nullptr);
    // Whether another thread gets the lock now (it lets it go at once).
    const auto otherThreadGetsIt = [&] {
        bool got = false;
        // The attempt needs a thread of its own, because the test thread would simply take its own
        // reentrant lock again. The join keeps the captured references valid and makes the result
        // readable afterwards.
        std::thread([&] {
            got = outer.mutex()->try_lock();
            if (got) outer.mutex()->unlock();
        }).join();
        return got;
    };
    EXPECT_FALSE(otherThreadGetsIt());
    // Two holds were taken, so releasing one must not let other threads in yet.
    inner.unlock();
    EXPECT_FALSE(otherThreadGetsIt());  // still held once
    outer.unlock();
    EXPECT_TRUE(otherThreadGetsIt());
    std::atomic<bool> entered{false};
    std::thread([&] {
        auto g = db->Lock();
        entered = true;
    }).join();
    EXPECT_TRUE(entered);

    // With locking skipped, Lock() still returns a guard, but one that owns nothing.
    db->SkipLock(true);
    auto none = db->Lock();
    EXPECT_FALSE(none.owns_lock());
}

}  // namespace sqlite_connection_test
}  // namespace
}  // namespace storage
