/*
 * Packs a folder into an archive, or extracts an archive into a folder, chosen in Run by the
 * source's extension. A new archive is built in memory and reaches the disk only once it is
 * finished. Both ways leave through Complete, which stores the error, calls the completion handler
 * and gives the returned result. The async forms run the same code on a worker and capture this,
 * so the object must outlive their tasks. Cancel marks are only counted up, so a cancelled object
 * stays cancelled.
 */
#include "content/runtime/ab_zip.h"

#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <vector>

#include "content/streams/zip_extract.h"
#include "engine/atomic_file_writer.h"
#include "engine/memory_zip.h"
#include "runtime/core/co_scheduler.h"
#include "runtime/logging/debug.h"

namespace fs = std::filesystem;

namespace AssetBundleMgr {
namespace {

std::string Slashes(std::string path) {
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// The fixed branch sets no time of day and so relies on the caller passing a zeroed struct. Months
// count from 0 in both structs, but tm_year counts from 1900 while minizip takes the full year:
// 124 becomes 2024.
void SetDate(zip_fileinfo& info, bool fixedTime) {
    if (fixedTime) {
        info.tmz_date.tm_year = 1980;
        info.tmz_date.tm_mon = 0;
        info.tmz_date.tm_mday = 1;
        return;
    }
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    info.tmz_date.tm_sec = static_cast<uInt>(local.tm_sec);
    info.tmz_date.tm_min = static_cast<uInt>(local.tm_min);
    info.tmz_date.tm_hour = static_cast<uInt>(local.tm_hour);
    info.tmz_date.tm_mday = static_cast<uInt>(local.tm_mday);
    info.tmz_date.tm_mon = static_cast<uInt>(local.tm_mon);
    info.tmz_date.tm_year = static_cast<uInt>(local.tm_year + 1900);
}

constexpr uLong kUnicodeFlag = 1u << 11;  // names are UTF-8

}  // namespace

AbZip::AbZip(std::string source, std::string target)
    : _srcPath(Slashes(std::move(source))), _dstPath(Slashes(std::move(target))) {}

std::string AbZip::Error() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return _error;
}

void AbZip::Report(float progress) {
    _progress = progress;
    if (OnProgress) OnProgress(progress);
}

bool AbZip::Complete(std::string error) {
    const bool ok = error.empty();
    if (!ok) Debug::LogError("AbZip: " + error);
    {
        // The lock ends before the handler runs, because a handler that calls Error() would
        // otherwise lock the same mutex twice. An empty error means success; a failure leaves the
        // progress where it stood.
        std::lock_guard<std::mutex> lock(_mutex);
        _error = std::move(error);
    }
    if (ok) _progress = 1.0f;
    if (OnComplete) OnComplete(ok);
    return ok;
}

bool AbZip::Run(bool fixedTime) { return fs::path(_srcPath).extension() == ".zip" ? Unzip() : Zip(fixedTime); }

Framework::Tasks::Task<bool> AbZip::RunAsync(bool fixedTime) {
    return Framework::Tasks::CoScheduler::RunTask([this, fixedTime] { return Run(fixedTime); });
}

Framework::Tasks::Task<bool> AbZip::ZipAsync(bool fixedTime) {
    return Framework::Tasks::CoScheduler::RunTask([this, fixedTime] { return Zip(fixedTime); });
}

Framework::Tasks::Task<bool> AbZip::UnzipAsync() {
    return Framework::Tasks::CoScheduler::RunTask([this] { return Unzip(); });
}

bool AbZip::Zip(bool fixedTime) {
    if (_dstPath.empty()) return Complete("Path can't be empty!");
    std::error_code ec;
    std::vector<fs::path> files;
    // A missing source folder sets ec, so the loop is skipped and the empty list is reported
    // below.
    for (auto it = fs::recursive_directory_iterator(_srcPath, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_regular_file(ec)) files.push_back(it->path());
    if (files.empty()) return Complete("Could not find any files at " + _srcPath);
    // Directory order is unspecified, so sorting is needed for equal folders to give equal
    // archives.
    std::sort(files.begin(), files.end());
    uint64_t total = 0, done = 0;
    for (const auto& f : files) total += fs::file_size(f, ec);

    engine::MemoryZip memory;
    zipFile zf = static_cast<zipFile>(engine::OpenMemoryZip(memory));
    if (!zf) return Complete("Cannot create " + _dstPath);
    std::vector<char> buffer(MaxCapacity);
    std::string error;
    for (const auto& file : files) {
        // Checked between files, so a file already begun is not cut short by a cancel.
        if (_cancelCount.load() > 0) {
            error = "Cancel zip";
            break;
        }
        std::string name = Slashes(fs::relative(file, _srcPath, ec).generic_string());
        while (name.starts_with("/")) name.erase(0, 1);
        zip_fileinfo info{};
        SetDate(info, fixedTime);
        std::ifstream in(file, std::ios::binary);
        // Negative window bits ask for raw deflate, the form zip entries use. When the open fails
        // there is no entry to close, so this breaks past zipCloseFileInZip.
        if (!in || zipOpenNewFileInZip4_64(zf, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 9, 0,
                                           -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, 0, kUnicodeFlag,
                                           1) != ZIP_OK) {
            error = "Cannot add " + file.string();
            break;
        }
        // The last read falls short and sets the stream's fail state, but gcount still gives its
        // bytes: 20000 bytes arrive as three blocks of 5120 and one of 4640.
        while (in) {
            in.read(buffer.data(), static_cast<std::streamsize>(buffer.size()));
            const auto n = in.gcount();
            if (n <= 0) break;
            if (zipWriteInFileInZip(zf, buffer.data(), static_cast<unsigned>(n)) != ZIP_OK) {
                error = "Cannot write " + file.string();
                break;
            }
            done += static_cast<uint64_t>(n);
            Report(total == 0 ? 0.0f : float(double(done) / double(total)));
        }
        if (zipCloseFileInZip(zf) != ZIP_OK && error.empty()) error = "Cannot write " + file.string();
        if (!error.empty()) break;
    }
    // Runs after an error too, to release the handle, and keeps the first error.
    if (zipClose(zf, nullptr) != ZIP_OK && error.empty()) error = "Cannot finish " + _dstPath;
    if (!error.empty()) return Complete(error);
    std::string why;
    const fs::path target(_dstPath);
    if (target.has_parent_path()) fs::create_directories(target.parent_path(), ec);
    if (!engine::AtomicFileWriter::WriteFile(
            _dstPath, std::string_view(reinterpret_cast<const char*>(memory.data.data()), memory.data.size()), &why))
        return Complete(why);
    return Complete({});
}

bool AbZip::Unzip() {
    std::error_code ec;
    // Tested before the target folder is created, so a missing archive leaves no empty folder
    // behind.
    if (!fs::is_regular_file(_srcPath, ec)) return Complete(_srcPath + " not exists!");
    fs::create_directories(_dstPath, ec);
    unzFile zip = unzOpen64(_srcPath.c_str());
    const long long entries = detail::CountEntries(zip);
    if (!zip || entries < 0) {
        if (zip) unzClose(zip);
        return Complete("Cannot read " + _srcPath);
    }
    std::string error;
    long long written = 0;
    detail::ExtractOptions options;
    options.onFileWritten = [&] {
        ++written;
        Report(entries == 0 ? 1.0f : float(double(written) / double(entries)));
        if (_cancelCount.load() > 0 && error.empty()) error = "Cancel unzip";
    };
    options.onEntryError = [&](const std::string& e) {
        if (error.empty()) error = e;
    };
    const bool ok = detail::ExtractAll(zip, _dstPath, options);
    unzClose(zip);
    // A cancel recorded by the callback fails the run even if ExtractAll returned true, and a
    // specific entry error wins over the general text.
    if (!error.empty()) return Complete(error);
    if (!ok) return Complete("Cannot unzip " + _srcPath);
    return Complete({});
}

}  // namespace AssetBundleMgr
