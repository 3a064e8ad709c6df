/*
 * Exercises the container reader end to end: the writer builds a container, well formed or wrong
 * on purpose, and the reader opens it from a scratch file, from bytes in memory or through the
 * task-based calls. The fixture gives each test an emptied directory and a log capture, since the
 * tests also check which line a refusal logs. The last test leaves the container out and feeds the
 * header parser alone with cut, altered and over-limit bytes.
 */
#include "content/formats/binary_bundle.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "content/formats/nrbf_reader.h"
#include "content/formats/binary_bundle_writer.h"
#include "engine/log_console.h"
#include "engine/testing/scratch_dir.h"

namespace AssetBundleMgr {
namespace {
namespace binary_bundle_test {

namespace fs = std::filesystem;

std::string Text(const std::optional<BinaryBundle::Bytes>& b) { return b ? std::string(b->begin(), b->end()) : "<none>"; }

class BinaryBundleTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = engine::testing::ScratchDir("binary_bundle_");
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string Write(const BinaryBundleWriter& w, const std::string& name = "c.bytes") {
        std::string path = (dir_ / name).string();
        w.WriteFile(path);
        return path;
    }
    static std::shared_ptr<const BinaryBundle::Bytes> Mem(const BinaryBundleWriter& w) {
        return std::make_shared<const BinaryBundle::Bytes>(w.Bytes());
    }
    fs::path dir_;
    engine::ScopedLogCapture log_;
};

TEST_F(BinaryBundleTest, FileAndMemoryReadTheSameEntries) {
    BinaryBundleWriter w;
    w.Add("CatalogMapping", "mapping").Add("ImplicitBundle", "").Add("1234", std::string(5000, 'x')).FileCount(7);
    for (auto& b : {BinaryBundle::Load(Write(w)), BinaryBundle::Load(Mem(w))}) {
        ASSERT_TRUE(b);
        EXPECT_EQ(b->FileCount(), 7);  // the prefix's count, not the table's
        std::vector<std::string> order;
        b->ForeachSubAssets([&](const std::string& n, const BundleFileInfo&) { order.push_back(n); });
        EXPECT_EQ(order, (std::vector<std::string>{"CatalogMapping", "ImplicitBundle", "1234"}));
        EXPECT_EQ(Text(b->LoadAsset("CatalogMapping")), "mapping");
        EXPECT_FALSE(b->IsLoadedAllAssets());
        // An empty entry must come back as an engaged optional holding no bytes, and reading it
        // counts toward IsLoadedAllAssets like the others.
        auto empty = b->LoadAsset("ImplicitBundle");
        ASSERT_TRUE(empty);
        EXPECT_TRUE(empty->empty());
        EXPECT_FALSE(b->IsLoadedAllAssets());
        EXPECT_EQ(Text(b->LoadAsset("1234")), std::string(5000, 'x'));
        EXPECT_TRUE(b->IsLoadedAllAssets());
        EXPECT_FALSE(b->LoadAsset("nope"));
        EXPECT_TRUE(log_.Contains("LoadAsset nope Cannt Found!!!!"));
        b->Dispose();
        EXPECT_FALSE(b->Contains("1234"));
        // After Dispose there are no entries left to be unread, so the answer is true even though
        // Contains now denies the names.
        EXPECT_TRUE(b->IsLoadedAllAssets());
        EXPECT_FALSE(b->LoadAsset("1234"));
        EXPECT_TRUE(log_.Contains("LoadAsset 1234  Bundle Invalid!!!!"));
    }
    // An empty container; backing-field member names read the same.
    auto none = BinaryBundle::Load(Mem(BinaryBundleWriter().SpareSlots(0)));
    ASSERT_TRUE(none);
    EXPECT_TRUE(none->IsLoadedAllAssets());
    auto backing = BinaryBundle::Load(Mem(BinaryBundleWriter().BackingFields().Add("a", "1")));
    ASSERT_TRUE(backing);
    EXPECT_EQ(Text(backing->LoadAsset("a")), "1");
}

TEST_F(BinaryBundleTest, AsyncOpenAndReadsMatchTheSynchronousOnes) {
    BinaryBundleWriter w;
    w.Add("a", "alpha").Add("b", "beta");
    std::string path = Write(w);
    auto b = BinaryBundle::LoadAsync(path).Result();
    ASSERT_TRUE(b);
    auto first = b->LoadAssetAsync("a");
    auto second = b->LoadAssetAsync("b");
    EXPECT_EQ(Text(first.Result()), "alpha");
    EXPECT_EQ(Text(second.Result()), "beta");
    EXPECT_TRUE(b->IsLoadedAllAssets());
    EXPECT_FALSE(b->LoadAssetAsync("c").Result());
    EXPECT_FALSE(BinaryBundle::LoadAsync((dir_ / "missing").string()).Result());
    EXPECT_FALSE(BinaryBundle::LoadAsync(Write(BinaryBundleWriter().Add("a", "1").Add("a", "2"), "dup")).Result());
}

TEST_F(BinaryBundleTest, BadContainersFailAndDispose) {
    std::vector<uint8_t> good = BinaryBundleWriter().Add("a", "alpha").Add("b", "beta").Bytes();
    auto cut = [&](size_t n) { return std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(n)); };
    // Overwrites four bytes in a copy of the good container: at 0 lies the header length, at 4 the
    // file count.
    auto patched = [&](size_t at, int32_t v) {
        auto b = good;
        std::memcpy(b.data() + at, &v, 4);
        return b;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
    };
    // Each row is one kind of damage. In the overflowing one INT32_MAX + INT32_MAX is 4294967294,
    // which in 32 bits would wrap to -2 and slip under an upper bound; cutting one byte leaves b,
    // at offset 5 with size 4, only 3 bytes.
    const std::vector<Case> cases = {
        {"empty", {}},
        {"prefix only half", cut(6)},
        {"header cut short", cut(40)},
        {"last entry cut short", cut(good.size() - 1)},
        {"negative header length", patched(0, -1)},
        {"header length past the end", patched(0, 1 << 30)},
        {"negative file count", patched(4, -3)},
        {"duplicate names", BinaryBundleWriter().Add("a", "1").Add("a", "2").Bytes()},
        {"negative offset", BinaryBundleWriter().AddWrong("a", "1", -1, 1).Bytes()},
        {"negative size", BinaryBundleWriter().AddWrong("a", "1", 0, -1).Bytes()},
        {"entry past the end", BinaryBundleWriter().AddWrong("a", "1", 0, 2).Bytes()},
        {"offset overflowing", BinaryBundleWriter().AddWrong("a", "1", INT32_MAX, INT32_MAX).Bytes()},
    };
    for (const auto& c : cases) {
        log_.Clear();
        EXPECT_FALSE(BinaryBundle::Load(std::make_shared<const BinaryBundle::Bytes>(c.bytes))) << c.what;
        EXPECT_TRUE(log_.Contains("Init failed")) << c.what;
        std::string path = (dir_ / "bad").string();
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before Init opens it.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(c.bytes.data()), static_cast<std::streamsize>(c.bytes.size()));
        // A reader is built directly here because Load returns null on failure and leaves no
        // object whose state could be checked.
        BinaryBundle reader;
        EXPECT_FALSE(reader.Init(path)) << c.what;
        EXPECT_FALSE(reader.Contains("a")) << c.what;  // disposed
    }
    log_.Clear();
    EXPECT_FALSE(BinaryBundle::Load((dir_ / "absent").string()));
    EXPECT_FALSE(BinaryBundle::Load(std::shared_ptr<const BinaryBundle::Bytes>()));
    EXPECT_TRUE(log_.Lines().empty());  // a missing file is not an error line
}

