/*
 * Reads, writes, deletes and lists files inside the engine's three folders and refuses paths
 * outside them. InRoots or Checked judges a path; writes then go through WriteAll, which replaces
 * a file under a global lock, and reads go through ReadAll or RoutedRead, which fetches packaged
 * assets from the activity. Encrypted forms use one shared cipher and the ".enc" name. The
 * asynchronous forms do the same work in a task with its own copies of the arguments. The cached
 * folder names sit in one static object behind a separate mutex.
 */
#include "services/files/file_manager.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <stdexcept>

#include "engine/application.h"
#include "engine/atomic_file_writer.h"
#include "engine/log_console.h"
#include "runtime/core/co_scheduler.h"
#include "runtime/logging/debug.h"
#include "runtime/logging/zb_debug.h"
#include "runtime/platform/engine_main_activity.h"
#include "runtime/platform/sys_config.h"

namespace fs = std::filesystem;
using Framework::Tasks::CoScheduler;
using Framework::Tasks::Task;

namespace {

// Folder names derived once from the engine's paths and then kept. Make does not lock, so its
// callers hold the mutex before the call and for as long as they use the strings.
struct Folders {
    std::mutex mutex;
    bool made = false;
    std::string dataDir, logDir, original;
    void Make() {
        // Returning early keeps a folder set through dataDir or logDir from being overwritten by a
        // later call.
        if (made) return;
        std::string persistent = engine::Application::persistentDataPath();
        dataDir = (fs::path(persistent) / "data").string();
        logDir = (fs::path(persistent) / "log").string();
        // The slash at the end makes the prefix match a whole folder name: /app/sa/ does not match
        // /app/sa2/x.
        original = engine::Application::streamingAssetsPath() + "/";
        std::replace(original.begin(), original.end(), '\\', '/');
        made = true;
    }
};

Folders& TheFolders() {
    static Folders f;
    return f;
}

// Joining with / drops the left side when the right side is rooted, so /d/a.txt stays as it is
// while x/y.bin lands under the local folder. A path holding "com." anywhere skips the join.
std::string WritePath(const std::string& path) {
    if (path.find("com.") != std::string::npos) return path;
    return (fs::path(Core::SysConfig::localStreamingAssetsPath()) / path).string();
}

void CreateFolderOf(const std::string& path) {
    fs::path parent = fs::path(path).parent_path();
    if (!parent.empty()) fs::create_directories(parent);
}

FileManager::Bytes ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + path + ": " + std::strerror(errno));
    // The extra parentheses keep this line from being parsed as a function declaration.
    FileManager::Bytes out((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) throw std::runtime_error("cannot read " + path);
    return out;
}

// Every replacement goes through a flushed temporary file renamed over the
// target, so a crash or a failed write keeps the old file whole. One write at
// a time: writers of the same path share its temporary file.
std::mutex g_writeMutex;

void WriteAll(const std::string& path, const uint8_t* data, size_t len, engine::AtomicWriteOptions options = {}) {
    std::lock_guard<std::mutex> lock(g_writeMutex);
    std::string error;
    // WriteFile reports failure through its result and the error text; turning that into an
    // exception lets one catch in the callers handle path, folder and write errors alike.
    if (!engine::AtomicFileWriter::WriteFile(path, std::string_view(reinterpret_cast<const char*>(data), len), &error,
                                             std::move(options)))
        throw std::runtime_error(error);
}

// The folders a path may name: the engine's persistent, cache and
// streaming-assets folders. Like module names, a path with a ".." part, a
// NUL or a colon is refused whatever it names.
bool Within(const fs::path& path, const fs::path& root) {
    // Compares whole components and not characters: for the root /d/files, /d/files/a passes,
    // while /d/files2/a fails because files2 differs from files. A path equal to the root passes
    // too.
    auto r = root.begin();
    auto p = path.begin();
    for (; r != root.end(); ++r, ++p) {
        if (r->empty()) continue;  // the trailing "" of "a/b/"
        if (p == path.end() || *p != *r) return false;
    }
    return true;
}

