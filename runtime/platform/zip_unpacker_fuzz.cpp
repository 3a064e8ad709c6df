// Archive bytes from outside (packaged or downloaded content) must never
// crash the unpacker or place a file outside its destination.
// Seeds reach: ArchiveAccepted
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "runtime/platform/zip_unpacker.h"

namespace fs = std::filesystem;

namespace {
volatile size_t g_accepted;

// Reached only when an archive unpacked whole (the seeds' reach check).
[[gnu::noinline]] void ArchiveAccepted(int entries) { g_accepted = static_cast<size_t>(entries); }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const fs::path root = fs::temp_directory_path() / ("tessily_zip_fuzz_" + std::to_string(getpid()));
    const fs::path zip = root / "in.zip";
    const fs::path out = root / "box" / "out";
    fs::remove_all(root);
    fs::create_directories(out);
    {
        std::ofstream f(zip, std::ios::binary);
        f.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    Core::ZipUnpacker job(zip.string(), out.string());
    for (int step = 0; step < 64 && !job.IsCompleted(); ++step) job.process();
    if (job.IsCompleted() && !job.exceptionInfo() && job.complete() > 0) ArchiveAccepted(job.complete());
    // Nothing may appear beside the destination.
    for (const auto& e : fs::directory_iterator(root / "box"))
        if (e.path() != out) std::abort();
    fs::remove_all(root);
    return 0;
}
