// Content downloads: a 64 MiB loopback file through HttpDownloader against a
// bare libcurl transfer of the same file to disk (both made durable), and
// the MD5 of a finished download against OpenSSL's MD5 of the same bytes in
// memory.
#include <benchmark/benchmark.h>
#include <curl/curl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/http_server.h"
#include "engine/web_request.h"
#include "startup/update/http_downloader.h"
#include "startup/update/md5_file.h"

namespace {

// 64 << 20 is 67,108,864 bytes. The throughput figures multiply iterations by this, so the served
// body, the file and the reported bytes have to stay the same size.
constexpr size_t kSize = 64u << 20;

// Built once, on the first call, and shared by the server and both MD5 runs. Callers reach it
// before their timed loop, so filling the string does not count.
const std::string& Body() {
    static const std::string body = [] {
        std::string b(kSize, '\0');
        // The product is 64 bits wide and the cast keeps bits 24 to 31. For i = 1 it is
        // 0x9E3779B1, giving 0x9E; for i = 2 it is 0x13C6EF362, giving 0x3C.
        for (size_t i = 0; i < b.size(); ++i) b[i] = static_cast<char>((i * 2654435761u) >> 24);
        return b;
    }();
    return body;
}

// The second static exists for its initializer: it registers the path once, after the server is
// constructed, however often this is called.
engine::HttpServer& Server() {
    static engine::HttpServer server;
    static bool served = [] {
        server.Serve("/big", {200, Body()});
        return true;
    }();
    (void)served;
    return server;
}

// The process id keeps two runs at the same time from writing one file. Callers remove the file
// themselves.
std::string Target(const char* name) {
    return (std::filesystem::temp_directory_path() / (std::string("tessily_bench_") + std::to_string(::getpid()) + "_" + name)).string();
}

// libcurl expects the number of bytes taken and aborts the transfer on any other count. fwrite
// returns whole items, hence the multiplication by size.
size_t ToFile(char* data, size_t size, size_t count, void* file) {
    return std::fwrite(data, size, count, static_cast<std::FILE*>(file)) * size;
}

void BM_BareCurlToDisk(benchmark::State& state) {
    const std::string url = Server().base() + "big";
    const std::string path = Target("bare");
    for (auto _ : state) {
        std::FILE* file = std::fopen(path.c_str(), "wb");
        CURL* curl = curl_easy_init();
        curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
        curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &ToFile);
        curl_easy_setopt(curl, CURLOPT_WRITEDATA, file);
        curl_easy_perform(curl);
        curl_easy_cleanup(curl);
        // Empties the stdio buffer into the kernel first; fsync alone would not cover bytes still
        // held in the process.
        std::fflush(file);
        ::fsync(fileno(file));
        std::fclose(file);
    }
    std::filesystem::remove(path);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kSize));
}
// Wall time, because much of a transfer is spent waiting on the socket and the disk, which CPU
// time would not show.
BENCHMARK(BM_BareCurlToDisk)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_HttpDownloaderToDisk(benchmark::State& state) {
    const std::string url = Server().base() + "big";
    const std::string path = Target("downloader");
    for (auto _ : state) {
        HttpDownloader d(url, "big", path, static_cast<int64_t>(kSize));
        int finalState = 0;
        // The callback writes to a local by reference, so the wait below has to stay in the same
        // scope, before finalState and d are destroyed.
        d.StartLoad([&](const std::string&, int s) { finalState = s; });
        engine::WebRequest::WaitForCompletions(60);
        // 3 is the one state accepted as success. The initial 0, left when no callback came, is
        // reported as an error too.
        if (finalState != 3) state.SkipWithError("the download failed");
    }
    std::filesystem::remove(path);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kSize));
}
BENCHMARK(BM_HttpDownloaderToDisk)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Md5InMemory(benchmark::State& state) {
    const std::string& body = Body();
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    for (auto _ : state) {
        EVP_Digest(body.data(), body.size(), digest, &n, EVP_md5(), nullptr);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kSize));
}
BENCHMARK(BM_Md5InMemory)->Unit(benchmark::kMillisecond);

void BM_Md5OfFinishedDownload(benchmark::State& state) {
    const std::string path = Target("md5");
    // The temporary stream is destroyed at the end of this statement, so the file is flushed and
    // closed before the loop reads it.
    std::ofstream(path, std::ios::binary) << Body();
    for (auto _ : state) benchmark::DoNotOptimize(Md5OfFile(path));
    std::filesystem::remove(path);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(kSize));
}
BENCHMARK(BM_Md5OfFinishedDownload)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
