#include "engine/atomic_file_writer.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
#include <random>
#include <utility>

namespace engine {
namespace {

std::mutex g_hookMutex;
std::shared_ptr<const AtomicFileWriter::FaultHook> g_hook;

int Injected(AtomicFileWriter::Step step, const std::string& path) {
    std::shared_ptr<const AtomicFileWriter::FaultHook> hook;
    {
        std::lock_guard<std::mutex> lock(g_hookMutex);
        hook = g_hook;
    }
    return hook && *hook ? (*hook)(step, path) : 0;
}

constexpr std::string_view kTempMark = ".tmp-";
constexpr size_t kSuffixLength = 6;
constexpr char kSuffixChars[] = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";

std::string RandomSuffix() {
    // Reseeded when the process id changes: a forked child must not repeat
    // its parent's names (O_EXCL would catch it, at the cost of retries).
    thread_local pid_t seededFor = 0;
    thread_local std::mt19937_64 rng;
    if (seededFor != ::getpid()) {
        seededFor = ::getpid();
        std::random_device device;
        const auto now = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
        rng.seed((static_cast<uint64_t>(device()) << 32) ^ now ^ static_cast<uint64_t>(seededFor));
    }
    std::uniform_int_distribution<size_t> pick(0, sizeof kSuffixChars - 2);
    std::string out(kSuffixLength, '0');
    for (char& c : out) c = kSuffixChars[pick(rng)];
    return out;
}

std::pair<std::string, std::string> SplitPath(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return {".", path};
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

}  // namespace

bool AtomicFileWriter::IsOwnTemporaryName(std::string_view name, std::string_view targetName) {
    if (name.size() != targetName.size() + kTempMark.size() + kSuffixLength) return false;
    if (name.substr(0, targetName.size()) != targetName) return false;
    if (name.substr(targetName.size(), kTempMark.size()) != kTempMark) return false;
    for (char c : name.substr(targetName.size() + kTempMark.size()))
        if (std::strchr(kSuffixChars, c) == nullptr || c == '\0') return false;
    return true;
}

void AtomicFileWriter::RemoveStaleTemporaries(const std::string& path) {
    const auto [folder, target] = SplitPath(path);
    if (target.empty()) return;
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr) return;
    while (const dirent* entry = ::readdir(dir)) {
        if (!IsOwnTemporaryName(entry->d_name, target)) continue;
        const std::string leftover = folder + "/" + entry->d_name;
        const int fd = ::open(leftover.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0) continue;
        struct stat held {}, named {};
        // A live writer holds its lock until the rename; a free lock means its
        // writer is gone. The name is checked again under the lock, so only
        // the file that was locked goes.
        if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::lstat(leftover.c_str(), &named) == 0 && SameFile(held, named))
            ::unlink(leftover.c_str());
        ::close(fd);
    }
    ::closedir(dir);
}

bool AtomicFileWriter::OpenOwnTemporary(mode_t mode) {
    for (int attempt = 0; attempt < 64; ++attempt) {
        if (attempt > 0) temp_ = path_ + std::string(kTempMark) + RandomSuffix();
        fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
        if (fd_ < 0) {
            if (errno == EEXIST) continue;
            return false;
        }
        // Where the file system has no locks the fresh name alone serves:
        // a clean-up there cannot take a lock either, so it removes nothing.
        while (::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
        }
        struct stat held {}, named {};
        if (::fstat(fd_, &held) == 0 && ::lstat(temp_.c_str(), &named) == 0 && SameFile(held, named)) return true;
        // Another writer's clean-up took the file between its creation and
        // the lock: start again under a new name.
        ::close(fd_);
        fd_ = -1;
    }
    errno = EEXIST;
    return false;
}

void AtomicFileWriter::SetFaultHook(FaultHook hook) {
    std::lock_guard<std::mutex> lock(g_hookMutex);
    g_hook = hook ? std::make_shared<const FaultHook>(std::move(hook)) : nullptr;
}

