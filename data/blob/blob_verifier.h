#pragma once
// Checks a blob read from outside before anything follows its offsets: every
// array and pointer record, and what it points at, must lie inside the data
// and be aligned for its element type. Root types of data files implement
//     bool Verify(const BlobVerifier& v) const;
// by passing each of their arrays and pointers (and those of nested records).

#include <cstddef>
#include <cstdint>
#include <stdexcept>

#include "data/blob/blob_array.h"

namespace NativeUtility {

// A blob from outside that failed its checks.
class BlobDataError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class BlobVerifier {
public:
    BlobVerifier(const void* data, int32_t length)
        : begin_(reinterpret_cast<uintptr_t>(data)), length_(length < 0 ? 0 : static_cast<uint64_t>(length)) {}

    // [p, p + size) inside the data.
    bool Contains(const void* p, int64_t size) const {
        if (size < 0) return false;
        uintptr_t a = reinterpret_cast<uintptr_t>(p);
        if (a < begin_) return false;
        uint64_t off = a - begin_;
        return off <= length_ && static_cast<uint64_t>(size) <= length_ - off;
    }

    template <class T>
    bool Root() const {
        return sizeof(T) <= length_;
    }

    template <class E>
    bool Array(const BlobArray<E>& a) const {
        if (!Contains(&a, sizeof(a)) || !Aligned(&a, alignof(int32_t))) return false;
        if (a.MCapacity == 0) return a.MSize == 0;  // no storage
        if (a.MCapacity < 0 || a.MSize < 0 || a.MSize > a.MCapacity || a.MTypeSize <= 0) return false;
        int64_t stride = a.MTypeSize > static_cast<int32_t>(sizeof(E)) ? a.MTypeSize : static_cast<int64_t>(sizeof(E));
        const void* start = a.GetUnsafePtr();
        return Aligned(start, alignof(E)) && Contains(start, stride * a.MCapacity);
    }

    template <class E>
    bool Ptr(const BlobPtr<E>& p) const {
        if (!Contains(&p, sizeof(p)) || !Aligned(&p, alignof(int32_t))) return false;
        if (p.OffsetPtr == 0) return true;
        if (p.MTypeSize < 0) return false;
        int64_t size = p.MTypeSize > static_cast<int32_t>(sizeof(E)) ? p.MTypeSize : static_cast<int64_t>(sizeof(E));
        const void* target = p.GetUnsafePtr();
        return Aligned(target, alignof(E)) && Contains(target, size);
    }

    bool String(const BlobString& s) const { return Array(s.Data); }

private:
    bool Aligned(const void* p, size_t alignment) const {
        return ((reinterpret_cast<uintptr_t>(p) - begin_) % alignment) == 0;
    }

    uintptr_t begin_;
    uint64_t length_;
};

template <class T>
concept VerifiableBlobRoot = requires(const T& root, const BlobVerifier& v) {
    { root.Verify(v) } -> std::convertible_to<bool>;
};

}  // namespace NativeUtility
