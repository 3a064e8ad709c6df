/*
 * Reads regular files either whole into a string or byte vector, or piece by piece into a sink.
 * Both ways open through OpenRegular, which turns away folders, pipes and devices, and both hold
 * the descriptor in a Closer so that every exit closes it. System errors become a Result through
 * Failed, and a read cut short by a signal is simply tried again.
 */
#include "engine/file_reader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <new>
#include <stdexcept>

namespace engine {
namespace {

// ENOTDIR counts as missing too: for "file/below", where "file" is a regular file, nothing can
// exist at the path.
FileReader::Result Failed(int error) {
    FileReader::Result r;
    r.missing = error == ENOENT || error == ENOTDIR;
    r.reason = std::strerror(error);
    return r;
}

// Opens a regular file for reading; fd -1 and the failure otherwise.
int OpenRegular(const std::string& path, FileReader::Result& failure, struct stat& st) {
    // Non-blocking, so that opening a pipe cannot hang; regular files ignore it.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        failure = Failed(errno);
        return -1;
    }
    // Checks the opened descriptor, not the path, so the file examined is the one that will be
    // read even if the path is replaced meanwhile. The error text is built before close, which
    // could overwrite errno.
    if (::fstat(fd, &st) != 0) {
        failure = Failed(errno);
    } else if (S_ISDIR(st.st_mode)) {
        failure = Failed(EISDIR);
    } else if (!S_ISREG(st.st_mode)) {
        failure.reason = "not a regular file";
    } else {
        return fd;
    }
    ::close(fd);
    return -1;
}

struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
};

template <class Bytes>
FileReader::Result Read(const std::string& path, Bytes& out, size_t maxBytes) {
    out.clear();
    FileReader::Result failure;
    struct stat st {};
    int fd = OpenRegular(path, failure, st);
    if (fd < 0) return failure;
    Closer closer{fd};
    // Drops what was read so far, so that a failed read hands back no partial content.
    auto tooLarge = [&] {
        FileReader::Result r;
        r.reason = "larger than " + std::to_string(maxBytes) + " bytes";
        out.clear();
        return r;
    };
    try {
        const size_t expected = static_cast<size_t>(st.st_size);
        if (expected > maxBytes) return tooLarge();
        // The size is only a hint: the file may change while it is read.
        out.resize(expected < 4096 ? 4096 : expected + 1);
        // The spare byte in the buffer lets an unchanged file end without growing it: 10000 bytes
        // go into a buffer of 10001, and the next read returns 0. A file reporting size 0 still
        // gets 4096 bytes to read into.
        size_t got = 0;
        for (;;) {
            // A full buffer must grow before the next read, since a read of zero bytes returns 0
            // and would pass for the end of the file. Checking the limit here stops a file that
            // keeps growing.
            if (got == out.size()) {
                if (got > maxBytes) return tooLarge();
                out.resize(out.size() * 2);
            }
            ssize_t n = ::read(fd, reinterpret_cast<char*>(out.data()) + got, out.size() - got);
            if (n < 0) {
                if (errno == EINTR) continue;
                int error = errno;
                out.clear();
                return Failed(error);
            }
            if (n == 0) break;
            got += static_cast<size_t>(n);
        }
        // Catches a file that grew past the limit without filling the buffer: with a limit of 5, a
        // sixth byte still fits in the 4096.
        if (got > maxBytes) return tooLarge();
        out.resize(got);
    } catch (const std::bad_alloc&) {
        out.clear();
        out.shrink_to_fit();
        FileReader::Result r;
        r.reason = "not enough memory for the file";
        return r;
    } catch (const std::length_error&) {
        out.clear();
        FileReader::Result r;
        r.reason = "not enough memory for the file";
        return r;
    }
    FileReader::Result r;
    r.ok = true;
    return r;
}

}  // namespace

FileReader::Result FileReader::ReadAll(const std::string& path, std::string& out, size_t maxBytes) {
    return Read(path, out, maxBytes);
}

FileReader::Result FileReader::ReadAll(const std::string& path, std::vector<uint8_t>& out, size_t maxBytes) {
    return Read(path, out, maxBytes);
}

FileReader::Result FileReader::ReadChunks(const std::string& path,
                                          const std::function<void(const uint8_t*, size_t)>& sink, size_t chunk) {
    FileReader::Result result;
    struct stat st {};
    int fd = OpenRegular(path, result, st);
    if (fd < 0) return result;
    Closer closer{fd};
    std::vector<uint8_t> buffer;
    try {
        // At least one byte, because a zero-length read would look like the end of the file.
        buffer.resize(chunk == 0 ? 1 : chunk);
    } catch (const std::bad_alloc&) {
        result.reason = "not enough memory for the file";
        return result;
    }
    for (;;) {
        ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            // The sink may already have received earlier pieces by now; a caller must discard them
            // when the result is not ok.
            return Failed(errno);
        }
        if (n == 0) break;
        sink(buffer.data(), static_cast<size_t>(n));
    }
    result.ok = true;
    return result;
}

}  // namespace engine
