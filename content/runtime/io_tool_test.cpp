/*
 * Runs IOTool against real files in a scratch folder, and checks the MD5, string builder and
 * AbTask helpers beside it. The fixture makes that folder the persistent data folder, so trash and
 * temporary paths land inside it. Tests on the shared queue enqueue, take a waiter, call Update to
 * start the worker and then read the result; since that queue outlives each test, TearDown drains
 * it before deleting the folder. Write faults and a scripted Java bridge stand in for a failing
 * disk and the Android activity.
 */
#include "content/runtime/io_tool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>

#include "content/runtime/ab_task.h"
#include "content/runtime/md5_utility.h"
#include "content/runtime/string_builder_cache.h"
#include "engine/android_java.h"
#include "engine/testing/file_faults.h"
#include "engine/testing/scratch_dir.h"

namespace AssetBundleMgr {
namespace {
namespace io_tool_test {

namespace fs = std::filesystem;

// A missing file reads as an empty string, so a comparison with expected text fails without an
// exception.
std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

class IOToolTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = engine::testing::ScratchDir("io_tool_");
        // Clears whatever lies there already, since leftovers would change the trash names and
        // folder listings the tests compare.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        IOTool::Initialize(dir_.string());
    }
    void TearDown() override {
        // A task still running could write into the folder while it is being deleted.
        IOTool::Queue().WaitIdle();
        fs::remove_all(dir_);
    }
    std::string P(const std::string& rel) const { return (dir_ / rel).string(); }
    // Creates missing parents, including the scratch folder itself, which some tests remove
    // between cases.
    void Put(const std::string& rel, const std::string& text) {
        fs::create_directories(fs::path(P(rel)).parent_path());
        std::ofstream(P(rel)) << text;
    }
    fs::path dir_;
};

TEST_F(IOToolTest, QueuedWritesLandInOrderAndWaitersSeeTheLastStatus) {
    const std::string path = P("save/a.json");
    EXPECT_TRUE(IOTool::Wait(P("nothing-queued")).Result());  // unknown id: at once
    IOTool::WriteFile(path, P("temp/a.json"), "first", false);
    // Both writes share one path and so one id; the waiter below must answer for the second, whose
    // text the file ends up with.
    IOTool::WriteFile(path, P("temp/a.json"), "second", false);
    EXPECT_TRUE(IOTool::IsRef(path));
    // Taken before Update starts the worker, so the waiter is in place before either write has
    // run.
    auto waiting = IOTool::Wait(path);
    IOTool::Update();
    EXPECT_TRUE(waiting.Result());
    EXPECT_EQ(Read(path), "second");
    EXPECT_FALSE(fs::exists(P("temp/a.json")));  // renamed into place
    // Draining first keeps the IsRef check from depending on how soon the worker lets go of the
    // id.
    IOTool::Queue().WaitIdle();
    EXPECT_FALSE(IOTool::IsRef(path));

    // The last task failing: its folder is a file.
    Put("blocker", "x");
    IOTool::WriteFile(P("blocker/b.txt"), "", "text", false);
    // Queued behind the failing write to show that one failure does not stop the tasks after it.
    IOTool::WriteBytes(P("ok.bin"), "", {1, 2, 3}, false);
    auto failing = IOTool::Wait(P("blocker/b.txt"));
    auto both = IOTool::Wait(std::vector<std::string>{P("blocker/b.txt"), P("ok.bin")});
    IOTool::Update();
    EXPECT_FALSE(failing.Result());
    // One failed path makes the joint wait false, although ok.bin was written.
    EXPECT_FALSE(both.Result());
    EXPECT_EQ(Read(P("ok.bin")), std::string("\1\2\3", 3));
    IOTool::Delete(P("ok.bin"));
    auto deleted = IOTool::Wait(P("ok.bin"));
    IOTool::Update();
    EXPECT_TRUE(deleted.Result());
    EXPECT_FALSE(fs::exists(P("ok.bin")));
}

TEST_F(IOToolTest, AWaiterAfterTheTaskFinishedSeesItsStatus) {
    // Another holder keeps the id after its task succeeded; a new waiter
    // must not turn the status back to pending and wait for ever.
    ThreadTask queue;
    const int32_t id = ThreadTask::GenerateKey(P("held"));
    queue.Lock(id);
    // Status 1 reads as success and -1 as failure, as the two waits show.
    queue.SetStatus(id, 1);
    EXPECT_TRUE(queue.Wait(id).Result());
    queue.SetStatus(id, -1);
    EXPECT_FALSE(queue.Wait(std::vector<int32_t>{id}).Result());
    // Neither wait used up the count taken by Lock: one Unlock releases it, and a second finds
    // nothing to release.
    EXPECT_TRUE(queue.IsRef(id));
    EXPECT_TRUE(queue.Unlock(id));
    EXPECT_FALSE(queue.IsRef(id));
    EXPECT_FALSE(queue.Unlock(id));  // no count below 0
}

TEST_F(IOToolTest, AppendKeepsGrowingTheTemporaryFile) {
    ASSERT_TRUE(IOTool::TryWriteData(std::string_view("one;"), P("log.txt"), P("log.tmp"), true));
    ASSERT_TRUE(IOTool::TryWriteData(std::string_view("two;"), P("log.txt"), P("log.tmp"), true));
    EXPECT_EQ(Read(P("log.txt")), "one;two;");
    // The growing file survives because the atomic write renames a ".copy" of it; without that,
    // the second append would start from nothing.
    EXPECT_EQ(Read(P("log.tmp")), "one;two;");
}

TEST_F(IOToolTest, AWriteFailingHalfWayKeepsTheOldFile) {
    ASSERT_TRUE(IOTool::TryWriteData(std::string_view("old"), P("f.txt"), P("f.tmp"), false));
    // Fails each stage in turn, the last being the rename, when the new text is already complete
    // in the temporary file.
    for (auto step : {engine::AtomicFileWriter::Step::Write, engine::AtomicFileWriter::Step::Flush,
                      engine::AtomicFileWriter::Step::Rename}) {
        // Ends with each pass, so the next step is tested with its own fault alone.
        engine::testing::ScopedWriteFault fault(step, ENOSPC, "f.txt");
        IOTool::WriteFile(P("f.txt"), P("f.tmp"), "new", false);
        auto done = IOTool::Wait(P("f.txt"));
        IOTool::Update();
        EXPECT_FALSE(done.Result()) << engine::testing::StepName(step);
        EXPECT_EQ(Read(P("f.txt")), "old") << engine::testing::StepName(step);
        // A failed write also leaves no temporary file behind.
        EXPECT_FALSE(fs::exists(P("f.tmp"))) << engine::testing::StepName(step);
    }
    // Appending: the target is still replaced whole.
    engine::testing::ScopedWriteFault fault(engine::AtomicFileWriter::Step::Write, EIO, "f.txt");
    // The growth of g.tmp goes through a plain stream, so the fault strikes later, when the atomic
    // writer replaces f.txt.
    EXPECT_FALSE(IOTool::TryWriteData(std::string_view("more"), P("f.txt"), P("g.tmp"), true));
    EXPECT_EQ(Read(P("f.txt")), "old");
}

// Records its number when run. The mutex guards the shared vector, which the worker fills, and the
// key is passed in so that many tasks can share one id.
class Counted final : public IThreadTask {
public:
    Counted(std::vector<int>* order, std::mutex* m, int n, int32_t key) : order_(order), m_(m), n_(n), key_(key) {}
    bool Run() override {
        std::lock_guard<std::mutex> lock(*m_);
        order_->push_back(n_);
        return true;
    }
    int32_t Hash() override { return key_; }

private:
    std::vector<int>* order_;
    std::mutex* m_;
    int n_;
    int32_t key_;
};

TEST_F(IOToolTest, TenThousandTasksRunOnceEachInTheOrderQueued) {
    ThreadTask queue;
    std::vector<int> order;
    std::mutex m;
    // The tasks cycle through three keys, 0 among them, so each id is queued thousands of times.
    const int32_t keys[] = {ThreadTask::GenerateKey(P("k1")), ThreadTask::GenerateKey(P("k2")), 0};
    for (int i = 0; i < 10000; ++i) {
        queue.EnqueueQueue(std::make_shared<Counted>(&order, &m, i, keys[i % 3]));
        // Runs at i = 0, 97, 194 and so on, so tasks are added both to an idle queue and to one
        // being drained.
        if (i % 97 == 0) queue.Update();  // the worker drains while the queue fills
    }
    queue.WaitIdle();
    // Must stop the test on a mismatch, since the loop below indexes the vector up to 9999.
    ASSERT_EQ(order.size(), 10000u);
    for (int i = 0; i < 10000; ++i) ASSERT_EQ(order[static_cast<size_t>(i)], i);
    // Every queued reference has been given back once its task ran.
    for (int32_t k : keys) EXPECT_FALSE(queue.IsRef(k));
}

TEST_F(IOToolTest, TrashTakesTheFirstFreeName) {
    for (int i = 0; i < 3; ++i) {
        Put("data/a.txt", "copy" + std::to_string(i));
        // The three rounds land as a.txt, a0.txt and a1.txt, so a1.txt holds "copy2".
        ASSERT_TRUE(IOTool::MoveToTrash(P("data/a.txt")));
    }
    Put("old/folder.v1/x.txt", "x");
    ASSERT_TRUE(IOTool::MoveToTrash(P("old/folder.v1")));
    // "folder.v1" loses its last suffix on the way to the trash, while the file inside keeps its
    // full name.
    EXPECT_EQ(engine::testing::FolderEntries(dir_ / "Trash"),
              (std::set<std::string>{"a.txt", "a0.txt", "a1.txt", "folder", "folder/x.txt"}));
    EXPECT_EQ(Read(dir_ / "Trash" / "a1.txt"), "copy2");
    EXPECT_FALSE(IOTool::MoveToTrash(P("missing")));
    EXPECT_TRUE(IOTool::CleanTrash());
    EXPECT_FALSE(fs::exists(dir_ / "Trash"));
}

TEST_F(IOToolTest, FolderMovesAndPaths) {
    Put("src/a.txt", "a");
    Put("src/sub/b.txt", "b");
    Put("dst/stale.txt", "stale");
    // The flag sends the whole old dst to the trash first, so stale.txt does not mix with the
    // moved files.
    ASSERT_TRUE(IOTool::MoveDirectory(P("src"), P("dst"), true));
    EXPECT_FALSE(fs::exists(P("src")));
    EXPECT_EQ(engine::testing::FolderEntries(dir_ / "dst"), (std::set<std::string>{"a.txt", "sub", "sub/b.txt"}));
    EXPECT_TRUE(fs::exists(dir_ / "Trash" / "dst" / "stale.txt"));
    // The first move removed src, and a source that is not a folder is refused.
    EXPECT_FALSE(IOTool::MoveDirectory(P("src"), P("x"), false));

    ASSERT_TRUE(IOTool::MoveDirectoryAsync(P("dst"), P("moved"), false).Result());
    EXPECT_EQ(Read(P("moved/sub/b.txt")), "b");
    EXPECT_FALSE(fs::exists(P("dst")));

    // The slash that "b/" brings is not doubled.
    EXPECT_EQ(IOTool::CombinePath({"a", "b/", "c"}), "a/b/c");
    EXPECT_EQ(IOTool::GetCachedPath({"Patches", "x.bundle"}), P("Patches/x.bundle"));
    EXPECT_EQ(IOTool::GetTempPath({"x"}), P("Temp/x"));
    std::vector<std::string> parts{"p", "q", "r", "s"};
    EXPECT_EQ(IOTool::CombinePath(parts, 1, 2), "q/r");
}

TEST_F(IOToolTest, AFolderMoveThatCannotMoveEveryFileKeepsTheSource) {
    struct Case {
        const char* name;
        std::function<bool(const std::string& source, const std::string& target)> move;
    };
    const std::vector<Case> moves = {
        {"in place", [](const std::string& s, const std::string& t) { return IOTool::MoveDirectory(s, t, false); }},
        {"on a worker",
         [](const std::string& s, const std::string& t) { return IOTool::MoveDirectoryAsync(s, t, false).Result(); }},
    };
    for (const Case& c : moves) {
        SCOPED_TRACE(c.name);
        // Both variants start from the same empty folder, with no trash left by the one before.
        fs::remove_all(dir_);
        Put("src/a.txt", "a");
        Put("src/sub/b.txt", "b");
        Put("src/c.txt", "c");
        // A folder in the way of one file: that file cannot go.
        Put("dst/c.txt/in-the-way.txt", "x");
        EXPECT_FALSE(c.move(P("src"), P("dst")));
        EXPECT_EQ(Read(P("src/c.txt")), "c");
        // The order of a directory listing is not fixed and moves go on after a failure, so each
        // file may be on either side; it must not be on neither.
        for (const char* f : {"a.txt", "sub/b.txt"})
            EXPECT_TRUE(fs::exists(dir_ / "src" / f) || fs::exists(dir_ / "dst" / f)) << f;
    }
    // A folder moved onto itself or into itself loses nothing either.
    for (const Case& c : moves) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        Put("src/a.txt", "a");
        Put("src/sub/b.txt", "b");
        // The source itself, a folder inside it that exists, and one that does not exist yet and
        // so tests the resolving of missing paths.
        for (const char* target : {"src", "src/sub", "src/inner"}) {
            SCOPED_TRACE(target);
            EXPECT_FALSE(c.move(P("src"), P(target)));
            EXPECT_EQ(Read(P("src/a.txt")), "a");
            EXPECT_EQ(Read(P("src/sub/b.txt")), "b");
        }
        // With the flag set, an unchecked move would send the source itself to the trash.
        EXPECT_FALSE(IOTool::MoveDirectory(P("src"), P("src"), true));
        EXPECT_EQ(Read(P("src/a.txt")), "a");
    }
}

