/*
 * Packs a folder into a zip on the caller's thread and unpacks archives on pool threads. ZipFolder
 * builds the archive in memory and writes the output file as its last step. UnZipFile counts its
 * job before posting it, and WaitIdle blocks until that count is back to zero. The progress values
 * are shared by all runs and reset at each start, so runs that overlap overwrite each other's
 * figures.
 */
#include "content/streams/util_zip.h"

#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "content/streams/zip_extract.h"
#include "engine/atomic_file_writer.h"
#include "engine/memory_zip.h"
#include "engine/log_console.h"
#include "runtime/core/thread_pool.h"

namespace fs = std::filesystem;

namespace AssetBundleMgr {

namespace {

// The mutex guards running and lastOk. lastOk belongs to the job that ended last, and it starts
// true, so WaitIdle gives true when no job was ever posted.
struct Background {
    std::mutex mutex;
    std::condition_variable idle;
    int running = 0;
    bool lastOk = true;
};
Background& Jobs() {
    static Background b;
    return b;
}

void Finished(int finished, long long total) {
    // Whole percents: 1 of 3 gives 33 and 3 of 3 gives 100. A total of zero gives 0 instead of a
    // division by zero.
    UtilZip::progressOverall = total > 0 ? static_cast<float>(finished * 100LL / total) : 0.0f;
}

std::string FolderOf(const std::string& path) {
    // Looks for '/' alone, so the path must have been through PosixPath. "out/src.zip" gives "out"
    // and a bare "src.zip" gives an empty string.
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}
}  // namespace

std::string UtilZip::PosixPath(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

int UtilZip::FileCount(const std::string& folder) {
    int n = 0;
    std::error_code ec;
    // An error ends the walk without throwing, and the count so far is returned; a missing folder
    // gives 0.
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_regular_file(ec)) ++n;
    return n;
}

bool UtilZip::ZipFolder(const std::string& folderIn, const std::string& outputIn) {
    const std::string folder = PosixPath(folderIn), output = PosixPath(outputIn);
    std::error_code ec;
    if (!FolderOf(output).empty()) fs::create_directories(FolderOf(output), ec);
    progress = 0;
    progressOverall = 0;
    const int count = FileCount(folder);
    if (!fs::is_directory(folder, ec)) {
        engine::LogConsole::Write(engine::LogType::Error, "UtilZip.ZipFolder: no folder " + folder);
        return false;
    }
    // The whole archive is held in memory until it is complete, so a file that fails halfway
    // leaves the old output as it was.
    engine::MemoryZip memory;
    zipFile zf = static_cast<zipFile>(engine::OpenMemoryZip(memory));
    bool ok = zf != nullptr;
    int finished = 0;
    std::vector<char> buffer(64 * 1024);
    // Sorted, so an archive of the same folder comes out the same.
    std::vector<fs::path> files;
    for (auto it = fs::recursive_directory_iterator(folder, ec); ok && !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_regular_file(ec)) files.push_back(it->path());
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        if (!ok) break;
        // Names are relative to the folder: "src/deep/c.txt" zipped from "src" is stored as
        // "deep/c.txt". Folders get no entries of their own, so an empty one is not in the
        // archive.
        std::string name = PosixPath(fs::relative(file, folder, ec).generic_string());
        std::ifstream in(file, std::ios::binary);
        // Left zeroed, so the files' own times do not enter the archive.
        zip_fileinfo info{};
        if (!in || zipOpenNewFileInZip64(zf, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                         Z_DEFAULT_COMPRESSION, 1) != ZIP_OK) {
            ok = false;
            break;
        }
        const auto size = fs::file_size(file, ec);
        uint64_t done = 0;
        auto last = std::chrono::steady_clock::now();
        while (in) {
            in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
            // The last, short read already puts the stream in a failed state, so the byte count
            // decides whether there is data to write. A file of 100000 bytes comes as 65536 and
            // then 34464.
            auto n = in.gcount();
            if (n <= 0) break;
            // A failure is just noted here, so that the entry and the archive are still closed
            // below; the outer loop stops before the next file.
            if (zipWriteInFileInZip(zf, buffer.data(), static_cast<unsigned>(n)) != ZIP_OK) ok = false;
            done += static_cast<uint64_t>(n);
            auto now = std::chrono::steady_clock::now();
            // The size test also keeps an empty file from dividing by zero.
            if (size > 0 && std::chrono::duration<float>(now - last).count() >= progressUpdateTime.load()) {
                last = now;
                progress = static_cast<float>(done * 100 / size);
            }
        }
        if (zipCloseFileInZip(zf) != ZIP_OK) ok = false;
        progress = 100.0f;
        Finished(++finished, count);
    }
    // Closing writes the zip's central directory and frees the handle, so it is done after a
    // failure too, and before memory.data is used.
    if (zf && zipClose(zf, nullptr) != ZIP_OK) ok = false;
    if (!ok) {
        engine::LogConsole::Write(engine::LogType::Error, "UtilZip.ZipFolder: cannot zip " + folder);
        return false;
    }
    std::string error;
    if (!engine::AtomicFileWriter::WriteFile(
            output, std::string_view(reinterpret_cast<const char*>(memory.data.data()), memory.data.size()), &error)) {
        engine::LogConsole::Write(engine::LogType::Error, "UtilZip.ZipFolder: " + error);
        return false;
    }
    return true;
}

void UtilZip::UnZipFile(const std::string& archiveIn, const std::string& folderIn) {
    const std::string archive = PosixPath(archiveIn), folder = PosixPath(folderIn);
    progress = 0;
    progressOverall = 0;
    {
        // Counted before posting, so a WaitIdle called straight after UnZipFile cannot miss the
        // job.
        std::lock_guard<std::mutex> lock(Jobs().mutex);
        ++Jobs().running;
    }
    // The paths are captured by value because the job may run after UnZipFile has returned.
    Framework::Tasks::ThreadPool::Post([archive, folder] {
        bool ok = false;
        unzFile zip = unzOpen64(archive.c_str());
        const long long total = detail::CountEntries(zip);
        if (zip && total >= 0) {
            int finished = 0;
            detail::ExtractOptions options;
            options.onProgress = [](float p) { progress = p; };
            options.onFileWritten = [&] { Finished(++finished, total); };
            options.onEntryError = [&](const std::string& e) {
                engine::LogConsole::Write(engine::LogType::Error, "UtilZip.UnZipFile " + archive + ": " + e);
            };
            ok = detail::ExtractAll(zip, folder, options);
        } else {
            engine::LogConsole::Write(engine::LogType::Error, "UtilZip.UnZipFile: cannot open " + archive);
        }
        // Closed before the job is counted out, so the archive is no longer open here once
        // WaitIdle returns.
        if (zip) unzClose(zip);
        std::lock_guard<std::mutex> lock(Jobs().mutex);
        Jobs().lastOk = ok;
        if (--Jobs().running == 0) Jobs().idle.notify_all();
    });
}

bool UtilZip::WaitIdle() {
    std::unique_lock<std::mutex> lock(Jobs().mutex);
    Jobs().idle.wait(lock, [] { return Jobs().running == 0; });
    return Jobs().lastOk;
}

}  // namespace AssetBundleMgr