// Decides whether a path may be touched. The text checks come first; then the path is resolved and
// compared with each resolved root, so a link that leads out of a root is refused. Relative paths
// are refused as well, and a path that can't be resolved answers false.
bool InRoots(std::string path) {
    if (path.empty() || path.find('\0') != std::string::npos || path.find(':') != std::string::npos) return false;
    // Done before the path is split, so that the ".." in x\..\y becomes a part of its own and is
    // found below.
    std::replace(path.begin(), path.end(), '\\', '/');
    fs::path p(path);
    if (!p.is_absolute()) return false;
    for (const auto& part : p)
        if (part == "..") return false;
    std::error_code ec;
    // weakly_canonical resolves links in the part that exists and keeps the rest, so a file still
    // to be created can be checked.
    fs::path real = fs::weakly_canonical(p, ec);
    if (ec) return false;
    for (const std::string& root : {engine::Application::persistentDataPath(), engine::Application::temporaryCachePath(),
                                    engine::Application::streamingAssetsPath()}) {
        // An empty root has no components, and Within accepts any path for such a root.
        if (root.empty()) continue;
        fs::path r = fs::weakly_canonical(fs::path(root), ec);
        if (!ec && Within(real, r)) return true;
    }
    return false;
}

// Throws for a path outside the roots (the operations whose errors reach the caller).
const std::string& Checked(const std::string& path) {
    // The result refers to the argument itself. WriteText may pass a temporary because it copies
    // the result within the same statement.
    if (!InRoots(path)) throw std::invalid_argument("FileManager: path outside the file roots: " + path);
    return path;
}

// Plain reads: packaged assets through the activity, else the file system.
std::optional<FileManager::Bytes> RoutedRead(const std::string& path) {
    std::string p = path;
    std::replace(p.begin(), p.end(), '\\', '/');
    std::string prefix = FileManager::OriginalStreamingAssetsPath();
    if (p.rfind(prefix, 0) == 0) {
        // With the prefix /sa/ the path /sa/cfg/app.json becomes cfg/app.json. The loop takes out
        // every occurrence of the prefix, not just the first.
        for (size_t pos; (pos = p.find(prefix)) != std::string::npos;) p.erase(pos, prefix.size());
        return Core::EngineMainActivity::Instance()->getAssetData(p);
    }
    std::error_code ec;
    // A folder or a missing file gives nothing here, while a file that is present but can't be
    // opened throws from ReadAll.
    if (!fs::is_regular_file(p, ec)) return std::nullopt;
    return ReadAll(p);
}

// The error_code form answers false where the other form would throw, for instance when a parent
// folder may not be entered.
bool Exists(const std::string& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

std::string Text(const FileManager::Bytes& b) { return std::string(b.begin(), b.end()); }

}  // namespace

// Returns a copy, so the caller's text stays valid after the lock is released and another thread
// sets a new folder.
std::string FileManager::dataDir() {
    auto& f = TheFolders();
    std::lock_guard<std::mutex> lock(f.mutex);
    f.Make();
    return f.dataDir;
}

void FileManager::dataDir(std::string dir) {
    auto& f = TheFolders();
    std::lock_guard<std::mutex> lock(f.mutex);
    // Make has to run first: otherwise the next getter would find made unset and overwrite the new
    // folder.
    f.Make();
    f.dataDir = std::move(dir);
}

std::string FileManager::logDir() {
    auto& f = TheFolders();
    std::lock_guard<std::mutex> lock(f.mutex);
    f.Make();
    return f.logDir;
}

void FileManager::logDir(std::string dir) {
    auto& f = TheFolders();
    std::lock_guard<std::mutex> lock(f.mutex);
    f.Make();
    f.logDir = std::move(dir);
}

std::string FileManager::OriginalStreamingAssetsPath() {
    auto& f = TheFolders();
    std::lock_guard<std::mutex> lock(f.mutex);
    f.Make();
    return f.original;
}

QMAes& FileManager::qmAes() {
    static QMAes cipher;
    return cipher;
}

void FileManager::ResetForTests() {
    auto& f = TheFolders();
    std::lock_guard<std::mutex> lock(f.mutex);
    // Clearing the flag is enough: the next getter or setter derives all three strings again,
    // which also drops a folder set by hand.
    f.made = false;
}

std::string FileManager::TransformName(const std::string& filename, bool encrypt) {
    return encrypt ? filename + ".enc" : filename;
}
std::string FileManager::TransformBakName(const std::string& filename) { return filename + ".bak"; }
std::string FileManager::TransformOldName(const std::string& filename) { return filename + ".old"; }
std::string FileManager::Combine(const std::string& path1, const std::string& path2) {
    return (fs::path(path1) / path2).string();
}

bool FileManager::IsPathAllowed(const std::string& path) { return InRoots(path); }

bool FileManager::IsFileExist(const std::string& path, bool encrypt) {
    if (!InRoots(path)) return false;
    if (encrypt && Exists(TransformName(path, true))) return true;
    return Exists(path);
}

