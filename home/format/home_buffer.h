#pragma once
// Outside bytes of the home files are verified before anything reads them.
// Nested buffers (payloads, block bytes) sit in byte vectors aligned to four
// only, so they are copied into storage of their own before they are read.

#include <cstdint>
#include <cstring>
#include <optional>
#include <type_traits>
#include <span>
#include <string>
#include <vector>

#include <flatbuffers/flatbuffers.h>

#include "home/format/home_formats_generated.h"
#include "home/world_data/math_types.h"
#include "tables/table_registry.h"

namespace home {

template <class T>
bool VerifyHomeBuffer(std::span<const uint8_t> bytes) {
    if (bytes.empty()) return false;
    return tables::VerifyTableRoot<T>(bytes.data(), bytes.size());
}

// The bytes of a [ubyte] field as a span (empty when absent).
inline std::span<const uint8_t> FieldBytes(const flatbuffers::Vector<uint8_t>* v) {
    return v == nullptr ? std::span<const uint8_t>() : std::span<const uint8_t>(v->data(), v->size());
}

// Stores the reason when the caller asked for it; false.
inline bool FailWith(std::string* error, std::string text) {
    if (error != nullptr) *error = std::move(text);
    return false;
}

// A vector field written only when its source is not empty.
template <class T>
flatbuffers::Offset<flatbuffers::Vector<T>> VectorOrNone(flatbuffers::FlatBufferBuilder& b, const std::vector<T>& v) {
    return v.empty() ? 0 : b.CreateVector(v);
}

// A vector field's elements (none when absent). The verifier checks a
// vector's length field only, so 8-byte elements may sit 4 bytes off their
// alignment in a verified buffer: scalars are copied as bytes, never loaded
// in place.
template <class T>
std::vector<T> CopyVector(const flatbuffers::Vector<T>* v) {
    if (v == nullptr) return {};
    if constexpr (std::is_arithmetic_v<T>) {
        static_assert(FLATBUFFERS_LITTLEENDIAN, "stored scalars are little-endian");
        std::vector<T> out(v->size());
        if (!out.empty()) std::memcpy(out.data(), v->Data(), out.size() * sizeof(T));
        return out;
    } else {
        return std::vector<T>(v->begin(), v->end());
    }
}

// A vector field's elements, or nothing when the field is absent.
template <class T>
std::optional<std::vector<T>> CopyOrAbsent(const flatbuffers::Vector<T>* v) {
    if (v == nullptr) return std::nullopt;
    return CopyVector(v);
}

inline int4 IEAABBToInt4(const IsometricEngine::IE_AABB& a) { return {a.Min().X(), a.Min().Y(), a.Max().X(), a.Max().Y()}; }
inline int2 IEPointToInt2(const IsometricEngine::IE_Point& p) { return {p.X(), p.Y()}; }

// A verified copy of a nested buffer and its root.
template <class T>
struct NestedBuffer {
    std::vector<uint8_t> bytes;
    const T* root = nullptr;

    NestedBuffer() = default;
    NestedBuffer(NestedBuffer&&) noexcept = default;  // a moved vector keeps its storage
    NestedBuffer& operator=(NestedBuffer&&) noexcept = default;
    NestedBuffer(const NestedBuffer&) = delete;
    NestedBuffer& operator=(const NestedBuffer&) = delete;

    // False (and nothing kept) when the bytes are not a buffer of T.
    bool Assign(std::span<const uint8_t> in) {
        bytes.assign(in.begin(), in.end());
        if (!VerifyHomeBuffer<T>(bytes)) {
            bytes.clear();
            root = nullptr;
            return false;
        }
        root = flatbuffers::GetRoot<T>(bytes.data());
        return true;
    }
    explicit operator bool() const { return root != nullptr; }
    const T* operator->() const { return root; }
};

}  // namespace home
