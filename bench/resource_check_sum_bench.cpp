// The content checksum: 64 bundle files of 1 MiB checked by the 8-task check
// against a plain OpenSSL MD5 loop over the same files, in the same slices,
// on the same pool threads.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "engine/testing/scratch_dir.h"
#include "runtime/core/thread_pool.h"
#include "startup/flow/resource_check_sum.h"
#include "startup/update/md5_file.h"

namespace {

namespace fs = std::filesystem;
// Builds a set of bundle files once, on the first call of Files(), and gives both benchmarks the
// same list of paths and expected checksums. The call stands before each timed loop, so writing
// the files is not measured. Both runs end a round only when the last slice is done, and both
// compare every digest with the expected one, so a wrong result shows as an error and not as a
// good time.
constexpr int kFiles = 64;
constexpr size_t kFileSize = 1u << 20;

const std::vector<ResourceCheckSum::BundleInfo>& Files() {
    static const std::vector<ResourceCheckSum::BundleInfo> infos = [] {
        // Removed when the program ends.
        static const engine::testing::ScratchFolder folder("tessily_bench_checksum_");
        const fs::path dir = folder.path();
        std::string bytes(kFileSize, '\0');
        for (int f = 0; f < kFiles; ++f) {
            // File f holds the same byte sequence as file 0, started f bytes later, so the
            // contents and checksums differ. For i + f = 1 the product is 0x9E3779B1 and the byte
            // kept is 0x9E.
            for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(((i + f) * 2654435761u) >> 24);
            const std::string md5 = Md5OfBytes(bytes);
            // The name is the one place the expected checksum is written down. The temporary
            // stream closes at the end of this statement, so each file is complete before the
            // folder is listed.
            std::ofstream(dir / ("bundle" + std::to_string(f) + "_" + md5 + ".bundle"), std::ios::binary) << bytes;
        }
        return ResourceCheckSum::GetBundleInfosInDirectory(dir.string());
    }();
    return infos;
}

void BM_CheckSumEightTasks(benchmark::State& state) {
    const auto& infos = Files();
    for (auto _ : state) {
        auto check = ResourceCheckSum::CheckMd5NewMul(infos, ResourceCheckSum::kTaskNum);
        check->Wait();
        if (!check->Failed().empty()) state.SkipWithError("a file failed its check");
    }
    state.SetBytesProcessed(state.iterations() * kFiles * static_cast<int64_t>(kFileSize));
}
// The hashing happens on pool threads while this thread waits, so its own CPU time would say
// little; wall time is used for the byte rate too.
BENCHMARK(BM_CheckSumEightTasks)->Unit(benchmark::kMillisecond)->UseRealTime();

std::string PlainMd5(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    EVP_DigestInit_ex(ctx, EVP_md5(), nullptr);
    std::vector<char> buffer(1 << 20);
    // A read of 0 or -1 ends the loop. A file that cannot be opened thus yields the digest of no
    // bytes, which fails the caller's comparison.
    for (ssize_t n; (n = ::read(fd, buffer.data(), buffer.size())) > 0;) EVP_DigestUpdate(ctx, buffer.data(), n);
    unsigned char digest[16];
    unsigned len = 0;
    EVP_DigestFinal_ex(ctx, digest, &len);
    EVP_MD_CTX_free(ctx);
    ::close(fd);
    static const char* hex = "0123456789abcdef";
    std::string out;
    // High half first and in lower case, since the digest is compared as text: byte 0x9E becomes
    // "9e".
    for (unsigned i = 0; i < len; ++i) out.append(1, hex[digest[i] >> 4]).append(1, hex[digest[i] & 15]);
    return out;
}

void BM_PlainMd5LoopSameThreads(benchmark::State& state) {
    const auto& infos = Files();
    const auto slices = ResourceCheckSum::Slices(infos.size(), ResourceCheckSum::kTaskNum);
    for (auto _ : state) {
        std::mutex m;
        std::condition_variable cv;
        // Set to the full count before anything is posted, so an early task cannot bring it to
        // zero while others are still to come.
        size_t left = slices.size();
        bool allGood = true;
        for (auto [begin, end] : slices) {
            Framework::Tasks::ThreadPool::Post([&, begin, end] {
                bool good = true;
                // The &= does not short-circuit: a mismatch still leaves the rest of the slice to
                // be hashed, so the work per round stays the same.
                for (size_t i = begin; i < end; ++i) good &= PlainMd5(infos[i].path) == infos[i].md5;
                std::lock_guard lock(m);
                allGood &= good;
                // Notified under the lock, so the waiter cannot leave the round and destroy cv
                // while this call still uses it.
                if (--left == 0) cv.notify_one();
            });
        }
        std::unique_lock lock(m);
        cv.wait(lock, [&] { return left == 0; });
        if (!allGood) state.SkipWithError("a file failed its check");
    }
    state.SetBytesProcessed(state.iterations() * kFiles * static_cast<int64_t>(kFileSize));
}
BENCHMARK(BM_PlainMd5LoopSameThreads)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
