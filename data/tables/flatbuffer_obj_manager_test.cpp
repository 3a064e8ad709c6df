/*
 * Runs the table manager against files in a scratch folder and checks key translation, shared
 * holders, failure reports, the ready-at-once task forms and the local-file route. The
 * TableManager fixture writes sample tables below content for the asset loader and below app for
 * the local route. Its CountingLoader sits between manager and folder, so a test can see how many
 * reads took place and under which key. Memory checks and log captures are opened before the calls
 * they watch. Separate tests cover the folder loader by itself and a manager left on its defaults.
 */
#include "data/tables/flatbuffer_obj_manager.h"

#include <gtest/gtest.h>

#include "engine/testing/scratch_dir.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "data/tables/home_table_samples.h"
#include "engine/application.h"
#include "engine/async_read.h"
#include "engine/log_console.h"

namespace config {
namespace {
namespace flatbuffer_obj_manager_test {

using CoverTable = HomeDataBlob::HomeDataCoverListBlob;
using NpcTable = HomeDataBlob::HomeNpcToNavTypeDataBlob;

// Besides the usual names, the cases pin down the corners: a second ".bin" is replaced too, upper
// case is left alone, and an empty name still gets the ending.
TEST(FlatbufferObjManager, TransKey) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"Farm/ConnectionInfo.bin", "Farm_ConnectionInfo.bytes"},
        {"Farm/FMBuild.bytes", "Farm_FMBuild.bytes"},
        {"Worlds.bin", "Worlds.bytes"},
        {"Characters/DialogAnim.bin", "Characters_DialogAnim.bytes"},
        {"NoExtension", "NoExtension.bytes"},
        {"", ".bytes"},
        {"a.binx", "a.bytesx.bytes"},
        {"A.BIN", "A.BIN.bytes"},
        {"x/y/z.bin.bin", "x_y_z.bytes.bytes"},
    };
    for (auto& c : cases) EXPECT_EQ(FlatbufferObjManager::transKey(c.in), c.out) << c.in;
}

// Counts what the manager asks of its loader.
class CountingLoader : public ITableAssetLoader {
public:
    explicit CountingLoader(std::filesystem::path root) : inner(std::move(root)) {}
    std::optional<std::vector<uint8_t>> LoadTextAssetsSync(const std::string& key) override {
        // Counted before the file is looked for, so failed loads count as well.
        ++loads;
        lastKey = key;
        return inner.LoadTextAssetsSync(key);
    }
    bool IsDownloaded(const std::string& path) override {
        ++downloadedTests;
        // Shares lastKey with the loads, so a test must look at it before making another call.
        lastKey = path;
        return inner.IsDownloaded(path);
    }
    FolderTableAssetLoader inner;
    int loads = 0;
    int downloadedTests = 0;
    std::string lastKey;
};

// Each test gets its own manager and folder. Holders keep a native copy of the bytes, so removing
// the folder in TearDown does not depend on them being gone.
class TableManager : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = engine::testing::ScratchDir("tessily_tables_");
        // Files left by an earlier run would turn up in tests that expect a table to be missing.
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_ / "content");
        loader_ = std::make_shared<CountingLoader>(dir_ / "content");
        // Replaces the default loader, which would read the engine's packaged content instead of
        // the scratch folder.
        mgr_.SetAssetLoader(loader_);
        mgr_.SetApplicationDataPath((dir_ / "app").string());
        Asset("Home_Covers.bytes", samples::CoverList({10, 11}));
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    // Takes the translated key, such as "Home_Covers.bytes", while Local takes the table name with
    // its slashes.
    void Asset(const std::string& key, const std::vector<uint8_t>& bytes) { Put(dir_ / "content" / key, bytes); }
    void Local(const std::string& name, const std::vector<uint8_t>& bytes) { Put(dir_ / "app" / "ConfigAssetsData" / "Data" / name, bytes); }
    static void Put(const std::filesystem::path& p, const std::vector<uint8_t>& bytes) {
        std::filesystem::create_directories(p.parent_path());
        // The stream is a temporary, closed at the end of this statement, so the bytes are in the
        // file before a manager reads it.
        std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    std::filesystem::path dir_;
    std::shared_ptr<CountingLoader> loader_;
    FlatbufferObjManager mgr_;
};

