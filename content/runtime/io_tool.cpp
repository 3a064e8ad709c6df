/*
 * Builds paths below one persistent data folder and writes, moves, lists and trashes files there.
 * A mutex guards the stored folder, which the first reader takes from the engine if Initialize has
 * not run. Background work goes to one shared ThreadTask, where a key made from the path later
 * serves to wait for, query or release it; the synchronous writes meet in WriteThroughTemp, which
 * hands the bytes to the atomic writer. Both folder moves first refuse a target inside the source,
 * may send an existing target to the trash, and remove the source after its files have gone.
 */
#include "content/runtime/io_tool.h"

#include <filesystem>
#include <fstream>
#include <mutex>

#include "engine/android_java.h"
#include "engine/application.h"
#include "engine/atomic_file_writer.h"
#include "runtime/core/multithread_async_op.h"

namespace fs = std::filesystem;

namespace AssetBundleMgr {

namespace {
std::mutex g_pathMutex;
std::string g_persistentDataPath;
bool g_initialized = false;

// Uses the throwing create_directories; WriteThroughTemp catches the exception and returns false.
// A bare file name has an empty parent and needs no folder.
void MakeFolderOf(const std::string& path) {
    fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) fs::create_directories(parent);
}

// With append, the new content is whatever the growing file has gathered, not what the target
// held: "one;" then "two;" through the same tempPath leaves "one;two;" in both files.
bool WriteThroughTemp(std::string_view data, const std::string& path, const std::string& tempPath, bool append) {
    try {
        MakeFolderOf(path);
        if (!tempPath.empty()) MakeFolderOf(tempPath);
        if (!append) {
            // The temporary file becomes the file by one rename.
            engine::AtomicWriteOptions options;
            options.tempPath = tempPath;
            return engine::AtomicFileWriter::WriteFile(path, data, nullptr, options);
        }
        // Appending: the temporary file keeps growing and the file is
        // replaced whole by a copy of it.
        const std::string grow = tempPath.empty() ? path + ".append" : tempPath;
        {
            // The inner scope closes this stream before the same file is opened for reading below.
            std::ofstream out(grow, std::ios::binary | std::ios::app);
            out.write(data.data(), static_cast<std::streamsize>(data.size()));
            // Buffered bytes may fail only when they reach the disk, so the flush must come before
            // the state check.
            out.flush();
            if (!out) return false;
        }
        std::ifstream in(grow, std::ios::binary);
        std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (in.bad()) return false;
        engine::AtomicWriteOptions options;
        // The atomic writer renames its temporary file away. Giving it a separate ".copy" name
        // keeps the growing file in place for the next append.
        options.tempPath = grow + ".copy";
        return engine::AtomicFileWriter::WriteFile(path, all, nullptr, options);
    } catch (const std::exception&) {
        return false;
    }
}

// Adds a slash when neither side brings one: "a" and "b" give "a/b", "a/" and "b" also "a/b". An
// empty start gets none, so a relative first part stays relative, while an empty part after "a"
// gives "a/".
std::string Join(std::string out, std::string_view part) {
    if (!out.empty() && out.back() != IOTool::Slash && (part.empty() || part.front() != IOTool::Slash))
        out += IOTool::Slash;
    out += part;
    return out;
}
}  // namespace

void IOTool::Initialize(std::string persistentDataPath) {
    std::lock_guard<std::mutex> lock(g_pathMutex);
    g_persistentDataPath =
        persistentDataPath.empty() ? engine::Application::persistentDataPath() : std::move(persistentDataPath);
    g_initialized = true;
}

const std::string& IOTool::PersistentDataPath() {
    std::lock_guard<std::mutex> lock(g_pathMutex);
    // A flag, not a test for an empty string, marks the folder as known, so an empty answer from
    // the engine is not asked for again.
    if (!g_initialized) {
        g_persistentDataPath = engine::Application::persistentDataPath();
        g_initialized = true;
    }
    return g_persistentDataPath;
}

ThreadTask& IOTool::Queue() {
    // Built on first use, which the language makes safe between threads; every static method here
    // shares this one queue.
    static ThreadTask queue;
    return queue;
}

void IOTool::Update() { Queue().Update(); }

// Returns as soon as the task is queued. Success or failure is learned through Wait on the same
// path.
void IOTool::WriteFile(const std::string& path, const std::string& tempPath, std::string text, bool append) {
    Queue().EnqueueQueue(std::make_shared<WriteFileTask>(path, tempPath, std::move(text), append));
}

