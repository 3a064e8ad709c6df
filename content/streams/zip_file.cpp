/*
 * Runs ExtractAll on a worker thread and passes its progress back through atomics. The worker
 * raises onPostUnzipCount for each file written, and Update lowers it by one a call on the owner's
 * thread. The path overload counts the entries first, then hands a file stream to the stream
 * overload, which starts the worker.
 */
#include "content/streams/zip_file.h"

#include <minizip/unzip.h>

#include <filesystem>

#include "content/streams/zip_extract.h"
#include "engine/log_console.h"
#include "engine/zip_stream.h"

namespace AssetBundleMgr {

namespace {
void LogError(const std::string& text) {
    engine::LogConsole::Write(engine::LogType::Error, "[ZipUtility.UnzipFile]: " + text);
}
}  // namespace

// The worker uses this object, and destroying a std::thread that is still joinable ends the
// program.
zipFile::~zipFile() { Join(); }

void zipFile::Join() {
    if (worker_.joinable()) worker_.join();
}

void zipFile::Finish(bool success) {
    // Set before the callback, so OnFinished already sees true, while a thread polling the flag
    // may see true before the callback has returned.
    isFinished = true;
    if (OnFinished) OnFinished(success);
}

bool zipFile::UnzipFile(const std::string& path, const std::string& folder, const std::string& password) {
    if (path.empty() || folder.empty()) {
        Finish(false);
        return false;
    }
    try {
        unzFile zip = unzOpen64(path.c_str());
        long long n = detail::CountEntries(zip);
        if (zip) unzClose(zip);
        if (n < 0) throw std::runtime_error("not a readable archive: " + path);
        zipCount = static_cast<int32_t>(n);
        UnzipFile(std::make_shared<engine::FileStream>(path, engine::FileMode::Open, engine::FileAccess::Read,
                                                       engine::FileShare::Read, 4096, false),
                  folder, password);
        return true;
    } catch (const std::exception& e) {
        LogError(e.what());
        Finish(false);
        return false;
    }
}

void zipFile::UnzipFile(std::shared_ptr<engine::Stream> stream, const std::string& folder, const std::string& password) {
    if (!stream || folder.empty()) {
        // Input refused here calls OnFinished on the caller's thread, before any worker exists.
        Finish(false);
        return;
    }
    // Assigning over a running std::thread ends the program, and the earlier worker would set
    // isFinished again after the reset below.
    Join();
    isFinished = false;
    // The worker owns the stream and copies of both strings, since the archive holds a raw stream
    // pointer and the caller's strings may go first.
    worker_ = std::thread([this, stream = std::move(stream), folder, password] {
        engine::StreamUnzip archive(stream.get());
        if (zipCount == 0) zipCount = static_cast<int32_t>(std::max<long long>(0, detail::CountEntries(archive.handle())));
        detail::ExtractOptions options;
        options.password = password;
        options.namesAreGbk = true;
        options.stopOnEntryError = false;
        options.onFileWritten = [this] { ++onPostUnzipCount; };
        options.onEntryError = [](const std::string& e) { LogError(e); };
        bool ok = detail::ExtractAll(archive.handle(), folder, options);
        Finish(ok);
    });
}

void zipFile::CreateDirectoryFromFile(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return;
    std::error_code ec;
    std::filesystem::create_directories(path.substr(0, slash), ec);
}

void zipFile::Update() {
    int32_t pending = onPostUnzipCount.load();
    // A failed exchange reloads pending, so the loop ends either with one count taken or with none
    // left; increments from the worker are not lost.
    while (pending > 0 && !onPostUnzipCount.compare_exchange_weak(pending, pending - 1)) {
    }
    if (pending <= 0) return;
    const int32_t left = pending - 1;
    const float total = static_cast<float>(zipCount.load());
    if (OnPostUnzip && total > 0) OnPostUnzip((total - left) / total, total - left, total);
}

}  // namespace AssetBundleMgr
