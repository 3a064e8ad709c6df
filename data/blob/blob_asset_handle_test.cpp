/*
 * Tests versioned data files end to end, from default content through saving, reloading, migrating
 * and refusing damaged bytes. The fixture plugs an in-memory store into the ArchiveManager
 * singleton; a handle's Read reaches it through the archive layer, and CheckData then decides
 * between stored content, migrated content and defaults. Files are assembled byte by byte or taken
 * from GetBytes, so the tests also pin the layout: a 36-byte header followed by the hashed data.
 * Nearly every test also checks that no native memory stays behind once its handles and references
 * are gone.
 */
#include "data/blob/blob_asset_handle.h"

#include <gtest/gtest.h>

#include "engine/testing/scratch_dir.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <vector>
#include <xxhash.h>

#include "data/storage/archive_manager.h"
#include "data/storage/furniture_selected_data_handle.h"
#include "data/storage/int_array2_data_handle.h"
#include "data/storage/testing/int_array2_content.h"
#include "data/storage/user_data_folder.h"
#include "engine/log_console.h"
#include "engine/testing/file_faults.h"

namespace NativeUtility {
namespace {
namespace blob_asset_handle_test {

using storage::ArchiveManager;
using storage::ByteArray;
using storage::IntArray2Data;
using storage::IntArray2DataHandle;

// The major version is the value divided by 100000, here 1001; the remaining digits may differ and
// the file is still migrated.
constexpr int32_t kVersion = 100100001;
const char* kLocal = "/furniture/fs_w01_a02.bin";

// A file that cannot be opened yields an empty vector, not an error, so callers that need real
// content check for that themselves.
std::vector<uint8_t> ReadFile(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// A versioned IntArray2Data file with the given arrays.
std::vector<uint8_t> MakeFile(int32_t version, const std::vector<int32_t>& des, const std::vector<int32_t>& data) {
    return storage::testing::IntArray2Content(version, des, data);
}

// Makes a patched file pass the hash test, so that the later structural checks are the ones that
// refuse it. The data length sits at byte 12, the hash at byte 20 and the data at byte 36. The
// 32-bit hash is widened to fill its 8-byte field, leaving the upper half zero. The stored length
// must lie within the file, because that many bytes are hashed.
void Rehash(std::vector<uint8_t>& file) {
    int32_t len;
    std::memcpy(&len, file.data() + 12, 4);
    uint64_t h = XXH32(file.data() + 36, static_cast<size_t>(len), 0);
    std::memcpy(file.data() + 20, &h, 8);
}

// The archive store as the scripts would provide it: content by path, with
// the check run on the stored candidate.
class VersionedFiles : public ::testing::Test {
protected:
    void SetUp() override {
        // Leftovers of an earlier run are removed first. The user data folder is set before a test
        // builds its handles, so their paths and PathOf agree.
        dir_ = engine::testing::ScratchDir("tessily_vfile_");
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
        storage::UserDataFolder::Set(dir_.string());
        auto& am = ArchiveManager::Instance();
        // The manager is a singleton, so a read failure recorded by one test would otherwise still
        // be visible in the next.
        am.ResetFailRecord();
        // Type 1 stands for a path held in store_, and the exist function accepts only that type.
        // A file that is merely on disk therefore has type 0 here.
        am.getArchiveTypeByPathFunc = [this](const std::string& p) { return store_.count(p) ? 1 : 0; };
        am.archiveExistFunc = [](int32_t type) { return type == 1; };
        am.AddByteContentHandler([this](const std::string& path, bool, const storage::ByteCheckFunc* check) -> std::optional<ByteArray> {
            ++providerCalls_;
            std::optional<ByteArray> content;
            if (auto it = store_.find(path); it != store_.end()) {
                // The store wins over the disk; the disk branch serves files that a handle saved
                // with Write.
                content = it->second;
            } else if (std::filesystem::exists(path)) {
                content = ReadFile(path);
            }
            // The check's result is not used here: the content is returned either way. The handle
            // notes the verdict inside its own check and runs CheckData again on the bytes it
            // receives.
            if (content && check) (*check)(&*content);
            return content;
        });
    }
    void TearDown() override {
        auto& am = ArchiveManager::Instance();
        // The installed functions capture this fixture, which is destroyed after each test while
        // the singleton lives on, so they must be taken out.
        am.RemoveAllByteContentHandlers();
        am.getArchiveTypeByPathFunc = nullptr;
        am.archiveExistFunc = nullptr;
        std::filesystem::remove_all(dir_);
    }
    std::string PathOf(const char* local) const { return dir_.string() + local; }

    std::filesystem::path dir_;
    std::map<std::string, ByteArray> store_;
    // Lets a test prove that a second Read on a valid handle never asks the provider.
    int providerCalls_ = 0;
};

TEST_F(VersionedFiles, GoldenEightyFourByteFile) {
    // Declared before the handles and asked only after the inner block closes, because the handles
    // free their blobs in their destructors.
    engine::NativeMemoryCheck check;
    engine::ScopedLogCapture cap;
    {
        // With the fourth argument true the default arrays start with size equal to capacity, as
        // the golden Data {20, 3, 3, 4} shows; the tests that pass false start with size 0.
        IntArray2DataHandle h(5, kLocal, kVersion, true, true);
        h.DesCapacity(1);
        h.DataCapacity(3);
        h.Read();  // nothing stored: default content
        EXPECT_TRUE(cap.Contains("FurnitureLogs Archive File not exist:  " + PathOf(kLocal)));
        ASSERT_TRUE(h.IsValid());
        auto bytes = h.GetBytes();
        ASSERT_TRUE(bytes.has_value());
        // Array offsets count from their own field. Des starts at byte 36, and 36 + 32 = 68 is
        // where Des[0] lies; Data starts at byte 52, and 52 + 20 = 72 is where Data[0] lies. The
        // data is two 16-byte arrays plus four 4-byte values, 48 bytes, and with the 36-byte
        // header the file has 84.
        const std::vector<uint8_t> golden = {
            0xa1, 0x67, 0xf7, 0x05,                          // 100100001
            0, 0, 0, 0, 0, 0, 0, 0,                          // ValidationPtr
            0x30, 0, 0, 0,                                   // Length 48
            0x01, 0, 0, 0,                                   // Allocator 1
            0xa6, 0x44, 0x64, 0x90, 0, 0, 0, 0,              // XXH32 of the data
            0, 0, 0, 0, 0, 0, 0, 0,                          // Padding
            32, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 4, 0, 0, 0,  // Des {32, 1, 1, 4}
            20, 0, 0, 0, 3, 0, 0, 0, 3, 0, 0, 0, 4, 0, 0, 0,  // Data {20, 3, 3, 4}
            0, 0, 0, 0,                                      // Des[0]
            0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,              // Data[0..2]
        };
        EXPECT_EQ(*bytes, golden);

        // Changed in place, the saved hash follows the data and the file reads back.
        h.Value().Des[0] = 7;
        h.Value().Data[2] = 9;
        auto changed = *h.GetBytes();
        EXPECT_EQ(changed.size(), 84u);
        uint32_t hash;
        std::memcpy(&hash, changed.data() + 20, 4);
        EXPECT_EQ(hash, XXH32(changed.data() + 36, 48, 0));
        // GetBytes only produces the bytes; putting them into store_ plays the part of the save.
        store_[PathOf(kLocal)] = changed;

        IntArray2DataHandle again(5, kLocal, kVersion, true, true);
        again.DesCapacity(1);
        again.DataCapacity(3);
        again.Read();
        EXPECT_EQ(again.Value().Des[0], 7);
        EXPECT_EQ(again.Value().Data[2], 9);
        int before = providerCalls_;
        again.Read();  // already valid: nothing happens
        EXPECT_EQ(providerCalls_, before);
    }
    EXPECT_TRUE(check.Clean());
}

TEST_F(VersionedFiles, SameMajorMigratesOtherMajorIsIgnored) {
    engine::NativeMemoryCheck check;
    engine::ScopedLogCapture cap;
    {
        // 100100002 and 100100001 share major 1001 but are not equal, so CheckData builds a fresh
        // blob with the handle's capacities and copies into it. The stored size 3 is kept, and the
        // two extra slots hold the fresh blob's zeros.
        store_[PathOf(kLocal)] = MakeFile(100100002, {7}, {1, 2, 3});
        IntArray2DataHandle h(5, kLocal, kVersion, false, true);
        h.DesCapacity(2);
        h.DataCapacity(5);
        h.Read();
        ASSERT_TRUE(h.IsValid());
        EXPECT_EQ(h.Value().Des.Capacity(), 2);
        EXPECT_EQ(h.Value().Data.Capacity(), 5);
        EXPECT_EQ(h.Value().Data.Size(), 3);
        EXPECT_EQ(h.Value().Data.ToArray(), (std::vector<int32_t>{1, 2, 3, 0, 0}));
        EXPECT_EQ(h.Value().Des[0], 7);
        EXPECT_FALSE(ArchiveManager::Instance().IsHaveFailRecord());
    }
    {
        // 100200001 / 100000 is 1002, not 1001, so the content is refused before its data is read.
        // The refusal is logged and recorded as a read failure, unlike the migration above.
        store_[PathOf(kLocal)] = MakeFile(100200001, {7}, {1, 2, 3});
        IntArray2DataHandle h(5, kLocal, kVersion, false, true);
        h.Read();
        ASSERT_TRUE(h.IsValid());
        EXPECT_EQ(h.Value().Data.Size(), 0);  // default content
        EXPECT_TRUE(cap.Contains("存档数据验证失败： " + PathOf(kLocal)));
        EXPECT_TRUE(ArchiveManager::Instance().IsHaveFailRecord());
    }
    EXPECT_TRUE(check.Clean());
}

// Division rounds toward zero, so -5 / 100000 is 0 and shares its major with version 3; rounding
// down would give -1 and refuse it. -100000 gives -1 and is refused by version 0. CheckData is
// called directly, without the archive layer.
TEST_F(VersionedFiles, MajorVersionsUseTruncatingDivision) {
    struct Case {
        int32_t handleVersion, stored;
        bool accepted;
    } cases[] = {{3, -5, true}, {3, 99999, true}, {3, 0, true}, {3, 100000, false}, {0, -100000, false}, {kVersion, 100199999, true}};
    engine::NativeMemoryCheck check;
    for (const Case& c : cases) {
        IntArray2DataHandle h(1, kLocal, c.handleVersion, false, true);
        FixedSizeBufBinaryReader r(MakeFile(c.stored, {1}, {2}));
        EXPECT_EQ(h.CheckData(r), c.accepted) << c.handleVersion << " " << c.stored;
    }
    EXPECT_TRUE(check.Clean());
}

TEST_F(VersionedFiles, SmallerStoredCapacitiesAreGrownKeepingContent) {
    engine::NativeMemoryCheck check;
    {
        // The version matches exactly, so the stored blob is taken as it is and then grown by
        // Reconstruct, because its Data capacity of 2 is below the required 4. Growing changes the
        // capacity only: the size stays 2.
        store_[PathOf(kLocal)] = MakeFile(kVersion, {4}, {5, 6});
        IntArray2DataHandle h(5, kLocal, kVersion, false, true);
        h.DesCapacity(1);
        h.DataCapacity(4);
        h.Read();
        EXPECT_EQ(h.Value().Data.Capacity(), 4);
        EXPECT_EQ(h.Value().Data.Size(), 2);
        EXPECT_EQ(h.Value().Data[1], 6);
        h.DataCapacity(10);
        // Raising the required capacity does not touch the blob by itself; Reconstruct builds the
        // larger one and copies the content over.
        h.Reconstruct();
        EXPECT_EQ(h.Value().Data.Capacity(), 10);
        EXPECT_EQ(h.Value().Data[0], 5);
        EXPECT_EQ(h.Value().Des[0], 4);
        EXPECT_THROW(h.DesCapacity(0), std::invalid_argument);
        h.Dispose();
        EXPECT_FALSE(h.IsValid());
    }
    EXPECT_TRUE(check.Clean());
}

TEST_F(VersionedFiles, DamagedContentFallsBackToDefaultsAndIsLeftAlone) {
    std::vector<uint8_t> good = MakeFile(kVersion, {1}, {2, 3, 4});
    // Overwrites four bytes of a good file. Without the rehash the hash no longer fits the data;
    // with it, only the structural checks can refuse the file.
    auto patched = [&](size_t at, int32_t value, bool rehash) {
        auto f = good;
        std::memcpy(f.data() + at, &value, 4);
        if (rehash) Rehash(f);
        return f;
    };
    // Positions are 36 plus the offset inside the root: 0 is Des's offset, 16 Data's offset, 20
    // its capacity, 24 its size, and 44 is Data[2]. In the last case the length 20 is hashed
    // correctly but is shorter than the 32-byte root. The negative and huge lengths are not
    // rehashed, since Rehash would read that many bytes.
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"truncated data", std::vector<uint8_t>(good.begin(), good.end() - 3)},
        {"only a version", std::vector<uint8_t>(good.begin(), good.begin() + 4)},
        {"flipped data byte", patched(36 + 44, 99, false)},
        {"negative length", patched(12, -8, false)},
        {"huge length", patched(12, 0x7ffffff0, false)},
        {"array beyond the data", patched(36 + 16, 4000, true)},
        {"array before the data", patched(36, -64, true)},
        {"misaligned array", patched(36 + 16, 21, true)},
        {"size above capacity", patched(36 + 24, 9, true)},
        {"negative capacity", patched(36 + 20, -3, true)},
        {"root longer than the data", patched(12, 20, true)},
    };
    for (const Case& c : cases) {
        engine::NativeMemoryCheck check;
        engine::ScopedLogCapture cap;
        store_[PathOf(kLocal)] = c.bytes;
        {
            IntArray2DataHandle h(5, kLocal, kVersion, false, true);
            h.DataCapacity(3);
            h.Read();
            ASSERT_TRUE(h.IsValid()) << c.what;
            // The good file has Data size 3 and capacity 3, so the size of 0 is what tells
            // defaults from stored content.
            EXPECT_EQ(h.Value().Data.Size(), 0) << c.what;
            EXPECT_EQ(h.Value().Data.Capacity(), 3) << c.what;
            // Read logs this whenever Load returns false, so it also appears for content that
            // exists but was refused.
            EXPECT_TRUE(cap.Contains("FurnitureLogs Archive File not exist:  ")) << c.what;
        }
        // Falling back to defaults must not write anything back over the damaged content.
        EXPECT_EQ(store_[PathOf(kLocal)], c.bytes) << c.what;
        EXPECT_TRUE(check.Clean()) << c.what;
    }
}

TEST_F(VersionedFiles, SavingRefusesNegativeVersionsAndNeverOverwritesTheOnlyCopy) {
    engine::NativeMemoryCheck check;
    engine::ScopedLogCapture cap;
    {
        IntArray2DataHandle invalid(5, kLocal, kVersion, false, true);
        // This handle was never read and has no blob, so there is nothing to save, whatever its
        // version.
        EXPECT_FALSE(invalid.GetBytes().has_value());

        // A negative version still allows default content, so the handle is valid after Read and
        // the refusal comes from the version alone.
        IntArray2DataHandle neg(5, kLocal, -1, false, false);
        neg.Read();
        EXPECT_FALSE(neg.GetBytes().has_value());
        neg.Write();
        EXPECT_FALSE(std::filesystem::exists(PathOf(kLocal)));
        EXPECT_TRUE(cap.Contains("The version of IntArray2DataHandleis illegal. For the sake of data security, the data cannot be saved!!!!!"));

        // Plain file mode over an existing file: only the new file remains.
        storage::FurnitureSelectedDataHandle f(4);
        EXPECT_EQ(f.ToString(), "FurnitureSelectedDataHandle invalid!");
        std::string path = PathOf("/furniture/furnitureSelect.bin");
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        std::ofstream(path, std::ios::binary) << std::string(500, 'x');
        f.Read();  // the old bytes are no data file: defaults
        f.Value().SceneWorldAreaId = 12;
        f.Value().Selected.TryAdd(33);
        f.Write();
        EXPECT_FALSE(std::filesystem::exists(path + ".bak"));
        auto saved = ReadFile(path);
        EXPECT_EQ(saved, *f.GetBytes());
        // 36 bytes of header, 20 of root (the 4-byte area id and a 16-byte array) and 16 for four
        // slots. Only one value was added, so unused slots are saved too.
        EXPECT_EQ(saved.size(), 36u + 20u + 16u);

        storage::FurnitureSelectedDataHandle back(4);
        back.Read();
        EXPECT_EQ(back.Value().SceneWorldAreaId, 12);
        EXPECT_EQ(back.Value().Selected[0], 33);

        // A save that cannot be written leaves the old file as it was.
        std::filesystem::create_directories(path + ".bak");
        f.Value().SceneWorldAreaId = 13;
        // A folder now occupies the .bak name, which makes the save throw before the old file is
        // replaced.
        EXPECT_ANY_THROW(f.Write());
        EXPECT_EQ(ReadFile(path), saved);
        std::filesystem::remove_all(path + ".bak");
    }
    EXPECT_TRUE(check.Clean());
}

TEST_F(VersionedFiles, AFailedWriteOrFlushKeepsTheSavedFileAndLeavesNoBackupFile) {
    engine::NativeMemoryCheck check;
    {
        storage::FurnitureSelectedDataHandle f(4);
        const std::string path = PathOf("/furniture/furnitureSelect.bin");
        std::filesystem::create_directories(dir_ / "furniture");
        f.Read();
        f.Value().SceneWorldAreaId = 12;
        f.Write();
        const std::vector<uint8_t> saved = ReadFile(path);
        ASSERT_FALSE(saved.empty());
        // The blob now differs from the file, so a failed save that still let new bytes through
        // would show up in the comparison.
        f.Value().SceneWorldAreaId = 13;
        for (engine::AtomicFileWriter::Step step : engine::testing::kLateWriteSteps) {
            // The fault lasts for one pass of the loop, so each step fails on its own and the
            // final Write runs without one.
            engine::testing::ScopedWriteFault fault(step, ENOSPC);
            EXPECT_THROW(f.Write(), BinaryIOError) << engine::testing::StepName(step);
            EXPECT_EQ(ReadFile(path), saved) << engine::testing::StepName(step);
            EXPECT_EQ(engine::testing::FolderEntries(dir_ / "furniture"), std::set<std::string>{"furnitureSelect.bin"});
        }
        // The failed attempts must leave the handle usable: the same blob can be saved once the
        // fault is gone.
        f.Write();
        EXPECT_NE(ReadFile(path), saved);
        f.Dispose();
    }
    EXPECT_TRUE(check.Clean());
}

TEST_F(VersionedFiles, TryReadByPathAndBytes) {
    engine::NativeMemoryCheck check;
    BlobAssetReference<IntArray2Data> r;
    EXPECT_FALSE(BlobAssetReference<IntArray2Data>::TryRead(PathOf(kLocal), kVersion, r));
    EXPECT_FALSE(r.IsCreated());

    auto bytes = MakeFile(kVersion, {1, 2}, {3});
    // TryRead wants exactly the given version; unlike a handle's CheckData it does not migrate
    // within a major.
    EXPECT_FALSE(BlobAssetReference<IntArray2Data>::TryRead(std::span<const uint8_t>(bytes), kVersion + 1, r));
    ASSERT_TRUE(BlobAssetReference<IntArray2Data>::TryRead(std::span<const uint8_t>(bytes), kVersion, r));
    EXPECT_EQ(r.Value().Des[1], 2);
    r.Dispose();

    store_[PathOf(kLocal)] = bytes;
    // The store knows only the plain name and no .bak file is on disk, so this succeeds only when
    // the lookup ends at the plain name.
    ASSERT_TRUE(BlobAssetReference<IntArray2Data>::TryRead(PathOf(kLocal) + ".bak", kVersion, r));
    EXPECT_EQ(r.Value().Data[0], 3);
    r.Dispose();

    {
        engine::ScopedLogCapture cap;
        // Byte 40 is the low byte of Des's capacity, turning 2 into 3. The hash is left as it was,
        // so the bytes are refused and r stays empty.
        bytes[40] ^= 1;
        EXPECT_FALSE(BlobAssetReference<IntArray2Data>::TryRead(std::span<const uint8_t>(bytes), kVersion, r));
        EXPECT_FALSE(r.IsCreated());
        EXPECT_TRUE(cap.Contains("damaged data"));
    }

    // The builder form writes through a job-temporary blob.
    BlobBuilder b(engine::Allocator::Temp);
    auto& root = b.ConstructRoot<IntArray2Data>();
    // The span views a temporary vector that is gone after this statement, so the values have to
    // be taken during the call.
    b.Construct(root.Data, std::span<const int32_t>(std::vector<int32_t>{8}));
    std::string path = PathOf("/direct.bin");
    BlobAssetReference<IntArray2Data>::Write(b, path, 4);
    b.Dispose();
    // Read straight from disk and passed on as bytes, so the archive provider has no part in this
    // result.
    auto written = ReadFile(path);
    ASSERT_TRUE(BlobAssetReference<IntArray2Data>::TryRead(std::span<const uint8_t>(written), 4, r));
    EXPECT_EQ(r.Value().Data[0], 8);
    r.Dispose();
    EXPECT_TRUE(check.Clean());
}

// The style selection file's text form: the area id, the size, then each value.
TEST_F(VersionedFiles, TheStyleSelectionFileWritesItsTextForm) {
    engine::NativeMemoryCheck check;
    {
        storage::FurnitureSelectedDataHandle f(4);
        f.Read();
        f.Value().SceneWorldAreaId = 100102;
        f.Value().Selected.TryAdd(33);
        f.Value().Selected.TryAdd(7);
        // Only the two used values are printed, not all the slots. The literals are split after
        // \x8C because a hex escape takes in every hex digit that follows, so the 33 or 7 would
        // become part of it.
        EXPECT_EQ(f.ToString(), "SceneWorldAreaId:100102  Selected: size=2 value=\xEF\xBC\x8C" "33  \xEF\xBC\x8C" "7  ");
    }
    EXPECT_TRUE(check.Clean());
}

}  // namespace blob_asset_handle_test
}  // namespace
}  // namespace NativeUtility