void IOTool::WriteBytes(const std::string& path, const std::string& tempPath, std::vector<uint8_t> bytes, bool append) {
    Queue().EnqueueQueue(std::make_shared<WriteBytesTask>(path, tempPath, std::move(bytes), append));
}

void IOTool::Delete(const std::string& path) { Queue().EnqueueQueue(std::make_shared<DeleteFileTask>(path)); }

void IOTool::RunTask(std::span<const std::shared_ptr<IThreadTask>> tasks) {
    for (const auto& t : tasks) Queue().EnqueueQueue(t);
}

bool IOTool::IsRef(const std::string& path) { return Queue().IsRef(ThreadTask::GenerateKey(path)); }

Framework::Tasks::Task<bool> IOTool::Wait(const std::string& path) {
    return Queue().Wait(ThreadTask::GenerateKey(path));
}

Framework::Tasks::Task<bool> IOTool::Wait(const std::vector<std::string>& paths) {
    std::vector<int32_t> ids;
    // One key per path in the given order; duplicates are passed on as they are.
    for (const auto& p : paths) ids.push_back(ThreadTask::GenerateKey(p));
    return Queue().Wait(std::move(ids));
}

bool IOTool::Release(const std::string& path) { return Queue().Release(ThreadTask::GenerateKey(path)); }

std::string IOTool::CombinePath(std::initializer_list<std::string_view> parts) {
    std::string out;
    for (auto p : parts) out = Join(std::move(out), p);
    return out;
}

std::string IOTool::CombinePath(std::span<const std::string> parts, size_t start, size_t length) {
    std::string out;
    // Both ends are bounded: of p, q, r, s, start 1 and length 2 give "q/r", and a start past the
    // end gives an empty string.
    for (size_t i = start; i < parts.size() && i < start + length; ++i) out = Join(std::move(out), parts[i]);
    return out;
}

std::string IOTool::GetCachedPath(std::initializer_list<std::string_view> parts) {
    std::string out = PersistentDataPath();
    for (auto p : parts) out = Join(std::move(out), p);
    return out;
}

std::string IOTool::GetTempPath(std::initializer_list<std::string_view> parts) {
    // Temporary files share the persistent folder with the cached ones, which normally keeps both
    // on one file system; a rename cannot cross from one to another.
    std::string out = Join(PersistentDataPath(), "Temp");
    for (auto p : parts) out = Join(std::move(out), p);
    return out;
}

bool IOTool::TryWriteData(std::string_view text, const std::string& path, const std::string& tempPath, bool append) {
    return WriteThroughTemp(text, path, tempPath, append);
}

bool IOTool::TryWriteData(std::span<const uint8_t> bytes, const std::string& path, const std::string& tempPath,
                          bool append) {
    // Views the bytes as characters without copying; the explicit size keeps zero bytes from
    // ending the data early.
    return WriteThroughTemp(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), path,
                            tempPath, append);
}

// There is no copy fallback: a missing target folder or a target on another file system gives
// false.
bool IOTool::TryMoveFile(const std::string& source, const std::string& target) {
    std::error_code ec;
    // A rename replaces an existing target in one step.
    fs::rename(source, target, ec);
    return !ec;
}

namespace {
// The target is the source or lies inside it: such a move would trash or
// swallow the files it is meant to carry.
bool WithinSource(const std::string& source, const std::string& target) {
    std::error_code ec;
    // Resolves links and ".." in the part that exists and normalizes the rest, so a target that is
    // not there yet can be compared too.
    const fs::path s = fs::weakly_canonical(fs::absolute(source, ec), ec);
    // A path that cannot be resolved counts as inside, which makes both callers refuse the move
    // before changing anything.
    if (ec) return true;
    const fs::path t = fs::weakly_canonical(fs::absolute(target, ec), ec);
    if (ec) return true;
    auto si = s.begin(), ti = t.begin();
    // Compares whole components, so "/d/src2" is not inside "/d/src". A trailing slash yields an
    // empty last component, where the loop stops.
    for (; si != s.end() && !si->empty(); ++si, ++ti)
        if (ti == t.end() || *si != *ti) return false;
    return true;
}

// Removes the folders a move emptied, deepest first; a file that is still
// there (one that arrived after the listing) keeps its folders.
bool RemoveEmptied(const std::string& folder) {
    std::error_code ec;
    std::vector<fs::path> folders;
    // Links to folders are left out of the list, so they are not removed as if they were emptied
    // folders.
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (!it->is_symlink(ec) && it->is_directory(ec)) folders.push_back(it->path());
    if (ec) return false;
    // The walk lists a parent before its children, so going backwards removes "a/b" before "a".
    // Errors are passed over here because a folder that stays makes the final remove fail.
    for (auto f = folders.rbegin(); f != folders.rend(); ++f) fs::remove(*f, ec);
    return fs::remove(folder, ec) && !ec;
}
}  // namespace