TEST_F(BinaryBundleTest, TheFileVanishingAfterOpeningIsAReadError) {
    std::string path = Write(BinaryBundleWriter().Add("a", "alpha"));
    auto b = BinaryBundle::Load(path);
    ASSERT_TRUE(b);
    // The header was read at Load, so the name is still known, and the failure shows only when
    // LoadAsset opens the file again.
    fs::remove(path);
    EXPECT_FALSE(b->LoadAsset("a"));
    EXPECT_TRUE(log_.Contains("LoadAsset a Read Failed!!!!"));
}

TEST(NrbfReader, RefusesRecordsAndClassesTheHeaderDoesNotUse) {
    std::vector<uint8_t> h = BinaryBundleWriter().Add("a", "1").Header();
    // One element comes back although the item array has three slots: the writer adds two null
    // spares, which do not count as files.
    EXPECT_EQ(ReadBinaryBundleInfo(h).size(), 1u);
    // Every cut of a good header is refused, never read past its end.
    for (size_t n = 0; n < h.size(); ++n)
        EXPECT_THROW(ReadBinaryBundleInfo({h.data(), n}), NrbfError) << n;
    // A class of another name.
    std::vector<uint8_t> other = h;
    auto at = std::search(other.begin(), other.end(), std::begin("BinaryBundleInfo"), std::end("BinaryBundleInfo") - 1);
    ASSERT_NE(at, other.end());
    // One changed letter keeps the lengths in the header intact, so the refusal comes from the
    // class name and not from broken framing.
    at[0] = 'X';
    EXPECT_THROW(ReadBinaryBundleInfo(other), NrbfError);
    // An unknown record kind straight after the header.
    std::vector<uint8_t> kind(h.begin(), h.begin() + 17);
    // The 17 bytes kept are the complete stream header, one kind byte and four int32 values, so
    // the appended byte is read as the next record's kind.
    kind.push_back(21);
    EXPECT_THROW(ReadBinaryBundleInfo(kind), NrbfError);
    // Limits on strings and array lengths.
    NrbfLimits tight;
    tight.maxStringBytes = 8;
    EXPECT_THROW(ReadBinaryBundleInfo(h, tight), NrbfError);
    NrbfLimits few;
    few.maxArrayLength = 2;
    // Two files and two spare slots make an item array of 4, above the limit of 2; the limit
    // applies to the slots, not to the files in use.
    EXPECT_THROW(ReadBinaryBundleInfo(BinaryBundleWriter().Add("a", "1").Add("b", "2").Header(), few), NrbfError);
}

}  // namespace binary_bundle_test
}  // namespace
}  // namespace AssetBundleMgr