TEST_F(TableManager, OneHolderPerNameFreedOnTheLastDispose) {
    engine::NativeMemoryCheck check;
    auto a = mgr_.GetTable<CoverTable>("Home/Covers.bin");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(loader_->lastKey, "Home_Covers.bytes");
    auto b = mgr_.FindObj<CoverTable>("Home/Covers.bin");
    // Both calls return the same holder, so each GetTable or FindObj that succeeds owes one
    // Dispose.
    EXPECT_EQ(a, b);
    EXPECT_EQ(a->RefCount, 2);
    EXPECT_EQ(loader_->loads, 1);  // read and copied once
    EXPECT_EQ(check.NewLiveBlocks().size(), 1u);
    EXPECT_EQ(a->table->CoverList()->Get(1)->CoverID(), 11);

    // Takes the count from 2 to 1. As a and b are one holder, its memory stays valid through
    // either pointer until the second Dispose.
    a->Dispose();
    EXPECT_TRUE(mgr_.IsCached("Home/Covers.bin"));
    EXPECT_TRUE(b->isVaild());
    b->Dispose();
    EXPECT_FALSE(mgr_.IsCached("Home/Covers.bin"));
    // The two shared pointers keep the holder object alive after its native block is freed, so it
    // can still be asked.
    EXPECT_FALSE(b->isVaild());
    EXPECT_TRUE(check.NewLiveBlocks().empty());

    auto c = mgr_.GetTable<CoverTable>("Home/Covers.bin");
    ASSERT_NE(c, nullptr);
    // The old holder is still alive through a, so its address cannot have been reused and the
    // comparison is meaningful.
    EXPECT_NE(c, a);
    EXPECT_EQ(c->RefCount, 1);
    EXPECT_EQ(loader_->loads, 2);  // read again
    c->Dispose();
    a.reset();
    b.reset();
    c.reset();
    EXPECT_TRUE(check.Clean());
}

// The cache goes by table name, not by asset key. Both names translate to "Home_Covers.bytes", yet
// each gets its own holder and native block.
TEST_F(TableManager, TwoNamesOfOneKeyAreTwoCopies) {
    engine::NativeMemoryCheck check;
    auto x = mgr_.GetTable<CoverTable>("Home/Covers.bin");
    auto y = mgr_.GetTable<CoverTable>("Home_Covers.bin");
    ASSERT_TRUE(x && y);
    EXPECT_NE(x, y);
    EXPECT_EQ(mgr_.CachedCount(), 2u);
    EXPECT_EQ(check.NewLiveBlocks().size(), 2u);
    x->Dispose();
    y->Dispose();
    EXPECT_EQ(mgr_.CachedCount(), 0u);
}

TEST_F(TableManager, AnotherTypeUnderACachedNameIsRefused) {
    engine::ScopedLogCapture cap;
    auto a = mgr_.GetTable<CoverTable>("Home/Covers.bin", true);
    auto wrong = mgr_.GetTable<NpcTable>("Home/Covers.bin", true);  // tryGet does not silence this
    EXPECT_EQ(wrong, nullptr);
    EXPECT_TRUE(cap.Contains("Load NativeBinaryAsset: Home/Covers.bin failed, can't convert BlobTable<HomeDataBlob::HomeDataCoverListBlob> "
                             "to BlobTable<HomeDataBlob::HomeNpcToNavTypeDataBlob>"));
    // The refused request must not raise the count, or the single Dispose below would leave the
    // table cached.
    EXPECT_EQ(a->RefCount, 1);
    a->Dispose();
}

