/*
 * Runs the load manager and single operations against real files in a scratch directory.
 * Suspending the engine's reads freezes them in flight, so slots, statuses and buffers can be
 * examined at a known moment; resuming lets them end. The tests cover serving order and the limit
 * of four, error codes, handing over the buffer, and disposal during a read. Memory checks are
 * asked after the loaders and managers have released their buffers.
 */
#include "data/native/async_load_manager.h"

#include <gtest/gtest.h>

#include "engine/testing/scratch_dir.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "data/native/byte_data.h"
#include "data/native/byte_loader.h"
#include "engine/async_read.h"
#include "engine/log_console.h"
#include "engine/native_memory.h"

namespace NativeUtility {
namespace {
namespace async_load_manager_test {

// Counts completion calls and notes the error state before passing the operation on to ByteLoader,
// which takes the data.
class CountingLoader : public ByteLoader {
public:
    void OnFinish(AsyncLoadOperation& op) override {
        ++finishCalls;
        lastResultOk = op.ErrorCode() == 0;
        ByteLoader::OnFinish(op);
    }
    int finishCalls = 0;
    bool lastResultOk = false;
};

class AsyncLoadManagerThreaded : public ::testing::Test {
protected:
    void SetUp() override {
        engine::ScopedLogCapture quiet;
        dir_ = engine::testing::ScratchDir("tessily_asyncload_");
        std::filesystem::create_directories(dir_);
        engine::AsyncReadManager::ResetStats();
    }
    // Reads must be resumed before waiting, since a test may have left them suspended. The files
    // go last, when no read can still need them.
    void TearDown() override {
        engine::AsyncReadManager::Resume();
        engine::AsyncReadManager::WaitIdle();
        engine::JobSystem::CompleteAll();
        std::filesystem::remove_all(dir_);
    }
    std::string File(const std::string& name, const std::string& content) {
        auto p = dir_ / name;
        std::ofstream(p, std::ios::binary) << content;
        return p.string();
    }
    // Drives the manager until every request has completed.
    static void Drain(AsyncLoadManager& m, const std::vector<std::shared_ptr<CountingLoader>>& rs) {
        // Each request must be one that reaches OnFinish: an empty file or a missing path never
        // raises finishCalls, and this loop would not end. Reads must not be suspended either.
        for (;;) {
            m.Update();
            bool done = true;
            for (auto& r : rs) done = done && r->status() == LoadingStatus::LS_Completed && r->finishCalls > 0;
            if (done) return;
            engine::AsyncReadManager::WaitIdle();
        }
    }
    std::filesystem::path dir_;
};

// Ten requests against four slots show the stack order, the growth of the waiting array and the
// limit on parallel reads.
TEST_F(AsyncLoadManagerThreaded, TenQueuedReadsRunAtMostFourAtATimeNewestFirst) {
    engine::NativeMemoryCheck check;
    {
        AsyncLoadManager m;
        std::vector<std::shared_ptr<CountingLoader>> rs;
        for (int i = 0; i < 10; ++i) {
            auto r = std::make_shared<CountingLoader>();
            std::string content = "file" + std::to_string(i) + std::string(static_cast<size_t>(100 + i), 'a' + i);
            r->Init(File("f" + std::to_string(i), content));
            rs.push_back(r);
            m.RequestLoad(r);
            // The first eight requests fit the initial array; the ninth, i = 8, grows it to 16.
            EXPECT_EQ(m.RequestArrayLength(), i < 8 ? 8 : 16) << i;
        }
        // Suspended before the first Update so that the four started reads cannot finish before
        // they are examined.
        engine::AsyncReadManager::Suspend();
        m.Update();
        // Slot 0 takes request 9, the newest, and slot 3 takes request 6. Requests 0 to 5 stay on
        // the stack, which makes six waiting.
        for (int op = 0; op < 4; ++op) EXPECT_EQ(m.Operation(op).requset(), rs[static_cast<size_t>(9 - op)]) << op;
        for (int i = 6; i < 10; ++i) EXPECT_EQ(rs[static_cast<size_t>(i)]->status(), LoadingStatus::LS_WaitingForAssetLoad);
        for (int i = 0; i < 6; ++i) EXPECT_EQ(rs[static_cast<size_t>(i)]->status(), LoadingStatus::LS_NotStarted);
        EXPECT_EQ(engine::AsyncReadManager::InFlight(), 4);
        EXPECT_EQ(m.WaitingCount(), 6);
        engine::AsyncReadManager::Resume();
        Drain(m, rs);
        EXPECT_LE(engine::AsyncReadManager::MaxInFlight(), 4);
        EXPECT_EQ(engine::AsyncReadManager::StartedReads(), 10);
        for (int i = 0; i < 10; ++i) {
            auto& r = *rs[static_cast<size_t>(i)];
            EXPECT_TRUE(r.isVaild());
            EXPECT_EQ(r.errorCode(), 0);
            EXPECT_EQ(r.finishCalls, 1);
            // The loaded block holds the file's bytes (read through the ByteData header view).
            EXPECT_EQ(std::memcmp(r.Ptr() - 32, ("file" + std::to_string(i)).data(), 5), 0);
        }
        // One more call still runs after the last completion, the next returns at once.
        EXPECT_GT(m.LoadedCount(), 0);
        // This pass finds no request and no busy slot, so the count falls to 0.
        m.Update();
        EXPECT_EQ(m.LoadedCount(), 0);
        m.Update();
        EXPECT_EQ(m.LoadedCount(), 0);
    }
    EXPECT_TRUE(check.Clean());
}

TEST_F(AsyncLoadManagerThreaded, ErrorCodesForEmptyFailedTruncatedAndUnstartableReads) {
    engine::NativeMemoryCheck check;
    std::string shortFile = File("short.bin", "abc");
    std::string empty = File("empty.bin", "");
    {
        AsyncLoadManager m;
        // An empty file is settled inside RequestLoad: it is completed with 101, never queued, and
        // gets no completion call.
        auto emptyReq = std::make_shared<CountingLoader>();
        emptyReq->Init(empty);
        m.RequestLoad(emptyReq);
        EXPECT_EQ(emptyReq->status(), LoadingStatus::LS_Completed);
        EXPECT_EQ(emptyReq->errorCode(), 101);
        EXPECT_EQ(emptyReq->finishCalls, 0);
        EXPECT_EQ(m.WaitingCount(), 0);

        auto noPath = std::make_shared<CountingLoader>();
        noPath->Init("", 10);
        m.RequestLoad(noPath);
        EXPECT_EQ(m.WaitingCount(), 0);
        EXPECT_EQ(noPath->status(), LoadingStatus::LS_NotStarted);

        auto missing = std::make_shared<CountingLoader>();
        // The size is passed in, so the request is not taken for an empty file and the failure
        // comes from the read itself.
        missing->Init((dir_ / "nope.bin").string(), 16);
        auto truncated = std::make_shared<CountingLoader>();
        // Asks for 10 bytes of a 3-byte file. The short read counts as failed and gives 104, just
        // like the missing file.
        truncated->Init(shortFile, 10);
        auto unstartable = std::make_shared<CountingLoader>();
        // A negative size passes the manager's test for 0 and fails only when the operation tries
        // to start, hence 102.
        unstartable->Init(shortFile, -5);
        std::vector<std::shared_ptr<CountingLoader>> rs{missing, truncated, unstartable};
        for (auto& r : rs) m.RequestLoad(r);
        Drain(m, rs);
        EXPECT_EQ(missing->errorCode(), 104);
        EXPECT_EQ(truncated->errorCode(), 104);
        EXPECT_EQ(unstartable->errorCode(), 102);
        for (auto& r : rs) {
            EXPECT_EQ(r->status(), LoadingStatus::LS_Completed);
            EXPECT_EQ(r->finishCalls, 1);
            EXPECT_FALSE(r->isVaild());
            EXPECT_EQ(r->Ptr(), nullptr);
            EXPECT_EQ(r->TypeIndex(), -1);
        }
    }
    EXPECT_TRUE(check.Clean());  // buffers of failed reads were freed

    // Codes without a text, here 0 and 105, must give null rather than an empty string.
    struct Text {
        int code;
        const char* text;
    } texts[] = {{101, "Failed to load Asset：File size == 0"},
                 {102, "AsyncRead Exception"},
                 {103, "Failed to load Asset：mReadHandle isn't valid"},
                 {104, "Failed to load Asset"},
                 {0, nullptr},
                 {105, nullptr}};
    for (auto& t : texts) {
        const char* got = AsyncLoadOperation::ErrorCodeToDes(t.code);
        if (t.text == nullptr)
            EXPECT_EQ(got, nullptr) << t.code;
        else
            EXPECT_STREQ(got, t.text);
    }
}

// Drives an operation without a manager to show who owns the buffer before and after GetResult.
TEST_F(AsyncLoadManagerThreaded, OperationHandsItsBufferOverOnce) {
    engine::NativeMemoryCheck check;
    auto r = std::make_shared<ByteLoader>();
    r->Init(File("g.bin", "0123456789"));
    AsyncLoadOperation op;
    op.ResetInit(r);
    EXPECT_EQ(r->status(), LoadingStatus::LS_NotStarted);
    while (!op.Update()) engine::AsyncReadManager::WaitIdle();
    uint8_t* first = nullptr;
    // Starts as a non-null value, so the null seen below proves that GetResult wrote to it.
    uint8_t* second = reinterpret_cast<uint8_t*>(1);
    EXPECT_TRUE(op.GetResult(first));
    EXPECT_NE(first, nullptr);
    // A second call still reports success, because the read did succeed, but the buffer has
    // already been handed out.
    EXPECT_TRUE(op.GetResult(second));
    EXPECT_EQ(second, nullptr);
    op.Dispose();
    EXPECT_TRUE(engine::NativeMemory::IsLive(first));  // taken over: not freed with the operation
    // Whoever takes the buffer must free it with the operation's allocator.
    engine::NativeMemory::Free(first, op.allocator());
    EXPECT_FALSE(op.IsVaild());
    EXPECT_TRUE(check.Clean());
}

TEST_F(AsyncLoadManagerThreaded, ByteLoaderReadsAByteDataFile) {
    engine::NativeMemoryCheck check;
    // Type index 12 and 2000 data bytes. With the 32-byte header the file is 2032 bytes, the size
    // the loader reports before it reads.
    ByteData* d = ByteData::Allocate<uint8_t>(12, 2000, engine::Allocator::Temp);
    std::memset(d->dataBuffer, 0x5A, 2000);
    std::string path = (dir_ / "bd.bin").string();
    {
        engine::ScopedLogCapture quiet;
        ASSERT_EQ(ByteData::Wirte(path, d, 0), nullptr);
    }
    ByteData::Deallocate(d, engine::Allocator::Temp);

    auto loader = std::make_shared<CountingLoader>();
    EXPECT_EQ(loader->TypeIndex(), -1);
    EXPECT_EQ(loader->Length(), -1);
    EXPECT_EQ(loader->Ptr(), nullptr);
    loader->Init(path);
    EXPECT_EQ(loader->size(), 2032);
    AsyncLoadManager m;
    m.RequestLoad(loader);
    Drain(m, {loader});
    ASSERT_TRUE(loader->isVaild());
    EXPECT_EQ(loader->TypeIndex(), 12);
    EXPECT_EQ(loader->Length(), 2000);
    EXPECT_EQ(loader->Ptr()[1999], 0x5A);
    loader->Dispose();
    // Dispose drops the data but not the validity flag, so a non-null Ptr is the sign that data is
    // present.
    EXPECT_EQ(loader->Ptr(), nullptr);
    EXPECT_TRUE(loader->isVaild());  // keeps its value
    EXPECT_TRUE(check.Clean());
}

// The buffer of a running read has to outlive the manager, since the engine may still write into
// it.
TEST_F(AsyncLoadManagerThreaded, DisposingWithAReadInFlightFreesItsBufferAfterTheRead) {
    engine::NativeMemoryCheck check;
    auto r = std::make_shared<CountingLoader>();
    r->Init(File("h.bin", std::string(4096, 'q')));
    auto waiting = std::make_shared<CountingLoader>();
    waiting->Init(File("i.bin", "x"));
    const uint8_t* buffer = nullptr;
    {
        AsyncLoadManager m;
        m.RequestLoad(waiting);
        // Requested last and so served first: operation 0, whose buffer is watched below, belongs
        // to this request.
        m.RequestLoad(r);
        engine::AsyncReadManager::Suspend();
        m.Update();  // both start; the read stays in flight
        buffer = m.Operation(0).fileContent();
        ASSERT_NE(buffer, nullptr);
        m.Dispose();
        EXPECT_TRUE(engine::NativeMemory::IsLive(buffer));
    }
    // Ending the read triggers the deferred free. After the waits the buffer must be gone.
    engine::AsyncReadManager::Resume();
    engine::AsyncReadManager::WaitIdle();
    engine::JobSystem::CompleteAll();
    EXPECT_FALSE(engine::NativeMemory::IsLive(buffer));
    // The operation dropped its request on disposal, so a read that ends later does not reach the
    // loader.
    EXPECT_EQ(r->finishCalls, 0);
    EXPECT_TRUE(check.Clean());
}

}  // namespace async_load_manager_test
}  // namespace
}  // namespace NativeUtility