// Merges into an existing target level by level. It is not all or nothing: after a failure,
// entries already moved stay in the target.
bool IOTool::MoveDirectory(const std::string& source, const std::string& target, bool deleteIfNotEmpty) {
    std::error_code ec;
    // Must precede the trash step: moving a folder onto itself with deleteIfNotEmpty would
    // otherwise trash the source.
    if (!fs::is_directory(source, ec) || WithinSource(source, target)) return false;
    if (fs::exists(target, ec) && deleteIfNotEmpty && !MoveToTrash(target)) return false;
    fs::create_directories(target, ec);
    if (ec) return false;
    bool ok = true;
    std::vector<fs::directory_entry> entries;
    // Lists everything first, since it is unspecified whether an open directory iterator sees
    // entries renamed meanwhile.
    for (const auto& e : fs::directory_iterator(source, ec)) entries.push_back(e);
    if (ec) return false;
    for (const auto& e : entries) {
        std::string to = CombinePath({target, e.path().filename().string()});
        if (e.is_directory(ec))
            ok = MoveDirectory(e.path().string(), to, false) && ok;
        else
            ok = TryMoveFile(e.path().string(), to) && ok;
    }
    // What could not be moved stays in the source, which then stays too.
    if (ok) fs::remove(source, ec);
    // With ok set, ec holds the outcome of the remove, which fails on a folder that is not empty,
    // such as one that gained a file after the listing.
    return ok && !ec;
}

// Plans a move without touching the disk: src/sub/b.txt with target dst becomes a record for
// dst/sub. Empty folders get a record too, so they are recreated. The list is appended to, and may
// be partly filled when false comes back.
bool IOTool::GetFiles(const std::string& source, const std::string& target, std::vector<DirectoryData>& list) {
    std::error_code ec;
    if (!fs::is_directory(source, ec)) return false;
    DirectoryData data{target, {}};
    std::vector<fs::path> folders;
    for (const auto& e : fs::directory_iterator(source, ec)) {
        if (e.is_directory(ec))
            folders.push_back(e.path());
        else
            data.files.push_back({e.path().string(), e.path().filename().string()});
    }
    if (ec) return false;
    list.push_back(std::move(data));
    for (const auto& f : folders)
        if (!GetFiles(f.string(), CombinePath({target, f.filename().string()}), list)) return false;
    return true;
}

// Lists direct children only and appends to the list without clearing it; a missing source gives
// false.
bool IOTool::TryGetDirectories(const std::string& source, std::vector<std::string>& list) {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(source, ec))
        if (e.is_directory(ec)) list.push_back(e.path().string());
    return !ec;
}

bool IOTool::TryGetFiles(const std::string& source, std::vector<std::string>& list) {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(source, ec))
        if (e.is_regular_file(ec)) list.push_back(e.path().string());
    return !ec;
}

bool IOTool::MoveFiles(const std::vector<DirectoryData>& list) {
    bool ok = true;
    for (const auto& folder : list) {
        std::error_code ec;
        fs::create_directories(folder.parentPath, ec);
        if (ec) {
            // A folder that cannot be created costs its own files; the remaining records are still
            // tried.
            ok = false;
            continue;
        }
        for (const auto& f : folder.files) ok = TryMoveFile(f.srcPath, CombinePath({folder.parentPath, f.dstName})) && ok;
    }
    return ok;
}

bool IOTool::MoveDirectoryOnOtherThread(const std::string& source, const std::string& target, bool deleteIfNotEmpty) {
    std::vector<DirectoryData> list;
    // The source is listed before the target is trashed, so an unreadable source fails with the
    // target intact.
    if (WithinSource(source, target) || !GetFiles(source, target, list)) return false;
    std::error_code ec;
    if (fs::exists(target, ec) && deleteIfNotEmpty && !MoveToTrash(target)) return false;
    // The error is not checked here: the first record is the target itself, and MoveFiles creates
    // it again and reports failure.
    fs::create_directories(target, ec);
    // What could not be moved stays in the source, which then stays too.
    if (!MoveFiles(list)) return false;
    return RemoveEmptied(source);
}