TEST_F(TableManager, MissingEmptyAndDamagedTables) {
    engine::NativeMemoryCheck check;
    Asset("Empty.bytes", {});
    // Read as a root offset, four bytes of 0x7F give 0x7F7F7F7F, far beyond the 100 bytes there
    // are.
    Asset("Junk.bytes", std::vector<uint8_t>(100, 0x7F));
    // Two bytes are too few even for the four-byte root offset.
    Asset("Tiny.bytes", {1, 2});
    auto half = samples::CoverList({1, 2, 3, 4});
    // Keeps the start of the buffer as built but cuts off data that it leads to.
    half.resize(half.size() / 2);
    Asset("Half.bytes", half);
    {
        engine::ScopedLogCapture cap;
        EXPECT_EQ(mgr_.GetTable<CoverTable>("Missing.bin", true), nullptr);
        EXPECT_EQ(mgr_.GetTable<CoverTable>("Empty.bin", true), nullptr);
        // With tryGet, a missing table and an empty one both pass without a report.
        EXPECT_TRUE(cap.Lines().empty());
        EXPECT_EQ(mgr_.GetTable<CoverTable>("Missing.bin"), nullptr);
        EXPECT_TRUE(cap.Contains("Load NativeBinaryAsset: Missing.bin failed, data can't be empty"));
        EXPECT_EQ(mgr_.GetTable<CoverTable>("Empty.bin"), nullptr);
        EXPECT_TRUE(cap.Contains("Load NativeBinaryAsset: Empty.bin failed, data can't be empty"));
    }
    for (const char* name : {"Junk.bin", "Tiny.bin", "Half.bin"}) {
        // A fresh capture for each name keeps the error count below to that name alone. Damaged
        // bytes are reported although tryGet is set.
        engine::ScopedLogCapture cap;
        EXPECT_EQ(mgr_.GetTable<CoverTable>(name, true), nullptr) << name;
        EXPECT_TRUE(cap.Contains(std::string("Load NativeBinaryAsset: ") + name + " failed")) << name;
        EXPECT_EQ(cap.Count(engine::LogType::Error), 1u) << name;
    }
    EXPECT_EQ(mgr_.CachedCount(), 0u);
    // Also shows that a holder whose Init threw left no native block behind.
    EXPECT_TRUE(check.Clean());
}

TEST_F(TableManager, CallbackAndTaskForms) {
    engine::ScopedLogCapture cap;
    int callbacks = 0;
    // This form looks the name up twice, first silently and then with the report on, so one
    // missing table gives one error rather than two.
    mgr_.GetObject<CoverTable>("Missing.bin", std::function<void(FlatbufferObjManager::Holder<CoverTable>)>(
                                                  [&](FlatbufferObjManager::Holder<CoverTable>) { ++callbacks; }));
    EXPECT_EQ(callbacks, 0);
    EXPECT_EQ(cap.Count(engine::LogType::Error), 1u);  // from the second lookup only
    FlatbufferObjManager::Holder<CoverTable> got;
    mgr_.GetObject<CoverTable>("Home/Covers.bin",
                               std::function<void(FlatbufferObjManager::Holder<CoverTable>)>([&](auto h) { got = h; }));
    ASSERT_NE(got, nullptr);
    // The callback's holder carries a reference that the receiver has to give back.
    got->Dispose();

    int empties = 0;
    // Here the callback signals an empty result, the reverse of the GetObject form, which calls
    // back only with a holder.
    auto missing = mgr_.LoadNativeBinaryTableAsync<CoverTable>("Missing.bin", [&] { ++empties; });
    // A wait of zero seconds shows that the future was complete on return.
    EXPECT_EQ(missing.wait_for(std::chrono::seconds(0)), std::future_status::ready);
    EXPECT_EQ(missing.get(), nullptr);
    EXPECT_EQ(empties, 1);
    auto present = mgr_.LoadNativeBinaryTableAsync<CoverTable>("Home/Covers.bin", [&] { ++empties; });
    auto holder = present.get();
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(empties, 1);
    holder->Dispose();
    EXPECT_EQ(cap.Count(engine::LogType::Error), 1u);  // the task form never reports

    int listCalls = 0;
    // The list form calls back even with no names; just the result tells the two cases apart.
    EXPECT_FALSE(mgr_.LoadNativeBinaryAssetAsync(std::vector<std::string>{}, [&] { ++listCalls; }).get());
    EXPECT_TRUE(mgr_.LoadNativeBinaryAssetAsync(std::vector<std::string>{"a.bin"}, [&] { ++listCalls; }).get());
    EXPECT_EQ(listCalls, 2);
    // These entry points leave their callbacks uncalled, so a caller must go by the returned
    // future.
    int never = 0;
    EXPECT_EQ(mgr_.LoadNativeBinaryAssetAsync(std::string("a.bin"), [&] { ++never; }).get(), "true");
    EXPECT_EQ(mgr_.CheckMergeFile("a.bin", [&] { ++never; }).get(), "true");
    EXPECT_TRUE(mgr_.LoadGlobalConfig("global_excel_cfg", [&] { ++never; }).get());
    EXPECT_TRUE(mgr_.LoadLanguageAssetAsync(3, [&] { ++never; }).get());
    EXPECT_EQ(never, 0);
    mgr_.ReleaseUnusedBinaryBundle();
}

