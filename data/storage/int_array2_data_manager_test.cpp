/*
 * Exercises IntArray2DataManager against a fixture that plays the script side: a map from full
 * path to bytes, reached through the functions and the byte content handler installed on the
 * shared ArchiveManager. The tests follow a data set from handle creation, through writes that
 * raise its change counter, to the list of structs to save, whose confirmation lowers the counter
 * again. Others read stored bytes back through a fresh manager, with differing versions and with
 * damaged content. The store must be filled before a handle is created, since that is when stored
 * content is read.
 */
#include "data/storage/int_array2_data_manager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "data/storage/archive_manager.h"
#include "data/storage/testing/int_array2_content.h"
#include "data/storage/user_data_folder.h"
#include "engine/testing/scratch_dir.h"

namespace storage {
namespace {
namespace int_array2_data_manager_test {

constexpr int32_t kVersion = 100100001;

using testing::IntArray2Content;

// The scripts' store: content by full path, each candidate checked.
class IntDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = engine::testing::ScratchDir("tessily_intdata_");
        UserDataFolder::Set(dir_.string());
        auto& am = ArchiveManager::Instance();
        // ArchiveManager is one instance shared by the tests, so a failure recorded by an earlier
        // test would otherwise satisfy the IsHaveFailRecord check in VersionRule.
        am.ResetFailRecord();
        // A stored path has type 1 and an unknown one type 0; archiveExistFunc accepts just type
        // 1, so the two together answer whether the store holds the path.
        am.getArchiveTypeByPathFunc = [this](const std::string& p) { return store.count(p) ? 1 : 0; };
        am.archiveExistFunc = [](int32_t type) { return type == 1; };
        am.AddByteContentHandler([this](const std::string& path, bool, const ByteCheckFunc* check) -> std::optional<ByteArray> {
            auto it = store.find(path);
            if (it == store.end()) return std::nullopt;
            // The verdict of the check is ignored and the content is returned either way; the
            // check still has to run, because the reader learns through it about the candidate.
            if (check) (*check)(&it->second);
            return it->second;
        });
        m.Init();
    }
    void TearDown() override {
        m.ClearAllData();
        auto& am = ArchiveManager::Instance();
        // The installed lambdas capture this fixture, and the manager outlives it, so they must be
        // dropped before the fixture is destroyed.
        am.RemoveAllByteContentHandlers();
        am.getArchiveTypeByPathFunc = nullptr;
        am.archiveExistFunc = nullptr;
        std::filesystem::remove_all(dir_);
    }
    std::string Full(const std::string& local) const { return dir_.string() + local; }
    // Lua's save: store every listed struct, confirm it.
    void LuaSave() {
        for (auto& s : m.GetNeedSaveDataList()) {
            store[s.path] = s.content;
            // Handing back the stateCount of the listed struct confirms just the changes that its
            // content already includes.
            m.OnSaveSuccess(s.index, s.stateCount);
        }
    }

