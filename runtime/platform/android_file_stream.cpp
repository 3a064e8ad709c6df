#include "runtime/platform/android_file_stream.h"

#include <algorithm>
#include <cstring>

#include "runtime/platform/android_unzip.h"

namespace Core {

using engine::android::AndroidJavaClass;
using engine::android::JavaBytes;

AndroidFileStream::AndroidFileStream(std::string fileName_, uint32_t chunkSize_)
    : fileName(std::move(fileName_)), chunkSize(chunkSize_) {
    open();
}

AndroidFileStream::~AndroidFileStream() = default;

bool AndroidFileStream::open() {
    androidJavaClass = AndroidJavaClass::Create(AndroidUnzip::kAssetsHelperClass);
    instanceHashCode = androidJavaClass->CallStatic<int>("New");
    bool ok = androidJavaClass->CallStatic<bool>("Open", instanceHashCode, fileName);
    length = ok ? androidJavaClass->CallStatic<int>("Available", instanceHashCode) : 0;
    return ok;
}

std::optional<std::vector<uint8_t>> AndroidFileStream::getNextChunk() {
    auto bytes = androidJavaClass->CallStatic<std::optional<JavaBytes>>("Buffer", instanceHashCode, chunkSize);
    if (bytes) currentPosition += static_cast<int>(bytes->size());
    return bytes;
}

int AndroidFileStream::Read(std::span<uint8_t> buffer, int offset, int count) {
    auto bytes = androidJavaClass->CallStatic<std::optional<JavaBytes>>("Buffer2", instanceHashCode, offset, count);
    if (!bytes) return 0;
    // An over-long answer is cut to the buffer rather than overrunning it.
    size_t n = std::min(bytes->size(), buffer.size());
    if (n > 0) std::memcpy(buffer.data(), bytes->data(), n);
    currentPosition += static_cast<int>(n);
    return static_cast<int>(n);
}

void AndroidFileStream::close() {
    if (androidJavaClass) {
        androidJavaClass->CallStatic("Destroy", instanceHashCode);
        androidJavaClass->Dispose();
        androidJavaClass.reset();
        instanceHashCode = 0;
    }
}

}  // namespace Core