TEST_F(TableManager, RawBytesForTheScriptsAndTheDownloadedTest) {
    engine::ScopedLogCapture cap;
    auto one = mgr_.GetObjectForLua("Home/Covers.bin");
    auto two = mgr_.LoadFlatBytes("Home/Covers.bin");
    ASSERT_TRUE(one && two);
    EXPECT_EQ(*one, *two);
    // Raw bytes are not cached: each call reads again and hands out its own vector.
    EXPECT_NE(one->data(), two->data());
    EXPECT_EQ(mgr_.CachedCount(), 0u);

    EXPECT_FALSE(mgr_.GetObjectForLuaAsync("").get().has_value());
    // An empty name is answered before the load and its report, so nothing is logged.
    EXPECT_TRUE(cap.Lines().empty());
    EXPECT_FALSE(mgr_.GetObjectForLuaAsync("Nope.bin").get().has_value());
    EXPECT_TRUE(cap.Contains("error load table name == Nope.bin"));
    Asset("Empty.bytes", {});
    auto empty = mgr_.GetObjectForLuaAsync("Empty.bin").get();
    // An empty file counts as found here, whereas GetTable treats it like a missing one.
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->empty());

    int before = loader_->downloadedTests;
    EXPECT_FALSE(mgr_.ExistEntryAddress(""));
    EXPECT_EQ(loader_->downloadedTests, before);  // not even asked
    EXPECT_TRUE(mgr_.ExistEntryAddress("Home/Covers.bin"));
    EXPECT_EQ(loader_->lastKey, "Home_Covers.bytes");
    EXPECT_FALSE(mgr_.ExistEntryAddress("Language_9.bin"));

    // A new manager starts with the packaged-content loader, so it has to be taken away
    // explicitly.
    FlatbufferObjManager bare;
    bare.SetAssetLoader(nullptr);  // no loader: nothing is there
    EXPECT_FALSE(bare.ExistEntryAddress("Home/Covers.bin"));
    EXPECT_EQ(bare.GetTable<CoverTable>("Home/Covers.bin", true), nullptr);
}

TEST_F(TableManager, HoldersOutliveTheirManagerSafely) {
    // Declared outside the block so that it outlives the manager, whose destructor must detach the
    // release callback while the holder is still undisposed.
    FlatbufferObjManager::Holder<CoverTable> h;
    {
        FlatbufferObjManager local;
        local.SetAssetLoader(loader_);
        h = local.GetTable<CoverTable>("Home/Covers.bin");
        ASSERT_NE(h, nullptr);
    }
    h->Dispose();  // no call into the manager that is gone
    // Dispose still frees the native memory without a manager; only the cache callback is gone.
    EXPECT_FALSE(h->isVaild());
}

TEST(FolderTableAssetLoader, NothingOutsideTheRootIsRead) {
    auto dir = engine::testing::ScratchDir("tessily_folder_loader_");
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir / "root" / "sub");
    std::ofstream(dir / "secret.bytes") << "s";
    std::ofstream(dir / "root" / "sub" / "t.bytes") << "t";
    // The link's own path lies inside the root, so comparing path text is not enough to refuse it;
    // its target has to be resolved.
    std::filesystem::create_symlink(dir / "secret.bytes", dir / "root" / "link.bytes");
    FolderTableAssetLoader l(dir / "root");
    EXPECT_TRUE(l.LoadTextAssetsSync("sub/t.bytes").has_value());
    // A ".." is accepted as long as the resolved path stays below the root.
    EXPECT_TRUE(l.LoadTextAssetsSync("sub/../sub/t.bytes").has_value());
    // The last three are refused for another reason: the empty name and "." stand for the root
    // itself and "sub" is a folder, so none names a file.
    for (const char* bad : {"../secret.bytes", "sub/../../secret.bytes", "/etc/passwd", "link.bytes", "", ".", "sub"}) {
        EXPECT_FALSE(l.LoadTextAssetsSync(bad).has_value()) << bad;
    }
    EXPECT_FALSE(l.IsDownloaded("../secret.bytes"));
    // Mapped paths are held to the same limit as direct ones: the alias leading to a file inside
    // works, the one leading out does not.
    l.SetKeyTable({{"Alias.bytes", "sub/t.bytes"}, {"Evil.bytes", "../secret.bytes"}});
    EXPECT_TRUE(l.LoadTextAssetsSync("Alias.bytes").has_value());
    EXPECT_FALSE(l.LoadTextAssetsSync("Evil.bytes").has_value());
    std::filesystem::remove_all(dir);
}

