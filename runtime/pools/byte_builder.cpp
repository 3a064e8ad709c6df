/*
 * Builds text in one process-wide byte buffer by advancing a cursor. Each Append overload first
 * checks the room left and then either writes its whole piece or writes nothing and sets the
 * overflow mark through Refuse. ToString reads from an index up to the cursor and throws if the
 * mark is set, so ignored Append results still surface. The methods share one ByteBuilderState and
 * take no lock, and its cursor is expected to stay between 0 and the buffer's size.
 */
#include "runtime/pools/byte_builder.h"

#include <algorithm>
#include <cstring>

#include "runtime/logging/zb_debug.h"

namespace Code::Texts {
namespace {
// The bytes from 0 to offset are the content; what lies beyond may be left over from earlier use,
// as Reset does not clear it.
struct ByteBuilderState {
    std::vector<uint8_t> cache = std::vector<uint8_t>(1024, 0);
    int32_t offset = 0;
    bool overflowed = false;
};
// Created on first use and never deleted, so it stays usable while other static objects are being
// destroyed.
ByteBuilderState& byteBuilderState() {
    static auto* s = new ByteBuilderState;
    return *s;
}
// Returns false so that an Append can mark the overflow and report it in one statement.
bool Refuse() {
    byteBuilderState().overflowed = true;
    return false;
}
bool Fits(size_t n) { return static_cast<size_t>(byteBuilderState().offset) + n <= byteBuilderState().cache.size(); }
// Callers must have checked Fits. The test for n matters because an empty view may carry a null
// pointer, which memcpy must not be given.
void Put(const void* p, size_t n) {
    if (n) std::memcpy(byteBuilderState().cache.data() + byteBuilderState().offset, p, n);
    byteBuilderState().offset += static_cast<int32_t>(n);
}
}  // namespace

std::vector<uint8_t>& ByteBuilder::Cache() { return byteBuilderState().cache; }

void ByteBuilder::Cache(std::vector<uint8_t> cache) {
    byteBuilderState().cache = std::move(cache);
    // Pulls the cursor back when the new buffer is shorter: with the cursor at 10 and 4 new bytes
    // it becomes 4. The overflow mark is left as it was.
    if (static_cast<size_t>(byteBuilderState().offset) > byteBuilderState().cache.size()) byteBuilderState().offset = static_cast<int32_t>(byteBuilderState().cache.size());
}

int32_t ByteBuilder::Offset() { return byteBuilderState().offset; }

void ByteBuilder::Offset(int32_t offset) {
    // An offset equal to the size is valid and means a full buffer.
    if (offset < 0 || static_cast<size_t>(offset) > byteBuilderState().cache.size())
        throw std::out_of_range("ByteBuilder.Offset outside the buffer");
    byteBuilderState().offset = offset;
    byteBuilderState().overflowed = false;
}

void ByteBuilder::Reset() {
    byteBuilderState().offset = 0;
    byteBuilderState().overflowed = false;
}

void ByteBuilder::Resize(int32_t size) {
    // A negative size gives an empty buffer, which then refuses any append of at least one byte.
    byteBuilderState().cache.assign(static_cast<size_t>(std::max(size, 0)), 0);
    Reset();
}

bool ByteBuilder::Append(std::string_view str) {
    if (!Fits(str.size())) return Refuse();
    Put(str.data(), str.size());
    return true;
}

bool ByteBuilder::Append(char c) {
    if (!Fits(1)) return Refuse();
    Put(&c, 1);
    return true;
}

bool ByteBuilder::Append(uint8_t b) {
    if (!Fits(1)) return Refuse();
    Put(&b, 1);
    return true;
}

bool ByteBuilder::Append(std::span<const uint8_t> bytes) {
    if (!Fits(bytes.size())) return Refuse();
    Put(bytes.data(), bytes.size());
    return true;
}

bool ByteBuilder::Append(bool b) {
    if (b) {
        if (!Fits(4)) return Refuse();
        Put(BoolBytes.data(), 4);
        return true;
    }
    if (!Fits(5)) return Refuse();
    char f[5];
    // Reads indices 7 down to 3 of "TrueslaF", giving F, a, l, s, e; the "e" at index 3 is shared
    // with "True".
    for (int i = 0; i < 5; ++i) f[i] = BoolBytes[7 - i];
    Put(f, 5);
    return true;
}

bool ByteBuilder::Append(int32_t number, int32_t formatCount) {
    if (formatCount < 0) return Refuse();  // would move the cursor backwards
    // A negative number would make number % 10 negative and index outside the digit table. With a
    // count of 0 no digit is taken, so any number is accepted.
    if (formatCount > 0 && number < 0) return Refuse();
    if (!Fits(static_cast<size_t>(formatCount))) return Refuse();
    uint8_t* out = byteBuilderState().cache.data() + byteBuilderState().offset;
    // Fills from the right: 345 with a count of 2 writes 5, then 4, and drops the 3, while 7 gives
    // "07".
    for (int32_t i = formatCount - 1; i >= 0; --i) {
        out[i] = static_cast<uint8_t>(NumberBytes[static_cast<size_t>(number % 10)]);
        number /= 10;
    }
    byteBuilderState().offset += formatCount;
    return true;
}

std::string ByteBuilder::ToString(int32_t index) {
    // The index is checked before the overflow mark, so a bad index throws out_of_range even after
    // a refused append. An index equal to the cursor is valid and gives an empty string.
    if (index < 0 || index > byteBuilderState().offset) throw std::out_of_range("ByteBuilder.ToString index outside the content");
    if (byteBuilderState().overflowed) {
        std::string partial(reinterpret_cast<const char*>(byteBuilderState().cache.data()) + index,
                            static_cast<size_t>(byteBuilderState().offset - index));
        ZBDebug::LogError("ByteBuilder 内容超出缓冲区, 结果不完整: " + partial);
        throw ByteBuilderOverflow("ByteBuilder content did not fit its buffer: " + partial);
    }
    return std::string(reinterpret_cast<const char*>(byteBuilderState().cache.data()) + index,
                       static_cast<size_t>(byteBuilderState().offset - index));
}

bool ByteBuilder::Overflowed() { return byteBuilderState().overflowed; }

}  // namespace Code::Texts
