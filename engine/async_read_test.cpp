/*
 * Drives the read service and job system through real files in a scratch folder and checks status,
 * byte counts, buffer contents and thread counts. The service is static and shared by the tests of
 * one process, so counters that outlive a test are compared with a value taken beforehand. Where
 * the outcome depends on timing, a test suspends the readers, queues its reads and continuations,
 * then resumes. Waiting on a read's job handle comes before looking at its status or buffer, and
 * the status is taken before Dispose. One test runs in a child process because it needs a count of
 * readers that starts at zero.
 */
#include "engine/async_read.h"

#include <gtest/gtest.h>

#include "engine/testing/scratch_dir.h"

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "engine/log_console.h"

namespace engine {
namespace {
namespace async_read_test {

class AsyncReadThreaded : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = engine::testing::ScratchDir("tessily_async_read_");
        std::filesystem::create_directories(dir_);
    }
    // Resume comes first because WaitIdle must not be called while suspended, and a test that
    // stops at a failed ASSERT may leave the service so. Reads drain before jobs, since a job may
    // depend on a read, and the folder goes last, when nothing can still be reading from it.
    void TearDown() override {
        AsyncReadManager::Resume();
        AsyncReadManager::WaitIdle();
        JobSystem::CompleteAll();
        std::filesystem::remove_all(dir_);
    }
    std::string Write(const std::string& name, const std::string& bytes) {
        auto p = dir_ / name;
        // The stream is a temporary, closed at the end of this statement, so the bytes are in the
        // file before the path is returned.
        std::ofstream(p, std::ios::binary) << bytes;
        return p.string();
    }
    // The size of `buf` sets the length of the read. The command is gone when this returns, but
    // the buffer belongs to the caller and must be neither resized nor destroyed until the read
    // has ended.
    static ReadHandle ReadInto(const std::string& path, std::vector<char>& buf, int64_t offset = 0) {
        ReadCommand c{buf.data(), offset, static_cast<int64_t>(buf.size())};
        return AsyncReadManager::Read(path, &c, 1);
    }
    std::filesystem::path dir_;
};

TEST_F(AsyncReadThreaded, OutcomesOfCompleteMissingAndShortFiles) {
    std::string path = Write("a.bin", "0123456789");
    // The second case ends exactly at the end of the file (6 + 4 = 10) and so is Complete. The
    // third asks for 12 of 10 bytes: it ends Truncated, yet still reports the 10 it got.
    struct Case {
        std::string path;
        int64_t size, offset;
        ReadStatus status;
        int64_t bytes;
    } cases[] = {
        {path, 10, 0, ReadStatus::Complete, 10},
        {path, 4, 6, ReadStatus::Complete, 4},
        {path, 12, 0, ReadStatus::Truncated, 10},
        {(dir_ / "missing.bin").string(), 4, 0, ReadStatus::Failed, 0},
    };
    for (const Case& c : cases) {
        std::vector<char> buf(static_cast<size_t>(c.size), 'x');
        ReadHandle h = ReadInto(c.path, buf, c.offset);
        ASSERT_TRUE(h.IsValid());
        h.GetJobHandle().Complete();
        EXPECT_EQ(h.Status(), c.status) << c.path << " " << c.size;
        EXPECT_EQ(h.GetBytesRead(), c.bytes);
        if (c.status == ReadStatus::Complete) {
            EXPECT_EQ(std::string(buf.begin(), buf.end()), std::string("0123456789").substr(c.offset, c.size));
        }
        EXPECT_TRUE(h.Dispose());
        EXPECT_FALSE(h.IsValid());
        // A released handle gives the same Failed as a read that failed, so a status is only
        // meaningful before Dispose.
        EXPECT_EQ(h.Status(), ReadStatus::Failed);
    }
}

TEST_F(AsyncReadThreaded, UnusableCommandsGiveAnInvalidHandle) {
    char b[4];
    ReadCommand neg{b, -1, 4};
    ReadCommand nullBuf{nullptr, 0, 4};
    // No file "x" is written, but that is not what makes the handle invalid: a missing file gives
    // a valid handle that ends Failed. The commands alone decide here.
    EXPECT_FALSE(AsyncReadManager::Read("x", &neg, 1).IsValid());
    EXPECT_FALSE(AsyncReadManager::Read("x", &nullBuf, 1).IsValid());
    EXPECT_FALSE(AsyncReadManager::Read("x", nullptr, 1).IsValid());
    EXPECT_FALSE(ReadHandle().IsValid());
}

TEST_F(AsyncReadThreaded, SuspendedReadStaysInProgressAndCannotBeReleased) {
    ScopedLogCapture cap;
    std::string path = Write("b.bin", "abcd");
    AsyncReadManager::Suspend();
    std::vector<char> buf(4), buf2(4);
    ReadHandle h = ReadInto(path, buf);
    ReadHandle canceled = ReadInto(path, buf2);
    canceled.Cancel();
    EXPECT_EQ(h.Status(), ReadStatus::InProgress);
    // The canceled read still counts: it leaves the total when it is finished, not when Cancel is
    // called.
    EXPECT_EQ(AsyncReadManager::InFlight(), 2);
    EXPECT_FALSE(h.Dispose());
    EXPECT_TRUE(h.IsValid());
    EXPECT_TRUE(cap.Contains("read in progress"));

    std::atomic<bool> ran{false};
    // Records the status seen from inside the job, so `ran` is true only if the read had ended
    // before the job began. The lambda refers to locals, hence the job.Complete() below before
    // they go out of scope.
    JobHandle job = JobSystem::Schedule([&] { ran = (h.Status() == ReadStatus::Complete); }, h.GetJobHandle());
    EXPECT_FALSE(job.IsCompleted());
    AsyncReadManager::Resume();
    job.Complete();
    EXPECT_TRUE(ran.load());
    // A canceled read completes its dependency too, so waiting on it returns.
    canceled.GetJobHandle().Complete();
    EXPECT_EQ(canceled.Status(), ReadStatus::Canceled);
    EXPECT_EQ(std::string(buf.begin(), buf.end()), "abcd");
    EXPECT_TRUE(h.Dispose());
}

// Reads one after another (each queued as soon as the one before is seen
// complete) keep to the readers already started; reads queued
// at once start more, up to four, and each read completes.
TEST_F(AsyncReadThreaded, ReadersStartAsReadsFindNoneIdle) {
    std::string path = Write("c.bin", "wxyz");
    std::vector<char> buf(4);
    ReadInto(path, buf).GetJobHandle().Complete();
    AsyncReadManager::WaitIdle();
    // Earlier tests in the same process may have started readers already, so the baseline is at
    // least 1 rather than exactly 1.
    const int32_t before = AsyncReadManager::ReadThreads();
    ASSERT_GE(before, 1);
    for (int i = 0; i < 20; ++i) {
        ReadHandle h = ReadInto(path, buf);
        h.GetJobHandle().Complete();
        EXPECT_EQ(h.Status(), ReadStatus::Complete);
        EXPECT_TRUE(h.Dispose());
    }
    EXPECT_EQ(AsyncReadManager::ReadThreads(), before);

    AsyncReadManager::Suspend();
    // All six buffers exist before the first read is queued; growing the vector later could move
    // them.
    std::vector<std::vector<char>> bufs(6, std::vector<char>(4));
    std::vector<ReadHandle> handles;
    for (auto& b : bufs) handles.push_back(ReadInto(path, b));
    EXPECT_EQ(AsyncReadManager::ReadThreads(), 4);
    AsyncReadManager::Resume();
    for (size_t i = 0; i < handles.size(); ++i) {
        handles[i].GetJobHandle().Complete();
        EXPECT_EQ(handles[i].Status(), ReadStatus::Complete);
        EXPECT_EQ(std::string(bufs[i].begin(), bufs[i].end()), "wxyz");
        EXPECT_TRUE(handles[i].Dispose());
    }
}

// Each read queued by the one before as it completes, on the reader that
// ends it: that reader counts itself idle before its read is seen done, so
// the next read finds it and no other reader starts. In a process of its
// own, where no reads queued side by side started more readers.
TEST_F(AsyncReadThreaded, ReadsChainedFromEachCompletionKeepToTheOneReader) {
    const std::string path = Write("d.bin", "wxyz");
    // The threadsafe style runs the test binary afresh for the child instead of only forking, so
    // no reader threads or counts carry over from this process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            struct Chain {
                std::string path;
                std::vector<char> buf = std::vector<char>(4);
                std::mutex m;
                std::condition_variable cv;
                int left = 20;
                int complete = 0;
                std::set<std::thread::id> threads;
                void Next() {
                    ReadHandle h = ReadInto(path, buf);
                    // The lambda holds a copy of the handle, which keeps the status readable after
                    // Next has returned.
                    h.GetJobHandle().OnCompleted([this, h] {
                        {
                            std::lock_guard<std::mutex> lock(m);
                            threads.insert(std::this_thread::get_id());
                            complete += h.Status() == ReadStatus::Complete ? 1 : 0;
                            if (--left == 0) {
                                cv.notify_all();
                                return;
                            }
                        }
                        // Called after the lock is released: if the new read has already finished,
                        // its continuation runs at once on this thread and would lock `m` a second
                        // time.
                        Next();
                    });
                }
            } chain;
            chain.path = path;
            // The first read waits until its continuation is in place, so every link runs on a reader.
            AsyncReadManager::Suspend();
            chain.Next();
            AsyncReadManager::Resume();
            std::unique_lock<std::mutex> lock(chain.m);
            chain.cv.wait(lock, [&] { return chain.left == 0; });
            std::fprintf(stderr, "complete %d, reader threads %zu, readers started %d\n", chain.complete,
                         chain.threads.size(), AsyncReadManager::ReadThreads());
            // The child made a folder of its own in SetUp, and exits before TearDown.
            std::filesystem::remove_all(dir_);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "complete 20, reader threads 1, readers started 1");
}