// The local-file route reads through the engine's file-read threads.
using TableManagerThreaded = TableManager;

// Follows the local route from usable to unusable files. A missing file or a refused name gives
// null, while a file that exists gives a holder even when its contents are no use.
TEST_F(TableManagerThreaded, LocalFileRouteIsUncachedUncountedAndStaysInItsFolder) {
    engine::NativeMemoryCheck check;
    engine::ScopedLogCapture cap;
    Local("Farm/X.bin", samples::CoverList({42}));
    Local("Farm/Empty.bin", {});
    // Read as a root offset, four bytes of 1 give 0x01010101, or 16843009, well past the 64 bytes.
    Local("Farm/Junk.bin", std::vector<uint8_t>(64, 1));
    Put(dir_ / "app" / "outside.bin", samples::CoverList({1}));
    {
        auto h = mgr_.GetObject<CoverTable>("Farm/X.bin", false, false);
        ASSERT_NE(h, nullptr);
        ASSERT_TRUE(h->isVaild());
        EXPECT_EQ(h->table->CoverList()->Get(0)->CoverID(), 42);
        // GetTable did not hand this holder out, so nothing was counted and the first Dispose
        // frees it.
        EXPECT_EQ(h->RefCount, 0);
        EXPECT_EQ(mgr_.CachedCount(), 0u);
        EXPECT_EQ(loader_->loads, 0);  // no key translation, no asset loader
        h->Dispose();
        EXPECT_FALSE(h->isVaild());

        EXPECT_EQ(mgr_.GetObject<CoverTable>("Farm/None.bin", false, false), nullptr);
        EXPECT_TRUE(cap.Lines().empty());

        auto empty = mgr_.GetObject<CoverTable>("Farm/Empty.bin", false, false);
        ASSERT_NE(empty, nullptr);
        // A non-null holder is not proof of a loaded table on this route; callers need isVaild,
        // and errorCode tells an empty file (101) from a damaged one (104).
        EXPECT_FALSE(empty->isVaild());
        EXPECT_EQ(empty->errorCode(), 101);
        auto junk = mgr_.GetObject<CoverTable>("Farm/Junk.bin", false, false);
        ASSERT_NE(junk, nullptr);
        EXPECT_FALSE(junk->isVaild());
        EXPECT_EQ(junk->errorCode(), 104);

        for (const char* escape : {"../outside.bin", "../../app/outside.bin", "/etc/hostname"}) {
            EXPECT_EQ(mgr_.GetObject<CoverTable>(escape, false, false), nullptr) << escape;
        }
        EXPECT_TRUE(cap.Contains("refused table name outside its folder"));
    }
    // The files were read on engine threads, so outstanding jobs are finished before memory is
    // compared. The block above has closed by now, which releases the holders.
    engine::JobSystem::CompleteAll();
    EXPECT_TRUE(check.Clean());
}

}  // namespace flatbuffer_obj_manager_test
}  // namespace
}  // namespace config

namespace config {
namespace {
namespace flatbuffer_obj_manager_test {

// The manager gets neither a loader nor a data folder here, so the table can be found only through
// the constructor's packaged-content default.
TEST(FlatbufferObjManagerDefaults, PackagedContentAndTheEngineDataFolder) {
    auto root = engine::testing::ScratchDir("tessily_tables_defaults_");
    std::filesystem::remove_all(root);
    // Set before the content path is asked for and the manager is built, so that both work from
    // the scratch folder.
    engine::Application::SetDataRoot(root.string());
    auto put = [](const std::filesystem::path& p, const std::vector<uint8_t>& b) {
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    };
    put(std::filesystem::path(engine::Application::streamingAssetsPath()) / "Home_Covers.bytes", samples::CoverList({77}));
    FlatbufferObjManager mgr;
    auto h = mgr.GetTable<CoverTable>("Home/Covers.bin");
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->table->CoverList()->Get(0)->CoverID(), 77);
    EXPECT_TRUE(mgr.ExistEntryAddress("Home/Covers.bin"));
    h->Dispose();
    EXPECT_EQ(&FlatbufferObjManager::Instance(), &FlatbufferObjManager::Instance());
    // The data root is engine-wide, so it is cleared before the folder it names is removed and
    // later tests run.
    engine::Application::SetDataRoot("");
    std::filesystem::remove_all(root);
}

}  // namespace flatbuffer_obj_manager_test
}  // namespace
}  // namespace config