    std::filesystem::path dir_;
    std::map<std::string, ByteArray> store;
    IntArray2DataManager m;
};

TEST_F(IntDataTest, HandlesAndValues) {
    EXPECT_EQ(m.StructVersion(), kVersion);
    int32_t a = m.CreateOrGetDataHandle(7, "/furniture/a.bin", false);
    // The path alone identifies a data set: another index and flag still give the same handle.
    EXPECT_EQ(m.CreateOrGetDataHandle(8, "/furniture/a.bin", true), a);
    EXPECT_EQ(m.HandleCount(), 1);
    m.ResetCapacity(a, 1, 4, true);
    EXPECT_TRUE(m.TryAddDataValue(a, 11));
    EXPECT_EQ(m.GetDataValue(a, 0), 11);
    EXPECT_EQ(m.GetDataValue(a, 1), -1);  // at the size, below the capacity
    for (int v : {12, 13, 14}) EXPECT_TRUE(m.TryAddDataValue(a, v));
    // A refused add also counts as a change: the array is full at four values, yet the counter
    // goes up by one.
    int32_t before = m.ChangeCounter(a);
    EXPECT_FALSE(m.TryAddDataValue(a, 15));
    EXPECT_EQ(m.ChangeCounter(a), before + 1);
    std::vector<int32_t> seen;
    m.ForeachGetDataValue(a, [&](int32_t v) { seen.push_back(v); });
    EXPECT_EQ(seen, (std::vector<int32_t>{11, 12, 13, 14}));

    struct Case {
        int32_t index, local;
    } refused[] = {{a, -1}, {a, 9}, {-1, 0}, {5, 0}};
    // Covers a negative and a too large position on a valid handle, then a negative and an unknown
    // handle. Reads give -1 and writes must pass without throwing.
    for (auto& c : refused) {
        EXPECT_EQ(m.GetDesValue(c.index, c.local), -1);
        m.SetDesValue(c.index, c.local, 3);
        m.SetDataValue(c.index, c.local, 3);
    }
    // Still 0 rather than 3, so none of the refused writes above reached the first value.
    EXPECT_EQ(m.GetDesValue(a, 0), 0);
    EXPECT_THROW(m.ResetCapacity(a, 0, 4, true), InvalidCastError);
    EXPECT_THROW(m.GetValue(9), std::out_of_range);

    int32_t g = m.CreateOrGetDataHandle(11, "/furniture/gift_furniture.bin", false);
    m.ResetCapacity(g, 1, 50, true);
    for (int v : {1, 2, 3}) m.TryAddDataValue(g, v);
    // The exported array spans the whole capacity of 50, although three values were added.
    EXPECT_EQ(m.GetFurnitureData(g)["Data"].size(), 50u);
}

TEST_F(IntDataTest, ChangeCounters) {
    // Handles of a fresh manager count up from 0, so the literals 0, 1 and 2 below stand for the
    // data sets with indexes 100, 101 and 102.
    for (int i = 0; i < 3; ++i) m.CreateOrGetDataHandle(100 + i, "/f" + std::to_string(i) + ".bin", true);
    for (int i = 0; i < 5; ++i) m.RecordVersion(0, true);
    // Confirming subtracts the given count: 5 recorded changes less 2 confirmed leave 3.
    m.OnSaveSuccess(0, 2);
    EXPECT_EQ(m.ChangeCounter(0), 3);
    m.RecordVersion(1, true);
    // Confirming more than is pending stops at 0: 1 less 2 does not give -1.
    m.OnSaveSuccess(1, 2);
    EXPECT_EQ(m.ChangeCounter(1), 0);

    // Passing false sets the counter back to 0, which gives the next steps a known start.
    for (int i = 0; i < 3; ++i) m.RecordVersion(i, false);
    for (int i = 0; i < 3; ++i) m.RecordVersion(1, true);
    m.RecordVersion(2, true);
    // Turns the counters 0, 3 and 1 into 0, 1 and 1: a pending data set stays pending with a
    // single change, and an unchanged one stays unchanged.
    m.SetFailStateChange();
    EXPECT_EQ((std::vector<int32_t>{m.ChangeCounter(0), m.ChangeCounter(1), m.ChangeCounter(2)}), (std::vector<int32_t>{0, 1, 1}));
    EXPECT_EQ(m.GetChangeCount(), 2);

    for (int i = 0; i < 3; ++i) m.RecordVersion(i, false);
    // No data set has index 999, yet handle 0 gets a change; the range 100 to 102 below then adds
    // one to each of the three, giving 2, 1 and 1.
    m.GMJumpTaskChange(999, 999);
    EXPECT_EQ((std::vector<int32_t>{m.ChangeCounter(0), m.ChangeCounter(1), m.ChangeCounter(2)}), (std::vector<int32_t>{1, 0, 0}));
    m.GMJumpTaskChange(100, 102);
    EXPECT_EQ((std::vector<int32_t>{m.ChangeCounter(0), m.ChangeCounter(1), m.ChangeCounter(2)}), (std::vector<int32_t>{2, 1, 1}));

    // With false as the last argument the pending change of handle 1 is dropped, whereas the calls
    // with true leave the data set to be saved.
    m.ResetCapacity(1, 1, 2, false);
    EXPECT_EQ(m.ChangeCounter(1), 0);
}

TEST_F(IntDataTest, SaveCycleWithTheScriptsStore) {
    int32_t h = m.CreateOrGetDataHandle(5, "/furniture/fs_w01_a02.bin", true);
    m.ResetCapacity(h, 1, 3, true);
    auto list = m.GetNeedSaveDataList();
    ASSERT_EQ(list.size(), 1u);
    // The stored form: version, 32-byte header, root and both arrays.
    const std::vector<uint8_t> golden = {
        0xa1, 0x67, 0xf7, 0x05, 0, 0, 0, 0, 0, 0, 0, 0, 0x30, 0, 0, 0, 0x01, 0, 0, 0, 0xa6, 0x44, 0x64, 0x90, 0, 0, 0, 0,
        0, 0, 0, 0, 0, 0, 0, 0, 32, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 4, 0, 0, 0, 20, 0, 0, 0, 3, 0, 0, 0, 3, 0, 0, 0,
        4, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
    };
    // A byte for byte comparison, so a change to the header, the field order or the padding fails
    // here before it can make stored archives unreadable.
    EXPECT_EQ(list[0].content, golden);
    EXPECT_EQ(list[0].path, Full("/furniture/fs_w01_a02.bin"));
    EXPECT_FALSE(list[0].encrypt);
    EXPECT_TRUE(list[0].isBinary);

    // A change after the list was taken stays pending after the confirmation.
    m.SetDataValue(h, 2, 9);
    store[list[0].path] = list[0].content;
    // Uses the stateCount taken before the write of 9, so that later change is not confirmed and
    // one data set remains to be saved.
    m.OnSaveSuccess(list[0].index, list[0].stateCount);
    EXPECT_EQ(m.GetChangeCount(), 1);
    std::vector<std::pair<int32_t, std::string>> saved;
    m.onDataSaving = [&](int32_t type, const std::string& p) { saved.emplace_back(type, p); };
    LuaSave();
    EXPECT_EQ(m.GetChangeCount(), 0);
    EXPECT_EQ(saved.size(), 1u);

    IntArray2DataManager other;
    other.Init();
    int32_t o = other.CreateOrGetDataHandle(5, "/furniture/fs_w01_a02.bin", true);
    // Reads 9, which shows that the store holds the second save and not the list taken before the
    // change.
    EXPECT_EQ(other.GetDataValue(o, 2), 9);
    EXPECT_EQ(other.GetFurnitureData(Full("/furniture/fs_w01_a02.bin"))["Data"], (std::vector<int32_t>{0, 0, 9}));
    other.ClearAllData();

    // Without a registered version nothing is ever listed.
    IntArray2DataManager unversioned;
    int32_t u = unversioned.CreateOrGetDataHandle(5, "/x.bin", true);
    unversioned.ResetCapacity(u, 1, 2, true);
    EXPECT_EQ(unversioned.GetChangeCount(), 1);
    EXPECT_TRUE(unversioned.GetNeedSaveDataList().empty());
    unversioned.ClearAllData();
}

TEST_F(IntDataTest, VersionRule) {
    struct Case {
        const char* name;
        int32_t version;
        int32_t expect;  // Data[1] after the read
    } cases[] = {{"same", kVersion, 6}, {"older minor: migrated", kVersion - 1, 6}, {"other major: refused", kVersion + 100000, 0}};
    for (auto& c : cases) {
        IntArray2DataManager mm;
        mm.Init();
        std::string local = std::string("/v_") + std::to_string(c.version) + ".bin";
        // The version is part of the path, so the cases do not read one another's content.
        store[Full(local)] = IntArray2Content(c.version, {1}, {5, 6});
        int32_t h = mm.CreateOrGetDataHandle(1, local, true);
        // Growing from 2 to 4 values keeps what was read, so Data[1] is still 6; after a refused
        // read it is 0.
        mm.ResetCapacity(h, 1, 4, false);
        EXPECT_EQ(mm.GetDataValue(h, 1), c.expect) << c.name;
        EXPECT_EQ(mm.GetValue(h).Data.Capacity(), 4) << c.name;
        mm.ClearAllData();
    }
    // Damaged content: the data set starts empty and a read failure is reported.
    auto bad = IntArray2Content(kVersion, {1}, {5, 6});
    // The XOR with a nonzero value is certain to change the last byte while the length stays the
    // same.
    bad[bad.size() - 1] ^= 0x5A;
    store[Full("/bad.bin")] = bad;
    int32_t h = m.CreateOrGetDataHandle(1, "/bad.bin", true);
    EXPECT_EQ(m.GetDataValue(h, 0), 0);
    EXPECT_TRUE(ArchiveManager::Instance().IsHaveFailRecord());
}

}  // namespace int_array2_data_manager_test
}  // namespace
}  // namespace storage
