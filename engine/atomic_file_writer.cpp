#include "engine/atomic_file_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <mutex>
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

}  // namespace

void AtomicFileWriter::SetFaultHook(FaultHook hook) {
    std::lock_guard<std::mutex> lock(g_hookMutex);
    g_hook = hook ? std::make_shared<const FaultHook>(std::move(hook)) : nullptr;
}

AtomicFileWriter::AtomicFileWriter(std::string path, Options options)
    : path_(std::move(path)), temp_(options.tempPath.empty() ? path_ + ".tmp" : std::move(options.tempPath)) {
    if (int e = Injected(Step::Open, path_)) {
        Fail("open", e);
        return;
    }
    // Always a new file: a leftover could carry wider permissions, and a link
    // planted at the temporary path would send the bytes elsewhere.
    ::unlink(temp_.c_str());
    struct stat st {};
    if (options.keepMode && ::stat(path_.c_str(), &st) == 0) options.mode = st.st_mode & 07777;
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
        ::close(fd_);
        fd_ = -1;
        ::unlink(temp_.c_str());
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
    int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) {
        int e = errno;
        ::unlink(temp_.c_str());
        if (error_.empty()) error_ = "close " + temp_ + ": " + std::strerror(e);
        return false;
    }
    int e = Injected(Step::Rename, path_);
    if (e == 0 && ::rename(temp_.c_str(), path_.c_str()) != 0) e = errno;
    if (e != 0) {
        ::unlink(temp_.c_str());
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
