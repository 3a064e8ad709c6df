#pragma once
// Byte streams the engine reads from: a buffered file stream (read only) and
// a stream over bytes in memory. The engine's bundle reader takes any Stream,
// so a caller's stream (one that unscrambles, for example) sees every read.

#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

namespace engine {

enum class SeekOrigin { Begin = 0, Current = 1, End = 2 };
enum class FileMode { Open = 3 };
enum class FileAccess { Read = 1 };
enum class FileShare { None = 0, Read = 1 };

class Stream {
public:
    virtual ~Stream() = default;
    // Reads up to count bytes into array[offset..]; returns how many were
    // read, 0 at the end. A range outside the array throws std::out_of_range.
    virtual int32_t Read(std::span<uint8_t> array, int32_t offset, int32_t count) = 0;
    // The new position; a position before the start throws std::invalid_argument.
    virtual int64_t Seek(int64_t offset, SeekOrigin origin) = 0;
    virtual int64_t Position() const = 0;
    virtual int64_t Length() const = 0;
    virtual void Dispose() {}

protected:
    // Throws std::out_of_range unless [offset, offset + count) lies in the array.
    static void CheckRange(std::span<uint8_t> array, int32_t offset, int32_t count);
};

class FileStream : public Stream {
public:
    // Opens an existing file for reading; std::system_error when it cannot.
    FileStream(const std::string& path, FileMode mode, FileAccess access, FileShare share, int32_t bufferSize,
               bool useAsync);
    ~FileStream() override;
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;

    int32_t Read(std::span<uint8_t> array, int32_t offset, int32_t count) override;
    int64_t Seek(int64_t offset, SeekOrigin origin) override;
    int64_t Position() const override;
    int64_t Length() const override { return length_; }
    void Dispose() override;
    const std::string& Name() const { return path_; }

private:
    std::string path_;
    std::FILE* file_ = nullptr;
    std::vector<char> buffer_;
    int64_t length_ = 0;
};

class MemoryStream final : public Stream {
public:
    explicit MemoryStream(std::vector<uint8_t> bytes) : bytes_(std::move(bytes)) {}
    int32_t Read(std::span<uint8_t> array, int32_t offset, int32_t count) override;
    int64_t Seek(int64_t offset, SeekOrigin origin) override;
    int64_t Position() const override { return position_; }
    int64_t Length() const override { return static_cast<int64_t>(bytes_.size()); }

private:
    std::vector<uint8_t> bytes_;
    int64_t position_ = 0;
};

}  // namespace engine