TEST_F(IOToolTest, PackagedReadsGoThroughTheActivity) {
    using engine::android::JavaBridge;
    // Scripts are shared static state, so they are reset before and after to keep them from other
    // tests.
    JavaBridge::Reset();
    JavaBridge::Script(JavaBridge::kActivityClass, "getAssetData", [](const engine::android::JavaCall& c) {
        auto path = std::get<std::string>(c.args.at(0));
        // Any other path gets an empty Java value, which must arrive as nullopt and not as an
        // empty file.
        return path == "Patches/list.txt" ? engine::android::JavaValue(engine::android::JavaBytes{'o', 'k'})
                                          : engine::android::JavaValue();
    });
    EXPECT_EQ(IOTool::GetAssetData("Patches/list.txt"), (std::vector<uint8_t>{'o', 'k'}));
    EXPECT_FALSE(IOTool::GetAssetData("missing"));
    JavaBridge::Reset();
}

TEST_F(IOToolTest, AFilesDownloadInfoHasItsSizeMd5AndBothPaths) {
    Put("built/a.bundle", "abc");
    const auto named = Md5Utility::GenerateFileInfo(P("built/a.bundle"), std::string("android/a.bundle"));
    EXPECT_EQ(named, (DownloadFileInfo{3, "android/a.bundle", P("built/a.bundle"), "900150983cd24fb0d6963f7d28e17f72"}));
    // Without a given name, the relative path falls back to the file name.
    EXPECT_EQ(Md5Utility::GenerateFileInfo(P("built/a.bundle")).relativePath, "a.bundle");
}