void FileManager::CreateFile(const std::string& path, bool encrypt) {
    std::string target = TransformName(Checked(path), encrypt);
    CreateFolderOf(target);
    // Made only when missing: an existing file is never truncated.
    int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    // EEXIST passes through both branches, so creating a file that is already there succeeds
    // without touching it.
    if (fd >= 0) {
        ::close(fd);
    } else if (errno != EEXIST) {
        throw std::runtime_error("cannot create " + target + ": " + std::strerror(errno));
    }
}

void FileManager::MoveFile(const std::string& oldName, const std::string& newName) {
    // On POSIX systems rename replaces an existing target file. It throws when the old name is
    // missing or the two names lie on different file systems.
    fs::rename(Checked(oldName), Checked(newName));
}

void FileManager::DeleteFile(const std::string& path, bool encryptedFile) {
    Checked(path);
    // Each form is looked up before it is removed, so a missing one is no error.
    if (encryptedFile) {
        std::string enc = TransformName(path, true);
        if (Exists(enc)) fs::remove(enc);
    }
    if (Exists(path)) fs::remove(path);
}

void FileManager::CreateDirectory(const std::string& dir) {
    if (!Exists(Checked(dir))) fs::create_directories(dir);
}

void FileManager::DeleteDirectory(const std::string& dir) { DeleteAllFileInDirectory(dir, true); }

void FileManager::DeleteAllFileInDirectory(const std::string& dir, bool isDeleteDir) {
    // A missing folder or a plain file ends the call quietly; a path outside the roots has thrown
    // by then.
    if (!fs::is_directory(Checked(dir))) return;
    for (const auto& entry : fs::directory_iterator(dir)) {
        // A link to a folder is removed as an entry and not entered, so the files behind it stay.
        if (entry.is_directory() && !entry.is_symlink()) {
            DeleteAllFileInDirectory(entry.path().string(), isDeleteDir);
        } else {
            auto perms = entry.symlink_status().permissions();
            // Links are left out because fs::permissions follows them and would change the
            // target's mode.
            if (!entry.is_symlink() && (perms & fs::perms::owner_write) == fs::perms::none)
                fs::permissions(entry.path(), fs::perms::owner_write, fs::perm_options::add);
            fs::remove(entry.path());
        }
    }
    // The loop has emptied the folder by now; fs::remove fails on one that still holds entries.
    if (isDeleteDir) fs::remove(dir);
}

std::vector<std::string> FileManager::GetFilesInDir(const std::string& dir) {
    std::vector<std::string> out;
    for (const auto& entry : fs::directory_iterator(Checked(dir)))
        if (entry.is_regular_file()) out.push_back(entry.path().string());
    // directory_iterator promises no order, so sorting makes the result repeatable.
    std::sort(out.begin(), out.end());
    return out;
}

bool FileManager::WriteText(const std::string& path, const std::string& content, bool encrypt) {
    if (encrypt) {
        Bytes bytes = EncryptBuffer(content);
        if (ZBDebug::EnableLog.load())
            ZBDebug::Log("WriteText path: " + path + ", encrypted: " + TransformName(path, true) +
                         ", length: " + std::to_string(bytes.size()));
        // This form writes the bytes as they are, so text that is already enciphered is not
        // enciphered again.
        return WriteBytes(TransformName(path, true), bytes, 0, bytes.size());
    }
    if (ZBDebug::EnableLog.load()) ZBDebug::Log("WriteText path: " + path);
    return WriteText(path, content, TextEncoding::UTF8);
}

bool FileManager::WriteText(const std::string& path, const std::string& content, TextEncoding) {
    try {
        // WritePath runs before Checked, so a relative path is judged by where it will land:
        // x/y.bin alone would be refused as not absolute.
        std::string target = Checked(WritePath(path));
        CreateFolderOf(target);
        WriteAll(target, reinterpret_cast<const uint8_t*>(content.data()), content.size());
        return true;
    } catch (const std::exception& e) {
        Debug::Log(e.what());
        return false;
    }
}

bool FileManager::WriteBytes(const std::string& path, const Bytes& bytes, size_t offset, size_t len) {
    try {
        std::string target = Checked(WritePath(path));
        CreateFolderOf(target);
        if (ZBDebug::EnableLog.load())
            ZBDebug::Log("WriteBytes path: " + target + ", length: " + std::to_string(len));
        // The subtraction is made only after offset is known to be within the size, so nothing
        // wraps around: with 10 bytes and offset 4, len may be at most 6.
        if (offset > bytes.size() || len > bytes.size() - offset) throw std::out_of_range("WriteBytes range");
        // The old file stays until the new one is complete.
        WriteAll(target, bytes.data() + offset, len);
        return true;
    } catch (const std::exception& e) {
        Debug::Log(e.what());
        return false;
    }
}