Framework::Tasks::Task<bool> IOTool::MoveDirectoryAsync(std::string source, std::string target, bool deleteIfNotEmpty) {
    auto result = std::make_shared<bool>(false);
    // Captures copies of the paths and of the shared pointer, so the worker does not depend on the
    // coroutine's own variables.
    std::function<void()> work = [=] { *result = MoveDirectoryOnOtherThread(source, target, deleteIfNotEmpty); };
    auto task = Framework::Tasks::MultithreadAsyncOp::ExecuteTask(std::move(work));
    co_await task;
    // Read after the await, once the worker has stored its answer.
    co_return *result;
}

std::string IOTool::TrashPath() { return Join(PersistentDataPath(), Trash) + Slash; }

namespace {
// The first free of name, name0, name1, ... (before the extension).
std::optional<fs::path> FreeTrashName(const fs::path& trash, const std::string& stem, const std::string& ext) {
    std::error_code ec;
    fs::path candidate = trash / (stem + ext);
    // Looks at the entry itself, not at what it links to, so a dangling link also occupies its
    // name.
    if (!fs::exists(fs::symlink_status(candidate, ec))) return candidate;
    // The 64-bit counter can pass INT32_MAX and end the loop; a 32-bit one would overflow first.
    for (int64_t i = 0; i <= INT32_MAX; ++i) {
        candidate = trash / (stem + std::to_string(i) + ext);
        if (!fs::exists(fs::symlink_status(candidate, ec))) return candidate;
    }
    return std::nullopt;
}
}  // namespace

bool IOTool::MoveDirectoryToTrash(const std::string& path) {
    std::error_code ec;
    fs::path trash = TrashPath();
    fs::create_directories(trash, ec);
    fs::path p = fs::path(path).lexically_normal();
    // "a/b/" has no file name, so its parent "a/b" is taken; otherwise the stem would be empty.
    if (!p.has_filename()) p = p.parent_path();
    // The stem drops what follows the last dot, so "folder.v1" arrives as "folder".
    auto to = FreeTrashName(trash, p.stem().string(), "");
    if (!to) return false;
    fs::rename(p, *to, ec);
    return !ec;
}

bool IOTool::MoveFileToTrash(const std::string& path) {
    std::error_code ec;
    fs::path trash = TrashPath();
    fs::create_directories(trash, ec);
    fs::path p(path);
    // Stem and extension are split so the number goes between them: a second "a.txt" becomes
    // "a0.txt".
    auto to = FreeTrashName(trash, p.stem().string(), p.extension().string());
    if (!to) return false;
    fs::rename(p, *to, ec);
    return !ec;
}

bool IOTool::MoveToTrash(const std::string& path) {
    std::error_code ec;
    if (fs::is_directory(path, ec)) return MoveDirectoryToTrash(path);
    // Checks the link itself, so a dangling link can be trashed although its target does not
    // exist.
    if (fs::exists(fs::symlink_status(path, ec))) return MoveFileToTrash(path);
    return false;
}

bool IOTool::CleanTrash() {
    std::error_code ec;
    // A trash folder that does not exist is no error, so cleaning twice succeeds.
    fs::remove_all(TrashPath(), ec);
    return !ec;
}

std::optional<std::vector<uint8_t>> IOTool::GetAssetData(const std::string& path) {
    try {
        auto activity = engine::android::JavaBridge::CurrentActivity();
        if (!activity) return std::nullopt;
        return activity->Call<std::optional<engine::android::JavaBytes>>("getAssetData", path);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

bool IOTool::IsJarPath(const std::string& path) {
    return engine::Application::platform() == engine::RuntimePlatform::Android && path.starts_with("jar:");
}

std::optional<std::vector<uint8_t>> IOTool::ReadJarPath(const std::string& path) {
    static constexpr std::string_view kAssets = "!/assets/";
    if (!IsJarPath(path)) return std::nullopt;
    const size_t at = path.find(kAssets);
    if (at == std::string::npos) return std::nullopt;
    // Keeps what follows the marker: "jar:x.apk!/assets/Patches/list.txt" asks for
    // "Patches/list.txt".
    return GetAssetData(path.substr(at + kAssets.size()));
}

}  // namespace AssetBundleMgr