TEST(Md5Utility, LowerCaseHexOfTextBytesFilesAndDigests) {
    EXPECT_EQ(Md5Utility::GetMd5FromString(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(Md5Utility::GetMd5FromBytes(std::vector<uint8_t>{'a', 'b', 'c'}), "900150983cd24fb0d6963f7d28e17f72");
    // Digest bytes are formatted, not hashed again; 0x00, 0x04 and 0x09 show that leading zeros
    // are kept.
    const uint8_t empty[] = {0xd4, 0x1d, 0x8c, 0xd9, 0x8f, 0x00, 0xb2, 0x04,
                             0xe9, 0x80, 0x09, 0x98, 0xec, 0xf8, 0x42, 0x7e};
    EXPECT_EQ(Md5Utility::GetMd5FromHash(empty), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_FALSE(Md5Utility::GetMd5FromFile("/nonexistent/file"));
    // A missing file gives size 0 and an empty MD5 instead of an exception.
    EXPECT_EQ(Md5Utility::GenerateFileInfo("/nonexistent/file").size, 0);
    EXPECT_EQ(Md5Utility::GenerateFileInfo("/nonexistent/file").md5, "");
}

TEST(StringBuilderCache, KeepsOneSmallBuilderPerThread) {
    std::string small = StringBuilderCache::Get(100);
    small += "hello";
    // Capacity for 100 characters lies on the heap, so the address identifies the buffer as it
    // moves into the cache and back.
    const char* storage = small.data();
    EXPECT_EQ(StringBuilderCache::ToStringRecycle(std::move(small)), "hello");
    std::string again = StringBuilderCache::Get(50);
    EXPECT_TRUE(again.empty());
    EXPECT_EQ(again.data(), storage);  // the cached one, cleared
    // "again" still owns the cached buffer, so this call needs another one.
    EXPECT_NE(StringBuilderCache::Get(50).data(), storage);  // the cache was emptied

    std::string big = StringBuilderCache::Get(400);
    EXPECT_GE(big.capacity(), 400u);
    StringBuilderCache::Recycle(std::move(big));
    EXPECT_LT(StringBuilderCache::Get(16).capacity(), 400u);  // never cached
    // Start 2 and length 3 of "abcdef" give "cde".
    EXPECT_EQ(StringBuilderCache::ToStringRecycle(std::string("abcdef"), 2, 3), "cde");
}

TEST(AbTask, RunsItsActionAndCompletesOnce) {
    auto task = std::make_shared<AbTask>();
    AbTaskOperation op;
    op.Init(task);
    op.Start();
    // Starting a task without an action fails at once instead of staying in Running.
    EXPECT_EQ(op.status(), AbTaskOperation::Status::Failed);
    EXPECT_EQ(op.error(), "AbTask - 未初始化");

    auto working = std::make_shared<AbTask>();
    AbTask* later = nullptr;
    working->Init([&](AbTask& t) {
        t.totalBytes = 10;
        t.downloadedBytes = 4;
        t.progress = 0.4f;
        // The action returns unfinished and the test completes the task later; "working" keeps the
        // object behind this pointer alive.
        later = &t;
    });
    AbTaskOperation op2;
    int completions = 0;
    op2.completed = [&](AbTaskOperation&) { ++completions; };
    op2.Init(working);
    op2.Start();
    EXPECT_EQ(op2.status(), AbTaskOperation::Status::Running);
    EXPECT_FLOAT_EQ(op2.progress(), 0.4f);
    EXPECT_EQ(op2.DownloadedBytes(), 4);
    later->Complete(true);
    // The late failure must neither change the status nor call completed a second time.
    later->Complete(false, "late");
    EXPECT_EQ(op2.status(), AbTaskOperation::Status::Succeeded);
    EXPECT_EQ(completions, 1);
}

}  // namespace io_tool_test
}  // namespace
}  // namespace AssetBundleMgr