// A continuation that throws on the reader is logged and the reader reads
// on; one on finished work runs at once on the caller.
TEST_F(AsyncReadThreaded, AThrowingContinuationIsLoggedAndOneOnFinishedWorkRunsAtOnce) {
    ScopedLogCapture cap;
    const std::string path = Write("e.bin", "abcd");
    std::vector<char> buf(4);
    // With the reader held back, the continuation is in place before the read ends, so the throw
    // happens on the reader and not here.
    AsyncReadManager::Suspend();
    ReadHandle h = ReadInto(path, buf);
    h.GetJobHandle().OnCompleted([] { throw std::runtime_error("bang"); });
    AsyncReadManager::Resume();
    AsyncReadManager::WaitIdle();
    EXPECT_TRUE(cap.Contains("bang"));
    ReadHandle after = ReadInto(path, buf);
    after.GetJobHandle().Complete();
    EXPECT_EQ(after.Status(), ReadStatus::Complete);

    const std::thread::id caller = std::this_thread::get_id();
    int ran = 0;
    // A run on the caller adds 1 and one elsewhere adds 100, so 2 means both ran here; a skipped
    // one would leave 1, a stray one 101.
    for (const JobHandle& done : {JobHandle(), after.GetJobHandle()})
        done.OnCompleted([&] { ran += std::this_thread::get_id() == caller ? 1 : 100; });
    EXPECT_EQ(ran, 2);
}