bool FileManager::WriteBytes(const std::string& path, const Bytes& bytes, bool encrypt) {
    try {
        std::string target = Checked(WritePath(path));
        CreateFolderOf(target);
        if (encrypt) {
            Bytes sealed = EncryptToBytes(bytes).value_or(Bytes{});
            // Checked lets only absolute paths through, so the second WritePath inside the called
            // form leaves this name unchanged.
            return WriteBytes(TransformName(target, true), sealed, 0, sealed.size());
        }
        WriteAll(target, bytes.data(), bytes.size());
        return true;
    } catch (const std::exception& e) {
        Debug::Log(e.what());
        return false;
    }
}

std::string FileManager::ReadText(const std::string& path, bool decrypt) {
    Checked(path);
    if (decrypt) {
        std::string enc = TransformName(path, true);
        // A missing and an empty encrypted file both read as the empty text, so the caller can't
        // tell them apart. Errors from reading or deciphering pass on to the caller.
        if (!Exists(enc)) return {};
        Bytes bytes = ReadAll(enc);
        if (ZBDebug::EnableLog.load())
            ZBDebug::Log("ReadText path: " + path + ", encrypted: " + enc + ", length: " + std::to_string(bytes.size()));
        if (bytes.empty()) return {};
        return DecryptToString(bytes).value_or(std::string());
    }
    // In dev mode a plain read goes straight to the file system and skips the packaged assets.
    if (Core::SysConfig::AppIsDevMode()) return Exists(path) ? Text(ReadAll(path)) : std::string();
    if (ZBDebug::EnableLog.load()) ZBDebug::Log("ReadText path: " + path);
    auto data = RoutedRead(path);
    return data ? Text(*data) : std::string();
}

std::optional<FileManager::Bytes> FileManager::ReadBytes(const std::string& path, bool decrypt) {
    try {
        Checked(path);
        if (decrypt) {
            std::string enc = TransformName(path, true);
            if (!Exists(enc)) return std::nullopt;
            Bytes bytes = ReadAll(enc);
            // An empty encrypted file gives nothing here, whereas ReadBytesAsync returns an array
            // of no bytes for it.
            if (bytes.empty()) return std::nullopt;
            return DecryptToBytes(bytes);
        }
        return RoutedRead(path);
    } catch (const std::exception& e) {
        ZBDebug::LogError("ReadAsync " + path + e.what());
        return std::nullopt;
    }
}

bool FileManager::IsFileExistOfShortPath(const std::string& relPath) {
    engine::LogConsole::Write(engine::LogType::Log, relPath);
    if (relPath.empty()) return false;
    auto build = [&](const std::string& root) {
        // Joining paths with / would drop root when relPath begins with a slash, so that case is
        // joined as text: /r and /cfg/a.json give /r/cfg/a.json.
        return relPath[0] == '/' ? root + relPath : (fs::path(root) / relPath).string();
    };
    std::string local = build(Core::SysConfig::localStreamingAssetsPath());
    // The packaged lookup below is built from the same relPath, so a relPath refused here never
    // reaches it.
    if (!InRoots(local)) return false;
    std::error_code ec;
    if (fs::is_regular_file(local, ec)) return true;
    return Core::EngineMainActivity::Instance()->existAsset(build(Core::SysConfig::originalStreamingAssetsPath()));
}

bool FileManager::TryWriteBytes(const std::string& filename, const Bytes& content) {
    try {
        Checked(filename);
        // The new bytes go to a temporary file renamed over filename in one
        // step, so the old file stays whole until then. The ".bak" name is not
        // used for it: TryReadBytes reads a ".bak" when filename is empty, and
        // a write cut short must never be read.
        WriteAll(filename, content.data(), content.size());
        return true;
    } catch (const std::exception& e) {
        ZBDebug::LogError("TryWriteBytes " + filename + e.what());
        return false;
    }
}