AtomicFileWriter::AtomicFileWriter(std::string path, Options options)
    : path_(std::move(path)),
      ownTemp_(options.tempPath.empty()),
      temp_(ownTemp_ ? path_ + std::string(kTempMark) + RandomSuffix() : std::move(options.tempPath)) {
    if (int e = Injected(Step::Open, path_)) {
        Fail("open", e);
        return;
    }
    struct stat st {};
    if (options.keepMode && ::stat(path_.c_str(), &st) == 0) options.mode = st.st_mode & 07777;
    if (ownTemp_) {
        RemoveStaleTemporaries(path_);
        if (!OpenOwnTemporary(options.mode)) Fail("open", errno);
        return;
    }
    // Always a new file: a leftover could carry wider permissions, and a link
    // planted at the temporary path would send the bytes elsewhere.
    ::unlink(temp_.c_str());
    fd_ = ::open(temp_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, options.mode);
    if (fd_ < 0) Fail("open", errno);
}

AtomicFileWriter::~AtomicFileWriter() {
    if (!committed_) Abandon();
}

bool AtomicFileWriter::Fail(const char* step, int error) {
    if (error_.empty()) error_ = std::string(step) + " " + temp_ + ": " + std::strerror(error);
    Abandon();
    return false;
}

void AtomicFileWriter::Abandon() {
    if (fd_ >= 0) {
        ::unlink(temp_.c_str());  // while the lock still marks the file as this writer's
        ::close(fd_);
        fd_ = -1;
    }
}

bool AtomicFileWriter::Write(const void* data, size_t size) {
    if (!ok()) return false;
    if (int e = Injected(Step::Write, path_)) return Fail("write", e);
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        ssize_t n = ::write(fd_, p, size);
        if (n < 0) {
            if (errno == EINTR) continue;
            return Fail("write", errno);
        }
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

bool AtomicFileWriter::Preallocate(uint64_t size) {
    if (!ok()) return false;
    if (int e = Injected(Step::Write, path_)) return Fail("write", e);
    if (::ftruncate(fd_, static_cast<off_t>(size)) != 0) return Fail("write", errno);
    preallocated_ = true;
    return true;
}

bool AtomicFileWriter::Commit() {
    if (!ok()) return false;
    if (preallocated_) {
        const off_t end = ::lseek(fd_, 0, SEEK_CUR);
        if (end < 0 || ::ftruncate(fd_, end) != 0) return Fail("write", errno);
    }
    if (int e = Injected(Step::Flush, path_)) return Fail("flush", e);
    if (::fsync(fd_) != 0) return Fail("flush", errno);
    // A second descriptor keeps the lock up to the rename, so that no other
    // writer takes the temporary file for a leftover after the close.
    const int lockFd = ::dup(fd_);
    int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) {
        int e = errno;
        ::unlink(temp_.c_str());
        if (lockFd >= 0) ::close(lockFd);
        if (error_.empty()) error_ = "close " + temp_ + ": " + std::strerror(e);
        return false;
    }
    int e = Injected(Step::Rename, path_);
    if (e == 0 && ::rename(temp_.c_str(), path_.c_str()) != 0) e = errno;
    if (e != 0) ::unlink(temp_.c_str());
    if (lockFd >= 0) ::close(lockFd);
    if (e != 0) {
        if (error_.empty()) error_ = "rename " + temp_ + " to " + path_ + ": " + std::strerror(e);
        return false;
    }
    committed_ = true;
    // Make the rename itself durable.
    std::string folder = std::filesystem::path(path_).parent_path().string();
    int dfd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

bool AtomicFileWriter::WriteFile(const std::string& path, std::string_view data, std::string* error,
                                 Options options) {
    AtomicFileWriter w(path, std::move(options));
    bool done = w.Write(data) && w.Commit();
    if (!done && error != nullptr) *error = w.error();
    return done;
}

bool AtomicFileWriter::CopyFile(const std::string& from, const std::string& path, std::string* error,
                                Options options) {
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        if (error != nullptr) *error = "open " + from + ": " + std::strerror(errno);
        return false;
    }
    AtomicFileWriter w(path, std::move(options));
    char buffer[64 * 1024];
    std::string readError;
    while (w.ok()) {
        ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) readError = "read " + from + ": " + std::strerror(errno);
        if (n <= 0) break;
        w.Write(buffer, static_cast<size_t>(n));
    }
    ::close(in);
    if (!readError.empty()) {
        if (error != nullptr) *error = readError;
        return false;  // the writer's destructor removes the temporary file
    }
    bool done = w.Commit();
    if (!done && error != nullptr) *error = w.error();
    return done;
}

}  // namespace engine