TEST_F(AsyncReadThreaded, JobsRunAndThrowingJobsAreLogged) {
    ScopedLogCapture cap;
    std::atomic<int> count{0};
    for (int i = 0; i < 20; ++i) JobSystem::Schedule([&] { count++; });
    JobSystem::Schedule([] { throw std::runtime_error("boom"); });
    JobSystem::CompleteAll();
    EXPECT_EQ(count.load(), 20);
    EXPECT_EQ(JobSystem::PendingJobs(), 0);
    EXPECT_TRUE(cap.Contains("boom"));
    EXPECT_TRUE(JobHandle().IsCompleted());
}

TEST_F(AsyncReadThreaded, ParallelForRunsEveryIndexOnceInBatchesAndReturnsWhenAllRan) {
    ScopedLogCapture cap;
    // The counts sit around the batch size of 16: 0 gives no batch, 1 and 16 give one, 17 gives
    // two (32 / 16), and 1000 gives 63 with a short last batch.
    for (int count : {0, 1, 16, 17, 1000, 100000}) {
        std::vector<std::atomic<int>> hits(static_cast<size_t>(count));
        const int64_t before = JobSystem::BatchesRun();
        JobSystem::ParallelFor(count, 16, [&](int i) { hits[static_cast<size_t>(i)]++; });
        // ASSERT stops at the first wrong index rather than reporting up to 100000 of them.
        for (int i = 0; i < count; ++i) ASSERT_EQ(hits[static_cast<size_t>(i)].load(), 1) << count << " " << i;
        EXPECT_EQ(JobSystem::BatchesRun() - before, (count + 15) / 16) << count;
    }
    // A throwing batch is logged; the other batches still run.
    std::atomic<int> ran{0};
    // Four batches of 16. The second covers 16..31 and counts 16..19 before index 20 throws, so
    // the total is 16 + 4 + 16 + 16 = 52.
    JobSystem::ParallelFor(64, 16, [&](int i) {
        if (i == 20) throw std::runtime_error("bad batch");
        ran++;
    });
    EXPECT_TRUE(cap.Contains("bad batch"));
    EXPECT_EQ(ran.load(), 64 - 12);  // 20..31 of the second batch were skipped
}

}  // namespace async_read_test
}  // namespace
}  // namespace engine