std::optional<FileManager::Bytes> FileManager::TryReadBytes(const std::string& filename) {
    if (!InRoots(filename)) {
        ZBDebug::LogWarning("TryReadBytes " + filename + " is outside the file roots");
        return std::nullopt;
    }
    try {
        Bytes bytes = ReadAll(filename);
        if (!bytes.empty()) return bytes;
    } catch (const std::exception& e) {
        ZBDebug::LogWarning("TryReadBytes " + filename + e.what());
    }
    std::string bak = TransformBakName(filename);
    try {
        // The backup's bytes are returned even when there are none, so a result that is present
        // may still be empty.
        return ReadAll(bak);
    } catch (const std::exception& e) {
        ZBDebug::LogWarning("TryReadBytes " + bak + e.what());
        return std::nullopt;
    }
}

Task<bool> FileManager::WriteBytesAsync(const std::string& filePath, const Bytes& content) {
    // The lambda captures copies, because the caller's arguments may be gone when the task runs.
    return CoScheduler::RunTask([filePath, content]() {
        try {
            CreateFolderOf(Checked(filePath));
            WriteAll(filePath, content.data(), content.size());
            return true;
        } catch (const std::exception& e) {
            ZBDebug::LogError("WriteBytesAsync " + filePath + e.what());
            return false;
        }
    });
}

Task<bool> FileManager::WriteTextAsync(const std::string& filename, const std::string& content, bool encrypted) {
    return CoScheduler::RunTask([filename, content, encrypted]() {
        std::string target = TransformName(filename, encrypted);
        try {
            CreateFolderOf(Checked(target));
            Bytes bytes = encrypted ? EncryptBuffer(content) : Bytes(content.begin(), content.end());
            WriteAll(target, bytes.data(), bytes.size());
            return true;
        } catch (const std::exception& e) {
            ZBDebug::LogError("WriteTextAsync " + target + e.what());
            return false;
        }
    });
}

Task<std::optional<FileManager::Bytes>> FileManager::ReadBytesAsync(const std::string& filename, bool decrypted) {
    return CoScheduler::RunTask([filename, decrypted]() -> std::optional<Bytes> {
        try {
            std::string file = TransformName(Checked(filename), decrypted);
            if (!Exists(file)) return std::nullopt;
            Bytes bytes = ReadAll(file);
            // An empty file skips the cipher and gives an empty array, which tells it apart from a
            // missing one.
            if (!decrypted || bytes.empty()) return bytes;
            return DecryptToBytes(bytes);
        } catch (const std::exception& e) {
            ZBDebug::LogError("ReadAsync " + filename + e.what());
            return std::nullopt;
        }
    });
}

Task<std::optional<std::string>> FileManager::ReadTextAsync(const std::string& filename, bool decrypted) {
    return CoScheduler::RunTask([filename, decrypted]() -> std::optional<std::string> {
        try {
            Checked(filename);
            if (decrypted) {
                std::string file = TransformName(filename, true);
                if (!Exists(file)) return std::nullopt;
                Bytes bytes = ReadAll(file);
                if (bytes.empty()) return std::nullopt;
                return DecryptToString(bytes);
            }
            // A missing plain file makes ReadAll throw and is logged, while a missing encrypted
            // file returned quietly above.
            Bytes bytes = ReadAll(filename);
            if (bytes.empty()) return std::nullopt;
            return Text(bytes);
        } catch (const std::exception& e) {
            ZBDebug::LogError("ReadTextAsync " + filename + e.what());
            return std::nullopt;
        }
    });
}

std::optional<FileManager::Bytes> FileManager::EncryptString(const std::string& content) {
    Bytes out = qmAes().encrypt(content);
    // Turning an empty result into nothing is the one difference from EncryptBuffer.
    if (out.empty()) return std::nullopt;
    return out;
}

FileManager::Bytes FileManager::EncryptBuffer(const std::string& content) { return qmAes().encrypt(content); }

std::optional<std::string> FileManager::DecryptToString(const std::optional<Bytes>& data) {
    if (!data) return std::string();
    return qmAes().decrypt(*data);
}

std::optional<std::string> FileManager::DecryptBuffer(const std::optional<Bytes>& buffer) {
    if (!buffer || buffer->empty()) return std::nullopt;
    return DecryptToString(buffer);
}

std::optional<FileManager::Bytes> FileManager::EncryptToBytes(const std::optional<Bytes>& data) {
    // Only missing data stops here; an empty array still goes to the cipher.
    if (!data) return std::nullopt;
    return qmAes().encrypt(std::span<const uint8_t>(*data));
}

std::optional<FileManager::Bytes> FileManager::DecryptToBytes(const std::optional<Bytes>& data) {
    if (!data) return std::nullopt;
    return qmAes().decryptToBytes(*data);
}
