/*
 * Checks PlayerArchiveTable from the byte layout up to files on disk, then the PlayerArchive
 * registry and the ArchiveManager hooks around it. The early tests stay in memory: one table
 * serialises, another takes the bytes through TryUpdateArchive, and the values are compared. The
 * later ones pair Initialize, which loads, with Dispose, which writes the file unless the table
 * was built in transaction mode (constructor argument true). ArchiveManager, the PlayerArchive
 * events and the installed file access are reached through static calls, so what a test sets there
 * applies beyond its own local tables.
 */
#include "data/storage/player_archive_table.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "data/storage/archive_generated.h"
#include "data/storage/player_archive.h"
#include "data/storage/testing/archive_fixture.h"
#include "engine/native_memory.h"

namespace storage {
namespace {
namespace player_archive_table_test {

using testing::ArchiveTest;
using Bytes = PlayerArchiveTable::Bytes;

// Only the writing half; a test hands the result to TryUpdateArchive itself when it wants the
// values back.
Bytes RoundTrip(const PlayerArchiveTable& t) { return t.SerializeArchive(); }

// The five vectors of a stored object, for checks against the layout itself.
struct Stored {
    // Tells an absent vector from an empty one, since ReadBack gives both a size of 0.
    bool allPresent;
    size_t s, b, n, i, f;
};
// Verifies and reads the bytes with the generated accessors instead of the table's own reader, so
// an error made alike in writing and reading would still show.
std::vector<Stored> ReadBack(const Bytes& bytes) {
    flatbuffers::Verifier v(bytes.data(), bytes.size());
    EXPECT_TRUE(PlayerArchiveData::VerifyArchiveTableBuffer(v));
    auto* root = PlayerArchiveData::GetArchiveTable(bytes.data());
    EXPECT_NE(root->Data(), nullptr);
    std::vector<Stored> out;
    for (auto* o : *root->Data())
        out.push_back({o->S() && o->B() && o->N() && o->I() && o->F(), o->S() ? o->S()->size() : 0, o->B() ? o->B()->size() : 0,
                       o->N() ? o->N()->size() : 0, o->I() ? o->I()->size() : 0, o->F() ? o->F()->size() : 0});
    return out;
}

TEST_F(ArchiveTest, FileFormatEdgeCases) {
    // An empty table: a root with an empty Data vector, read back as nothing.
    PlayerArchiveTable empty(false);
    Bytes e = RoundTrip(empty);
    EXPECT_TRUE(ReadBack(e).empty());
    PlayerArchiveTable into(false);
    EXPECT_TRUE(into.TryUpdateArchive(e));
    EXPECT_EQ(into.Count(), 0);

    // An object with five empty arrays keeps all five vectors.
    PlayerArchiveTable one(false);
    // Called for its side effect: asking for position 0 of an empty table creates the object
    // there, with nothing in its arrays.
    one.GetObjectPtr(0);
    auto stored = ReadBack(RoundTrip(one));
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_TRUE(stored[0].allPresent);
    EXPECT_EQ(stored[0].s + stored[0].b + stored[0].n + stored[0].i + stored[0].f, 0u);

    // Text outside ASCII goes in as UTF-8 and comes back byte for byte.
    PlayerArchiveTable text(false);
    const std::string word = "caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC";
    text.SetString(2, word);
    PlayerArchiveTable back(false);
    ASSERT_TRUE(back.TryUpdateArchive(RoundTrip(text)));
    // Writing at position 2 also creates positions 0 and 1, hence three objects.
    EXPECT_EQ(back.Count(), 3);
    EXPECT_EQ(back.GetString(2), word);
    // The text can also be read as bytes, so its length here is the UTF-8 length and not the
    // number of characters.
    EXPECT_EQ(back.GetByte(2).size(), word.size());
}

TEST_F(ArchiveTest, ReaderRefusesMalformedBuffers) {
    // A writer that leaves out empty vectors (the plain generated builder).
    flatbuffers::FlatBufferBuilder fbb;
    auto n = fbb.CreateVector(std::vector<int32_t>{1, 2});
    // A zero offset makes the builder omit that field, so four of the five vectors are absent. The
    // buffer is well formed as a FlatBuffer, yet the table refuses it.
    auto obj = PlayerArchiveData::CreateArchiveObject(fbb, 0, 0, n, 0, 0);
    fbb.Finish(PlayerArchiveData::CreateArchiveTable(fbb, fbb.CreateVector(std::vector{obj})));
    Bytes sparse(fbb.GetBufferPointer(), fbb.GetBufferPointer() + fbb.GetSize());

    PlayerArchiveTable good(false);
    good.Set<int32_t>(0, 0, 9);
    Bytes valid = RoundTrip(good);
    Bytes rootOutside = valid;
    // A FlatBuffer starts with the root's offset as a 32-bit little-endian number. With the two
    // low bytes set to F0 FF and the high ones zero in so small a buffer, it becomes 65520, far
    // past the end.
    rootOutside[0] = 0xF0;
    rootOutside[1] = 0xFF;

    // A root without Data reads as zero objects.
    flatbuffers::FlatBufferBuilder bare;
    // Finished without adding any field, which leaves Data out altogether instead of storing an
    // empty vector.
    PlayerArchiveData::ArchiveTableBuilder tb(bare);
    bare.Finish(tb.Finish());
    Bytes noData(bare.GetBufferPointer(), bare.GetBufferPointer() + bare.GetSize());

    struct Case {
        const char* name;
        Bytes bytes;
        bool ok;
    } cases[] = {
        {"empty", {}, false},          {"three bytes", {1, 0, 0}, false}, {"root outside", rootOutside, false},
        {"sparse writer", sparse, false}, {"truncated", Bytes(valid.begin(), valid.end() - 6), false},
        {"no Data", noData, true},     {"valid", valid, true},
    };
    for (auto& c : cases) {
        PlayerArchiveTable t(false);
        // Position 0 is the one the valid buffer also holds, and position 3 is one it does not, so
        // the pair shows both replacement and survival. Position 3 makes the count 4.
        t.Set<int32_t>(0, 0, 5);
        t.Set<int32_t>(3, 0, 7);
        EXPECT_EQ(t.TryUpdateArchive(c.bytes), c.ok) << c.name;
        // A refused buffer changes nothing; a good one replaces only its objects.
        EXPECT_EQ(t.Count(), 4) << c.name;
        // Only the valid buffer turns 5 into 9. The one without Data is accepted too, but brings
        // no objects, so the 5 stays.
        EXPECT_EQ(t.GetInt(0), std::vector<int32_t>{c.ok && c.bytes == valid ? 9 : 5}) << c.name;
        EXPECT_EQ(t.GetInt(3), std::vector<int32_t>{7}) << c.name;
    }
    // A typed null picks the pointer overload, which must answer false without reading through it.
    const Bytes* none = nullptr;
    PlayerArchiveTable t(false);
    EXPECT_FALSE(t.TryUpdateArchive(none));
}

TEST_F(ArchiveTest, TableOperations) {
    PlayerArchiveTable t(false);
    // Writing index 5 of an empty array fills indexes 0 to 4 with zeros, giving six elements.
    t.Set<int32_t>(0, 5, 7);
    EXPECT_EQ(t.Count(), 1);
    EXPECT_EQ(t.GetInt(0), (std::vector<int32_t>{0, 0, 0, 0, 0, 7}));

    // Reading with GetInt grows the table up to the position asked for, here from 1 object to 4.
    // Contains, two lines on, must not: asking about position 6 leaves the count at 4.
    EXPECT_TRUE(t.GetInt(3).empty());
    EXPECT_EQ(t.Count(), 4);
    EXPECT_FALSE(t.Contains<int32_t>(6, 1));
    EXPECT_EQ(t.Count(), 4);

    std::vector<int32_t> v{1, 2, 3, 4};
    t.SetInt(1, &v);
    // Removes by value and moves the last element into the gap, so order is not kept: {1, 2, 3, 4}
    // without 2 becomes {1, 4, 3}.
    t.Remove<int32_t>(1, 2);
    EXPECT_EQ(t.GetInt(1), (std::vector<int32_t>{1, 4, 3}));
    // An index past the end or below zero is ignored; the three elements stay.
    t.RemoveAt<int32_t>(1, 9);
    t.RemoveAt<int32_t>(1, -1);
    EXPECT_EQ(t.GetInt(1).size(), 3u);
    // A count of 0 empties the array even though the pointer is valid.
    t.SetIntPtr(1, v.data(), 0);
    EXPECT_TRUE(t.GetInt(1).empty());

    t.Set<uint8_t>(2, 0, 1);
    t.Set<bool>(2, 0, true);
    t.Set<int64_t>(2, 0, 1);
    t.Set<float>(2, 0, NAN);
    // The object has no array for int16_t, so the answer is false although index 0 is filled for
    // other types.
    EXPECT_FALSE(t.HasKey<int16_t>(2, 0));
    EXPECT_TRUE(t.HasKey<float>(2, 0));
    // NaN is not equal to itself under ==, so the search needs its own notion of equality to find
    // it.
    EXPECT_TRUE(t.Contains<float>(2, NAN));

    // Negative positions: nothing written, nothing grown.
    t.Set<int32_t>(-1, 0, 1);
    t.Set<int32_t>(0, -2, 1);
    t.SetString(-1, "x");
    EXPECT_TRUE(t.GetInt(-3).empty());
    EXPECT_EQ(t.GetObjectPtr(-1), nullptr);
    EXPECT_EQ(t.Count(), 4);

    // Beyond the cap: refused, no memory taken.
    PlayerArchiveTable::MaxPosition = 1000;
    t.Set<int32_t>(0, 1001, 1);
    t.Set<int32_t>(1001, 0, 1);
    EXPECT_EQ(t.GetObjectPtr(1001), nullptr);
    EXPECT_EQ(t.Count(), 4);
    EXPECT_EQ(t.GetInt(0).size(), 6u);
    PlayerArchiveTable::MaxPosition = 1 << 20;

    std::vector<int32_t>* absent = nullptr;
    // A null vector is an error by the caller and throws, unlike the out-of-range positions above,
    // which are silently ignored.
    EXPECT_THROW(t.SetInt(0, absent), std::invalid_argument);
}

TEST_F(ArchiveTest, PointerReadsShareTheArray) {
    PlayerArchiveTable t(false);
    int32_t ids[] = {11, 12, 13};
    t.SetIntPtr(0, ids, 3);
    // Taken after the array is filled, so an unchanged total proves that GetIntPtr hands out the
    // table's own storage and makes no copy.
    int64_t before = engine::NativeMemory::GetStats().totalAllocations;
    const int32_t* p = nullptr;
    EXPECT_EQ(t.GetIntPtr(0, p), 3);
    EXPECT_EQ(p[2], 13);
    EXPECT_EQ(engine::NativeMemory::GetStats().totalAllocations, before);
}

// A load keeps its lists in one block for the table; every way of changing
// them afterwards (growing one, replacing an object by a grown copy, a reload
// with longer arrays, disposal) keeps values right and frees all it took.
TEST_F(ArchiveTest, LoadedListsShareABlockAndOutliveEveryChange) {
    // Lives outside the inner scope, so that both tables and the copied object are destroyed
    // before it is asked for leaks.
    engine::NativeMemoryCheck check;
    {
        PlayerArchiveTable source(false);
        for (int32_t p = 0; p < 50; ++p) {
            source.SetString(p, "object" + std::to_string(p));
            std::vector<int32_t> n{p, p + 1, p + 2};
            source.SetInt(p, &n);
            // Shifted by 40 bits, each value above zero needs more than 32 bits, so a narrowing on
            // the way through storage would show: p = 1 gives 1099511627776.
            std::vector<int64_t> i{int64_t{p} << 40};
            source.SetLong(p, &i);
            std::vector<bool> b{true, false, p % 2 == 0};
            source.SetBool(p, &b);
            std::vector<float> f{0.25f * static_cast<float>(p)};
            source.SetFloat(p, &f);
        }
        const Bytes bytes = source.SerializeArchive();

        // Started after the source table is filled, so that only blocks taken by the loading table
        // are counted.
        engine::NativeMemoryCheck load;
        PlayerArchiveTable t(false);
        ASSERT_TRUE(t.TryUpdateArchive(bytes));
        EXPECT_EQ(RoundTrip(t), bytes);
        // The objects' lists: one block, besides the object array itself.
        EXPECT_LE(load.NewLiveBlocks().size(), 2u);

        t.Add<int32_t>(3, 99);  // grows out of the shared block
        EXPECT_EQ(t.GetInt(3), (std::vector<int32_t>{3, 4, 5, 99}));
        // The neighbour in the shared block must be untouched by the growth of object 3.
        EXPECT_EQ(t.GetInt(4), (std::vector<int32_t>{4, 5, 6}));

        // GetObject gives a copy: the two additions reach the table only through SetObject.
        PlayerArchiveObject copy = t.GetObject(7);
        copy.Add<int64_t>(1);
        copy.Add<float>(2.0f);
        t.SetObject(7, copy);
        EXPECT_EQ(t.GetLong(7), (std::vector<int64_t>{int64_t{7} << 40, 1}));
        EXPECT_EQ(t.GetFloat(7), (std::vector<float>{1.75f, 2.0f}));
        EXPECT_EQ(t.GetString(8), "object8");

        // Reloaded with longer arrays: the values are the new ones throughout.
        for (int32_t p = 0; p < 50; ++p) source.SetString(p, "a longer text for object " + std::to_string(p));
        const Bytes longer = source.SerializeArchive();
        // Also discards the edits made above: object 3 goes back from four numbers to {3, 4, 5}.
        ASSERT_TRUE(t.TryUpdateArchive(longer));
        EXPECT_EQ(RoundTrip(t), longer);
        EXPECT_EQ(t.GetInt(3), (std::vector<int32_t>{3, 4, 5}));
        // Going back to the shorter texts must leave nothing behind from the longer ones.
        ASSERT_TRUE(t.TryUpdateArchive(bytes));
        EXPECT_EQ(RoundTrip(t), bytes);
    }
    EXPECT_TRUE(check.Clean());
    EXPECT_EQ(check.NewUnknownFrees(), 0);
}

TEST_F(ArchiveTest, ToStringExample) {
    PlayerArchiveTable t(false);
    t.Add<uint8_t>(0, 65);
    t.Add<bool>(0, true);
    t.Add<int32_t>(0, 1);
    t.Add<int64_t>(0, 2);
    t.Add<float>(0, 0.5f);
    // Bytes print as numbers, so 65 is not shown as a letter, and each element is followed by a
    // comma, the last one included.
    EXPECT_EQ(t.ToString(), "[0]\n{\n[s]{65,\n}\n[b]{True,\n}\n[i]{1,\n}\n[n]{2,\n}\n[f]{0.5,\n}\n}");
    t.Dispose();
    EXPECT_EQ(t.ToString(), "");
}

TEST_F(ArchiveTest, SaveLoadAndTransactionMode) {
    const std::string path = Path("a/arch.bin");
    {
        PlayerArchiveTable t(false);
        EXPECT_FALSE(t.Initialize(path));  // nothing stored anywhere: no failure report
        EXPECT_FALSE(ArchiveManager::Instance().IsHaveFailRecord());
        t.Set<int64_t>(1, 0, 42);
        // Dispose is what writes the file, creating the folder on the way; no explicit save is
        // made, and the second table below depends on it.
        t.Dispose();
        EXPECT_TRUE(t.GetData().has_value());
    }
    PlayerArchiveTable r(false);
    ASSERT_TRUE(r.Initialize(path));
    EXPECT_EQ(r.GetLong(1), std::vector<int64_t>{42});

    const std::string tx = Path("tx/arch.bin");
    PlayerArchiveTable t(true);
    t.Initialize(tx);
    t.Set<int32_t>(0, 0, 1);
    // In transaction mode neither the explicit save nor Dispose touches the disk, so not even the
    // folder appears.
    t.SaveArchive();
    t.Dispose();
    EXPECT_FALSE(std::filesystem::exists(Path("tx")));
}

TEST_F(ArchiveTest, NothingIsReadWhereNeitherTheArchiveNorItsBackupExistsAndABackupAloneStillLoads) {
    std::vector<std::string> asked;
    ArchiveFileAccess access = testing::EngineFileAccess();
    // The capture copies the original function before the assignment replaces it; the wrapper
    // records the path and then calls that copy, not itself.
    access.tryReadBytes = [&asked, read = access.tryReadBytes](const std::string& p) {
        asked.push_back(p);
        return read(p);
    };
    ArchiveFileAccess::Install(access);
    const std::string path = Path("arch.bin");
    PlayerArchiveTable none(false);
    EXPECT_FALSE(none.Initialize(path));
    // A missing archive is settled by checking for existence; the read function is not called at
    // all.
    EXPECT_TRUE(asked.empty());
    none.Set<int64_t>(1, 0, 42);
    none.Dispose();
    // A save stopped between its steps leaves the backup only.
    std::filesystem::rename(path, path + ".bak");
    PlayerArchiveTable r(false);
    ASSERT_TRUE(r.Initialize(path));
    EXPECT_EQ(r.GetLong(1), std::vector<int64_t>{42});
    // One request under the archive's own path is enough: the table never asks for the .bak name,
    // so the fallback happens behind tryReadBytes.
    EXPECT_EQ(asked, std::vector<std::string>{path});
}

TEST_F(ArchiveTest, DamagedArchiveIsNeverOverwritten) {
    const std::string path = Path("arch.bin");
    PlayerArchiveTable w(false);
    w.Initialize(path);
    for (int i = 0; i < 4; ++i) w.Set<int32_t>(i, i, i + 1);
    w.Dispose();
    const std::string good = testing::ArchiveTest::Slurp(path);
    struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {{"truncated", good.substr(0, good.size() / 2)}, {"bit flip", good}};
    // Changing bits keeps the length the same, so this damage cannot be noticed by size, unlike
    // the truncated case.
    cases[1].bytes[cases[1].bytes.size() - 20] ^= 0x40;
    cases[1].bytes[5] ^= 0x10;
    // The file is written through a temporary stream, which closes at the end of its statement, so
    // Open finds the complete damaged content.
    for (auto& c : cases) {
        { std::ofstream(path, std::ios::binary) << c.bytes; }
        int fails = 0;
        ArchiveManager::Instance().readArchiveFailCall = [&] { ++fails; };
        auto t = PlayerArchive::Open(path, ArchiveLabel::Scene, false);
        EXPECT_TRUE(t->LoadFailed()) << c.name;
        EXPECT_EQ(fails, 1) << c.name;
        // Changes the table after the failed load, so ApplyChange and Close have something they
        // could write. The damaged bytes must still stay as they are, with no backup made either.
        t->Set<int32_t>(0, 0, 99);
        PlayerArchive::ApplyChange(path);
        PlayerArchive::Close(path);
        EXPECT_EQ(Slurp(path), c.bytes) << c.name;
        EXPECT_FALSE(std::filesystem::exists(path + ".bak")) << c.name;
    }
}

TEST_F(ArchiveTest, TransactionLoadGoesThroughTheContentHandler) {
    PlayerArchiveTable src(false);
    src.SetString(0, "from lua");
    Bytes stored = src.SerializeArchive();
    std::string askedPath;
    int checks = 0;
    ArchiveManager::Instance().AddByteContentHandler([&](const std::string& p, bool, const ByteCheckFunc* check) -> std::optional<Bytes> {
        askedPath = p;
        Bytes junk{1, 2, 3, 4, 5, 6, 7, 8};
        // Counts refusals, so the expected 1 means that a check was passed in and that it rejected
        // the junk. The handler then returns the good bytes.
        if (check) checks += (*check)(&junk) ? 0 : 1;
        return stored;
    });
    // Only the path without .bak maps to type 5, the one type reported as existing, so the load
    // depends on the suffix being removed before the lookup.
    ArchiveManager::Instance().getArchiveTypeByPathFunc = [](const std::string& p) { return p == "/x/user.bin" ? 5 : 0; };
    ArchiveManager::Instance().archiveExistFunc = [](int32_t type) { return type == 5; };
    PlayerArchiveTable t(true);
    EXPECT_TRUE(t.Initialize("/x/user.bin.bak"));
    EXPECT_EQ(askedPath, "/x/user.bin");
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(t.GetString(0), "from lua");
}

TEST_F(ArchiveTest, RegistryKeysLabelsAndEvents) {
    std::vector<std::string> log;
    PlayerArchive::OnOpen.Add([&](const std::string& k) { log.push_back("open " + k); });
    PlayerArchive::OnChange.Add([&](const std::string& k) { log.push_back("change " + k); });
    PlayerArchive::OnClose.Add([&](const std::string& k) { log.push_back("close " + k); });

    auto anon = PlayerArchive::Open("", ArchiveLabel::None, false);
    ASSERT_NE(anon, nullptr);
    // An empty key yields a usable archive that is not entered in the registry.
    EXPECT_FALSE(PlayerArchive::HasArchive(""));

    const std::string k = Path("s.bin");
    auto a = PlayerArchive::Open(k, ArchiveLabel::Scene, false);
    auto b = PlayerArchive::Open(k, ArchiveLabel::Scene, false);
    EXPECT_EQ(a, b);
    EXPECT_EQ(PlayerArchive::KeysOf(ArchiveLabel::Scene).size(), 1u);
    PlayerArchive::Close(k);
    PlayerArchive::Open(k, ArchiveLabel::Scene, false);
    // Closing one key leaves its entry under the label, so reopening adds a second entry for the
    // same key.
    EXPECT_EQ(PlayerArchive::KeysOf(ArchiveLabel::Scene).size(), 2u);
    log.clear();
    PlayerArchive::CloseByLabel(ArchiveLabel::Scene);
    // Despite the two entries, the archive is changed and closed once, with the change reported
    // before the close.
    EXPECT_EQ(log, (std::vector<std::string>{"change " + k, "close " + k}));
    EXPECT_TRUE(PlayerArchive::KeysOf(ArchiveLabel::Scene).empty());
    EXPECT_TRUE(std::filesystem::exists(k));

    // Transaction mode: no file, Close raises OnClose only, ApplyChange nothing.
    const std::string tx = Path("t.bin");
    // The returned pointer is dropped at once; the registry keeps the archive open until Close.
    PlayerArchive::Open(tx, ArchiveLabel::None, true)->Set<int32_t>(0, 0, 1);
    log.clear();
    PlayerArchive::ApplyChange(tx);
    EXPECT_TRUE(log.empty());
    PlayerArchive::Close(tx);
    EXPECT_EQ(log, std::vector<std::string>{"close " + tx});
    EXPECT_FALSE(std::filesystem::exists(tx));
}

TEST_F(ArchiveTest, ArchiveManagerPathsAndFailRecord) {
    struct Case {
        std::string in, out;
    } cases[] = {{"a/b.bin.bak", "a/b.bin"}, {"a.bak/b.bin", "a.bak/b.bin"}, {"x.bakup", "x.bakup"}, {".bak", ""}};
    // Only a suffix at the very end is cut: a folder named a.bak and the ending .bakup stay, and a
    // bare .bak becomes empty.
    for (auto& c : cases) EXPECT_EQ(ArchiveManager::GetNoBakPath(c.in), c.out) << c.in;

    auto& am = ArchiveManager::Instance();
    std::string asked;
    am.getArchiveTypeByPathFunc = [&](const std::string& p) {
        asked = p;
        return 3;
    };
    am.archiveExistFunc = [](int32_t t) { return t == 3; };
    EXPECT_TRUE(am.IsArchiveFileExit("p/q.bin.bak", false));
    // The type lookup receives the path already stripped of its suffix.
    EXPECT_EQ(asked, "p/q.bin");

    am.readArchiveFailCall = [] {};
    am.CallReadFail();
    // A failure handed to a callback is not recorded; only one that finds no callback, as below,
    // is kept for a later query.
    EXPECT_FALSE(am.IsHaveFailRecord());
    am.readArchiveFailCall = nullptr;
    am.CallReadFail();
    EXPECT_TRUE(am.IsHaveFailRecord());
}

}  // namespace player_archive_table_test
}  // namespace
}  // namespace storage
