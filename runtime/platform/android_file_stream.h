#pragma once
// Reading a file packaged in the application through the assets plug-in:
// "New", "Open", "Available", then "Buffer"/"Buffer2" reads, then "Destroy".
// Forward-only and read-only.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/android_java.h"

namespace Core {

class AndroidFileStream {
public:
    explicit AndroidFileStream(std::string fileName, uint32_t chunkSize = 1024);
    ~AndroidFileStream();
    AndroidFileStream(const AndroidFileStream&) = delete;
    AndroidFileStream& operator=(const AndroidFileStream&) = delete;

    bool open();
    // The next chunk; nullopt when the plug-in answers null.
    std::optional<std::vector<uint8_t>> getNextChunk();
    // Asks for count bytes at offset and copies what arrives to the start of
    // buffer (never more than it holds). Returns the number copied.
    int Read(std::span<uint8_t> buffer, int offset, int count);
    bool isEnd() const { return currentPosition >= length; }

    bool CanRead() const { return true; }
    bool CanSeek() const { return false; }
    bool CanWrite() const { return false; }
    int64_t Length() const { return length; }
    int64_t Position() const { return currentPosition; }
    void SetPosition(int64_t) {}
    int64_t Seek(int64_t, int) { return currentPosition; }
    void Flush() {}
    void SetLength(int64_t) {}
    void Write(std::span<const uint8_t>, int, int) {}
    void close();
    void Close() { close(); }

    std::string fileName;
    int64_t length = 0;
    int currentPosition = 0;
    uint32_t chunkSize = 1024;
    std::shared_ptr<engine::android::AndroidJavaClass> androidJavaClass;
    int instanceHashCode = 0;
};

}  // namespace Core
