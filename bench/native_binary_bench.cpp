// A native binary read into its 16-aligned block against read(2) into a
// plain buffer of the same file; the two should stay within about 1.1x.
// BM_ReadOnWorkerFloor is the least a read off the main thread does: the
// same read(2) into a fresh aligned block on a waiting worker thread, handed
// over and waited for through a condition variable.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <new>
#include <thread>
#include <fstream>
#include <string>
#include <vector>

#include "content/formats/native_binary_provider.h"
#include "engine/async_read.h"

namespace {

using namespace AssetBundleMgr;

// Times three ways of getting the same 4 MiB file (4 << 20 = 4,194,304 bytes) into memory. The
// provider path fills in a request, waits for the asynchronous reads and calls Update until
// nothing is loading; the plain path loops over read on the calling thread; the floor passes a
// block to a worker and back under one mutex. They share the temporary file behind Folder(), and
// each counts kSize bytes per iteration, so their bytes per second compare directly.
constexpr int64_t kSize = 4 << 20;

// The file of this run, removed at exit.
struct BenchFolder {
    // The process id in the name keeps two runs at the same time from using, and at exit deleting,
    // one folder.
    std::filesystem::path dir = std::filesystem::temp_directory_path() / ("native_binary_bench_" + std::to_string(::getpid()));
    BenchFolder() {
        std::filesystem::create_directories(dir / "android/default");
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before a reader can open the file.
        std::ofstream(dir / "android/default/tables.bin", std::ios::binary) << std::string(kSize, 'x');
    }
    ~BenchFolder() {
        // With an error_code, remove_all reports a failure instead of throwing; an exception
        // leaving a destructor would end the process.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

const std::filesystem::path& Folder() {
    // Built on the first call and destroyed with the other statics at normal exit, so the
    // benchmarks share one file.
    static const BenchFolder folder;
    return folder.dir;
}

void BM_NativeBinaryAlignedBlock(benchmark::State& state) {
    NativeBinaryProvider provider;
    auto location = std::make_shared<engine::ResourceLocation>();
    location->InternalId = "tables.bin";
    for (auto _ : state) {
        auto r = std::make_shared<NativeBinaryRequest>();
        r->internalId = "tables.bin";
        r->location.originPath = Folder().string();
        r->location.localPath = "android/default/tables.bin";
        r->options = NativeBinaryOptions{kSize, false, "", ""};
        bool ok = false;
        // The callback writes to a local of this iteration, so the iteration must not end while
        // its load is still pending; the loop below sees to that.
        r->complete = [&](bool success, const std::string&) { ok = success; };
        auto asset = provider.Provide(r);
        while (provider.LoadingCount() > 0) {
            engine::AsyncReadManager::WaitIdle();
            provider.Update();
        }
        if (!ok) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(asset->GetNativeBinary().m_Buffer);
        provider.Release(location, asset);
    }
    state.SetBytesProcessed(state.iterations() * kSize);
}
BENCHMARK(BM_NativeBinaryAlignedBlock)->UseRealTime();

void BM_ReadIntoPlainBuffer(benchmark::State& state) {
    const std::string path = (Folder() / "android/default/tables.bin").string();
    for (auto _ : state) {
        // The vector zero-fills all 4 MiB before read overwrites it, and that fill is part of the
        // measured time.
        std::vector<char> buffer(static_cast<size_t>(kSize));
        int fd = ::open(path.c_str(), O_RDONLY);
        int64_t done = 0;
        while (done < kSize) {
            // read may deliver fewer bytes than asked for, so each call continues at done; 0 (end
            // of file) or -1 (error) ends the loop.
            ssize_t n = ::read(fd, buffer.data() + done, static_cast<size_t>(kSize - done));
            if (n <= 0) break;
            done += n;
        }
        ::close(fd);
        benchmark::DoNotOptimize(buffer.data());
    }
    state.SetBytesProcessed(state.iterations() * kSize);
}
BENCHMARK(BM_ReadIntoPlainBuffer)->UseRealTime();

void BM_ReadOnWorkerFloor(benchmark::State& state) {
    const std::string path = (Folder() / "android/default/tables.bin").string();
    std::mutex m;
    std::condition_variable cv;
    // The flags and got are guarded by m. block is set before the lock is taken to raise asked, so
    // the worker sees the new pointer once it sees the flag.
    bool asked = false, done = false, quit = false;
    char* block = nullptr;
    int64_t got = 0;
    std::thread worker([&] {
        std::unique_lock<std::mutex> lock(m);
        while (true) {
            // The predicate copes with spurious wakeups and with a request raised before the
            // worker started waiting.
            cv.wait(lock, [&] { return asked || quit; });
            if (quit) return;
            // Lowered while the lock is still held, so one request is served once.
            asked = false;
            lock.unlock();
            int64_t n = 0;
            int fd = ::open(path.c_str(), O_RDONLY);
            while (fd >= 0 && n < kSize) {
                ssize_t r = ::read(fd, block + n, static_cast<size_t>(kSize - n));
                if (r <= 0) break;
                n += r;
            }
            if (fd >= 0) ::close(fd);
            lock.lock();
            got = n;
            done = true;
            cv.notify_all();
        }
    });
    for (auto _ : state) {
        block = static_cast<char*>(::operator new(static_cast<size_t>(kSize), std::align_val_t{16}));
        {
            std::unique_lock<std::mutex> lock(m);
            asked = true;
            // Must be cleared under the same lock that raises asked: a done left from the previous
            // iteration would end the wait at once, and the block would be freed while the worker
            // reads into it.
            done = false;
            cv.notify_all();
            cv.wait(lock, [&] { return done; });
        }
        if (got != kSize) state.SkipWithError("read failed");
        benchmark::DoNotOptimize(block);
        ::operator delete(block, std::align_val_t{16});
    }
    {
        // Setting quit under the lock keeps the worker from missing it between testing the
        // predicate and going to sleep.
        std::lock_guard<std::mutex> lock(m);
        quit = true;
    }
    cv.notify_all();
    // The worker uses locals of this function by reference, so it has to finish before they go out
    // of scope.
    worker.join();
    state.SetBytesProcessed(state.iterations() * kSize);
}
BENCHMARK(BM_ReadOnWorkerFloor)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
