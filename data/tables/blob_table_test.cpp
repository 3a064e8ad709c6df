/*
 * Tests the table holder through each way of filling it: bytes copied in, a wrapped native asset
 * and an asynchronous file load. Sample builders make well-formed tables, and damaged variants
 * must leave the holder empty. Most tests open a native memory check first and end by asking
 * whether it is clean, so the holders must have freed their blocks by then.
 */
#include "data/tables/blob_table.h"

#include <gtest/gtest.h>

#include "engine/testing/scratch_dir.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/blob/home_data_blob.h"
#include "data/native/async_load_manager.h"
#include "data/tables/home_table_samples.h"
#include "engine/async_read.h"

namespace config {
namespace {
namespace blob_table_test {

using Covers = BlobTable<HomeDataBlob::HomeDataCoverListBlob>;
using Npcs = BlobTable<HomeDataBlob::HomeNpcToNavTypeDataBlob>;

// Follows the count through a repeated Init, a shared reference, the last release and one release
// too many.
TEST(BlobTable, ReferencesAndRelease) {
    engine::NativeMemoryCheck check;
    std::vector<std::string> released;
    {
        auto bytes = samples::CoverList({5, 6});
        Covers t;
        EXPECT_EQ(t.CalNativeSize(), 0);
        EXPECT_FALSE(t.isVaild());
        t.Init(bytes, "Home/Covers.bin", [&](const std::string& n) { released.push_back(n); }, engine::Allocator::Persistent);
        ASSERT_TRUE(t.isVaild());
        EXPECT_EQ(t.RefCount, 1);
        EXPECT_EQ(t.CalNativeSize(), static_cast<int32_t>(bytes.size()));
        EXPECT_EQ(t.table->CoverList()->size(), 2u);
        EXPECT_EQ(t.table->CoverList()->Get(0)->CoverID(), 5);
        // The verifier and accessors read the block in place, so its start must be aligned for
        // 8-byte fields.
        EXPECT_EQ(reinterpret_cast<uintptr_t>(t.buffer()->Data()) % 8, 0u);

        // Init again on a valid holder: the old copy goes, the count is 1 again.
        t.RefCount = 3;
        // Init sets the count rather than adding to it, and replacing the old copy doesn't call
        // the first release callback: released gets its only entry from the last Dispose.
        t.Init(bytes, "Home/Covers.bin", [&](const std::string& n) { released.push_back(n); }, engine::Allocator::Persistent);
        EXPECT_EQ(t.RefCount, 1);
        // One block, not two: the copy from the first Init is already freed.
        EXPECT_EQ(check.NewLiveBlocks().size(), 1u);

        ++t.RefCount;
        bool finished = false;
        // Dispose drops this callback without running it, which the check on finished confirms at
        // the end.
        t.OnLoadFinish([&] { finished = true; });
        t.Dispose();  // one of two
        EXPECT_TRUE(t.isVaild());
        EXPECT_TRUE(released.empty());
        t.Dispose();  // the last
        EXPECT_FALSE(t.isVaild());
        EXPECT_EQ(t.table, nullptr);
        EXPECT_EQ(released, (std::vector<std::string>{"Home/Covers.bin"}));
        t.Dispose();  // beyond the count: nothing freed twice, no second callback
        EXPECT_EQ(released.size(), 1u);
        EXPECT_FALSE(finished);
    }
    EXPECT_TRUE(check.Clean());
}

TEST(BlobTable, BytesThatAreNotATableOfTheTypeBindNothingAndLeakNothing) {
    engine::NativeMemoryCheck check;
    auto good = samples::CoverList({1, 2, 3});
    // The first half keeps the four bytes of the root offset, so the early range test passes and
    // it is the verifier that refuses the table.
    std::vector<uint8_t> cut(good.begin(), good.begin() + static_cast<long>(good.size() / 2));
    std::vector<uint8_t> junk(64, 0xFF);
    std::vector<uint8_t> wild = good;
    // This is the low byte of the little-endian root offset, which makes the offset at least 240.
    wild[0] = 0xF0;  // root offset beyond the data
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {{"truncated", cut}, {"junk", junk}, {"wild root", wild}};
    for (auto& c : cases) {
        Covers t;
        EXPECT_THROW(t.Init(c.bytes, "x", nullptr, engine::Allocator::Persistent), TableBindError) << c.what;
        EXPECT_FALSE(t.isVaild());
        EXPECT_EQ(t.table, nullptr);
        // A failed bind drops the buffer object itself, so the reported size falls back to 0.
        EXPECT_EQ(t.CalNativeSize(), 0);
    }
    Covers shortOne;
    // Three bytes can't hold the 4-byte root offset, so the range test throws before the verifier
    // is reached, hence the different exception type.
    EXPECT_THROW(shortOne.Init(std::vector<uint8_t>{1, 2, 3}, "x", nullptr, engine::Allocator::Persistent), std::out_of_range);
    // Init stores the count before it looks at the bytes, so it stays 1 even though the call
    // threw.
    EXPECT_EQ(shortOne.RefCount, 1);
    EXPECT_TRUE(check.Clean());
}

TEST(BlobTable, AbsentFieldsReadAsDefaultsAndNone) {
    // The sample gives its first cover the optional fields and leaves the second with just an id,
    // so one table shows both present and absent fields.
    auto bytes = samples::CoverList({4, 9});
    Covers t;
    t.Init(bytes, "c", nullptr, engine::Allocator::Persistent);
    const auto* bare = t.table->CoverList()->Get(1);
    EXPECT_EQ(bare->CoverID(), 9);
    EXPECT_EQ(bare->SortingOrder(), 0);
    EXPECT_EQ(bare->SortingLayerID(), 0);
    EXPECT_EQ(bare->Position(), nullptr);
    EXPECT_EQ(bare->Size(), nullptr);
    EXPECT_EQ(bare->PolyArray(), nullptr);
    const auto* full = t.table->CoverList()->Get(0);
    EXPECT_FLOAT_EQ(full->Position()->Y(), 2.5f);
    EXPECT_FLOAT_EQ(full->Size()->X(), 3.f);
    EXPECT_EQ(full->SortingOrder(), 7);
    EXPECT_TRUE(HomeDataBlob::PolyArrayContains(full->PolyArray(), 0.5f, 0.5f));
    EXPECT_FALSE(HomeDataBlob::PolyArrayContains(full->PolyArray(), 2.f, 2.f));
    // A cover without polygons contains no point; the null array is accepted rather than read.
    EXPECT_FALSE(HomeDataBlob::PolyArrayContains(bare->PolyArray(), 0.5f, 0.5f));
    t.Dispose();

    // Rows 0 and 2 share id 3, and row 1 has id 0 and no nav types, which covers both duplicate
    // ids and an absent vector.
    auto npcBytes = samples::NpcToNavTypes({{3, {1, 2}}, {0, {}}, {3, {9}}});
    Npcs n;
    n.Init(npcBytes, "n", nullptr, engine::Allocator::Persistent);
    const auto* rows = n.table->NpcToNavTypeDatas();
    EXPECT_EQ(rows->Get(1)->NpcID(), 0);
    EXPECT_EQ(rows->Get(1)->NavTypes(), nullptr);  // absent vector
    auto index = HomeDataBlob::BuildNpcIndex(n.table);
    EXPECT_EQ(index.at(3), 0);  // the first entry of an id wins
    n.Dispose();
}

// Plays both the asset and the load operation behind its handle, ignoring the version argument,
// and counts how often it is given back.
class FakeAsset : public NativeBinaryAsset, public INativeBinaryLoadOperation {
public:
    explicit FakeAsset(std::vector<uint8_t> b) : data(std::move(b)) {}
    NativeBinary GetNativeBinary() const override {
        // The bytes belong to the vector, so the reader must not free them whatever label is
        // reported here; it records None for a borrowed block.
        return NativeBinary{static_cast<int32_t>(data.size()), const_cast<uint8_t*>(data.data()), engine::Allocator::Persistent};
    }
    bool IsAlive(uint32_t) const override { return alive; }
    const NativeBinaryAsset* Result(uint32_t) const override { return this; }
    void Release(uint32_t) override {
        alive = false;
        ++releases;
    }
    std::vector<uint8_t> data;
    bool alive = true;
    int releases = 0;
};

TEST(BlobTable, WrapsANativeBinaryAssetKeepingNameCallbackAndCount) {
    engine::NativeMemoryCheck check;
    auto asset = std::make_shared<FakeAsset>(samples::CoverList({8}));
    int released = 0;
    Covers t;
    t.Init(samples::CoverList({1}), "named", [&](const std::string&) { ++released; }, engine::Allocator::Persistent);
    // Set to 0 so the check below can tell a count that was kept from one that was reset to 1.
    t.RefCount = 0;
    ASSERT_TRUE(t.Init(NativeBinaryAssetHandle{asset, 1, "a"}));
    EXPECT_EQ(t.tableName(), "named");
    EXPECT_EQ(t.RefCount, 0);
    // Id 8 comes from the asset, so the root no longer points at the first table with id 1.
    EXPECT_EQ(t.table->CoverList()->Get(0)->CoverID(), 8);
    // With the count at 0 this call releases at once: the handle goes back to the asset and the
    // callback kept from the first Init runs.
    t.Dispose();
    EXPECT_EQ(asset->releases, 1);
    EXPECT_EQ(released, 1);

    // Sixteen bytes are enough for the root offset read, so the refusal comes from verification.
    auto junk = std::make_shared<FakeAsset>(std::vector<uint8_t>(16, 0xAB));
    Covers bad;
    EXPECT_FALSE(bad.Init(NativeBinaryAssetHandle{junk, 1, "j"}));
    EXPECT_FALSE(bad.isVaild());
    EXPECT_EQ(junk->releases, 1);  // given back at once
    EXPECT_TRUE(check.Clean());
}

class BlobTableThreaded : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = engine::testing::ScratchDir("tessily_blobtable_");
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string File(const std::string& name, const std::vector<uint8_t>& bytes) {
        auto p = dir_ / name;
        std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return p.string();
    }
    // Drives a request to its end on the calling thread: each turn lets the manager advance, then
    // waits for the reads it started. Failed loads end as LS_Completed too, so callers must look
    // at errorCode.
    static void Load(const std::shared_ptr<BlobTableBase>& t) {
        NativeUtility::AsyncLoadManager m;
        m.RequestLoad(t);
        while (t->status() != NativeUtility::LoadingStatus::LS_Completed) {
            m.Update();
            engine::AsyncReadManager::WaitIdle();
        }
    }
    std::filesystem::path dir_;
};

TEST_F(BlobTableThreaded, FileLoadsFillTheHolderOrReportTheirError) {
    engine::NativeMemoryCheck check;
    {
        auto ok = std::make_shared<Covers>();
        ok->Init(File("c.bin", samples::CoverList({3, 4})));
        int finished = 0;
        ok->OnLoadFinish([&] { ++finished; });
        Load(ok);
        EXPECT_TRUE(ok->isVaild());
        EXPECT_EQ(ok->errorCode(), 0);
        EXPECT_EQ(finished, 1);
        EXPECT_EQ(ok->table->CoverList()->Get(1)->CoverID(), 4);
        // A file load adds no reference, unlike Init from bytes.
        EXPECT_EQ(ok->RefCount, 0);
        ok->Dispose();  // count 0: the first Dispose frees
        EXPECT_FALSE(ok->isVaild());

        struct Case {
            const char* what;
            std::shared_ptr<Covers> t;
            int code;
        } cases[] = {
            {"missing", std::make_shared<Covers>(), 104},
            {"not a table", std::make_shared<Covers>(), 104},
        };
        // The size is passed in because the overload that takes just a path asks the file system
        // for it and would throw for a missing file.
        cases[0].t->Init((dir_ / "none.bin").string(), 64);
        // This file reads without error, but its bytes fail to bind, and OnFinish turns that into
        // the same code as a failed read.
        cases[1].t->Init(File("junk.bin", std::vector<uint8_t>(40, 0xEE)));
        for (auto& c : cases) {
            int calls = 0;
            c.t->OnLoadFinish([&] { ++calls; });
            Load(c.t);
            EXPECT_EQ(c.t->status(), NativeUtility::LoadingStatus::LS_Completed) << c.what;
            EXPECT_EQ(c.t->errorCode(), c.code) << c.what;
            EXPECT_FALSE(c.t->isVaild()) << c.what;
            // The finish callback reports success only, so neither failure may call it.
            EXPECT_EQ(calls, 0) << c.what;
        }
    }
    // Jobs still running could hold native blocks, so they are finished before the leak check.
    engine::JobSystem::CompleteAll();
    EXPECT_TRUE(check.Clean());
}

}  // namespace blob_table_test
}  // namespace
}  // namespace config
