/*
 * Implements reading and seeking over a C file handle and over a byte vector, with the same range
 * check in front of both reads. The file stream takes its length once, at opening, and uses it for
 * seeks from the end. Its handle is null once disposed, and Read and Seek then throw.
 */
#include "engine/stream.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <system_error>

namespace engine {

void Stream::CheckRange(std::span<uint8_t> array, int32_t offset, int32_t count) {
    // Negatives are refused before the casts: offset -1 with count 1 would otherwise wrap to 0 and
    // pass. The 64-bit sum keeps two large int32 values from overflowing.
    if (offset < 0 || count < 0 || static_cast<uint64_t>(offset) + static_cast<uint64_t>(count) > array.size())
        throw std::out_of_range("Stream.Read: range outside the array");
}

FileStream::FileStream(const std::string& path, FileMode, FileAccess, FileShare, int32_t bufferSize, bool)
    : path_(path) {
    file_ = std::fopen(path.c_str(), "rb");
    if (!file_) throw std::system_error(errno, std::generic_category(), "open " + path);
    if (bufferSize > 0) {
        buffer_.resize(static_cast<size_t>(bufferSize));
        // setvbuf has to come before any other operation on the file. The file uses buffer_ until
        // it is closed, so the vector must not be resized or freed earlier.
        std::setvbuf(file_, buffer_.data(), _IOFBF, buffer_.size());
    }
    if (fseeko(file_, 0, SEEK_END) != 0 || (length_ = ftello(file_)) < 0 || fseeko(file_, 0, SEEK_SET) != 0) {
        // fclose may change errno, so it is kept first. The destructor does not run when a
        // constructor throws, hence the close here.
        int e = errno;
        std::fclose(file_);
        file_ = nullptr;
        throw std::system_error(e, std::generic_category(), "seek " + path);
    }
}

FileStream::~FileStream() { Dispose(); }

void FileStream::Dispose() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

int32_t FileStream::Read(std::span<uint8_t> array, int32_t offset, int32_t count) {
    CheckRange(array, offset, count);
    if (!file_) throw std::logic_error("FileStream.Read: stream closed: " + path_);
    size_t n = std::fread(array.data() + offset, 1, static_cast<size_t>(count), file_);
    // A short count alone means the end of the file; only ferror makes it a failure.
    if (n < static_cast<size_t>(count) && std::ferror(file_))
        throw std::system_error(errno, std::generic_category(), "read " + path_);
    return static_cast<int32_t>(n);
}

int64_t FileStream::Seek(int64_t offset, SeekOrigin origin) {
    if (!file_) throw std::logic_error("FileStream.Seek: stream closed: " + path_);
    int64_t base = origin == SeekOrigin::Begin ? 0 : origin == SeekOrigin::Current ? Position() : length_;
    if (base + offset < 0) throw std::invalid_argument("FileStream.Seek: before the start of " + path_);
    if (fseeko(file_, base + offset, SEEK_SET) != 0)
        throw std::system_error(errno, std::generic_category(), "seek " + path_);
    return base + offset;
}

int64_t FileStream::Position() const { return file_ ? ftello(file_) : 0; }

int32_t MemoryStream::Read(std::span<uint8_t> array, int32_t offset, int32_t count) {
    CheckRange(array, offset, count);
    // Seek may leave the position past the end: with 10 bytes and position 12 the difference is
    // -2, raised to 0, so the read returns 0.
    int64_t left = std::max<int64_t>(0, Length() - position_);
    int32_t n = static_cast<int32_t>(std::min<int64_t>(left, count));
    if (n > 0) std::memcpy(array.data() + offset, bytes_.data() + position_, static_cast<size_t>(n));
    position_ += n;
    return n;
}

int64_t MemoryStream::Seek(int64_t offset, SeekOrigin origin) {
    int64_t base = origin == SeekOrigin::Begin ? 0 : origin == SeekOrigin::Current ? position_ : Length();
    if (base + offset < 0) throw std::invalid_argument("MemoryStream.Seek: before the start");
    position_ = base + offset;
    return position_;
}

}  // namespace engine
