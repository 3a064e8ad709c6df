#include "engine/data_folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <utility>

namespace engine {
namespace {

// The holder's pid as it wrote it; 0 while it has not yet.
pid_t ReadHolder(int fd) {
    char text[32] = {};
    const ssize_t n = ::pread(fd, text, sizeof text - 1, 0);
    if (n <= 0) return 0;
    long pid = 0;
    const auto [end, ec] = std::from_chars(text, text + n, pid);
    return ec == std::errc() && end != text && pid > 0 ? static_cast<pid_t>(pid) : 0;
}

}  // namespace

DataFolderLock::DataFolderLock(std::string folder) : folder_(std::move(folder)) {
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    // Written in place, not replaced whole: the lock belongs to this one
    // file, and its text is only a note of who holds it.
    const std::string path = folder_ + "/" + kFileName;
    const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        error_ = "cannot open the lock file " + path + ": " + std::strerror(errno);
        return;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int e = errno;
        if (e == EWOULDBLOCK) {
            // The holder writes its pid just after taking the lock.
            for (int i = 0; i < 50 && (holder_ = ReadHolder(fd)) == 0; ++i) ::usleep(2000);
            error_ = "the data folder " + folder_ + " is in use by " +
                     (holder_ > 0 ? "process " + std::to_string(holder_) : std::string("another process"));
        } else {
            error_ = "cannot lock " + path + ": " + std::strerror(e);
        }
        ::close(fd);
        return;
    }
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.data(), pid.size(), 0) != static_cast<ssize_t>(pid.size())) {
        error_ = "cannot write the lock file " + path + ": " + std::strerror(errno);
        ::close(fd);
        return;
    }
    fd_ = fd;
}

DataFolderLock::~DataFolderLock() {
    // The file stays: removing it would let a newcomer lock a fresh file
    // while a waiting process still locks the old one.
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace engine
