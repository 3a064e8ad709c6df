#pragma once
// One process-wide byte buffer with a write cursor, for composing paths,
// table names and keys without intermediate strings: Reset, Append pieces,
// ToString(0). Main thread only; a whole Reset ... ToString run must have no
// other user in between.
//
// An append that does not fit writes nothing and returns false. Callers
// usually ignore the results, so any refused append since the last Reset
// also makes ToString throw ByteBuilderOverflow (after an error line)
// instead of returning a shortened path.

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace Code::Texts {

class ByteBuilderOverflow : public std::length_error {
public:
    using std::length_error::length_error;
};

class ByteBuilder {
public:
    static constexpr std::string_view NumberBytes = "0123456789.-";
    // "True" followed by "slaF" ("False" read backwards from the end).
    static constexpr std::string_view BoolBytes = "TrueslaF";

    // The buffer (1024 bytes at start) and the cursor; Lua and the native table
    // reader may read and replace them.
    static std::vector<uint8_t>& Cache();
    static void Cache(std::vector<uint8_t> cache);
    static int32_t Offset();
    // Moves the cursor (0 to the buffer's length) and starts a new content,
    // as Reset does: the overflow mark is cleared.
    static void Offset(int32_t offset);

    static void Reset();
    // A new zero-filled buffer of `size` bytes; cursor at 0.
    static void Resize(int32_t size);

    // UTF-8 text, copied byte for byte.
    static bool Append(std::string_view str);
    static bool Append(const char* str) { return Append(std::string_view(str)); }
    static bool Append(const std::string& str) { return Append(std::string_view(str)); }
    static bool Append(char c);
    static bool Append(uint8_t b);
    static bool Append(std::span<const uint8_t> bytes);
    static bool Append(bool b);
    // `number` as exactly `formatCount` decimal digits, zero-padded, higher
    // digits dropped; a negative number or count is refused.
    static bool Append(int32_t number, int32_t formatCount);

    // The bytes from `index` to the cursor as text.
    static std::string ToString(int32_t index = 0);

    // Whether an append was refused since the last Reset.
    static bool Overflowed();
};

}  // namespace Code::Texts
