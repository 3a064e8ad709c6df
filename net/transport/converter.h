#pragma once
// Byte-order helpers of the socket namespace (the transport itself frames
// nothing by hand and does not use them).
#include <bit>
#include <cstdint>
#include <cstring>

namespace QuorNetwork::Sockets {

struct Converter {
    static uint16_t swapByteOrder(uint16_t v) { return static_cast<uint16_t>((v >> 8) | (v << 8)); }
    static uint32_t swapByteOrder(uint32_t v) { return __builtin_bswap32(v); }
    static int32_t swapByteOrder(int32_t v) { return static_cast<int32_t>(__builtin_bswap32(static_cast<uint32_t>(v))); }
    static int64_t swapByteOrder(int64_t v) { return static_cast<int64_t>(__builtin_bswap64(static_cast<uint64_t>(v))); }
    static double swapByteOrder(double v) {
        uint64_t bits = __builtin_bswap64(std::bit_cast<uint64_t>(v));
        return std::bit_cast<double>(bits);
    }
    template <class T>
    static T GetBigEndian(T v) {
        return swapByteOrder(v);
    }
    template <class T>
    static T GetLittleEndian(T v) {
        return v;
    }
};

}  // namespace QuorNetwork::Sockets
