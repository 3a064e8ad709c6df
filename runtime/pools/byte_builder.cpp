#include "runtime/pools/byte_builder.h"

#include <algorithm>
#include <cstring>

#include "runtime/logging/zb_debug.h"

namespace Code::Texts {
namespace {
struct State {
    std::vector<uint8_t> cache = std::vector<uint8_t>(1024, 0);
    int32_t offset = 0;
    bool overflowed = false;
};
State& S() {
    static auto* s = new State;
    return *s;
}
bool Refuse() {
    S().overflowed = true;
    return false;
}
bool Fits(size_t n) { return static_cast<size_t>(S().offset) + n <= S().cache.size(); }
void Put(const void* p, size_t n) {
    if (n) std::memcpy(S().cache.data() + S().offset, p, n);
    S().offset += static_cast<int32_t>(n);
}
}  // namespace

std::vector<uint8_t>& ByteBuilder::Cache() { return S().cache; }

void ByteBuilder::Cache(std::vector<uint8_t> cache) {
    S().cache = std::move(cache);
    if (static_cast<size_t>(S().offset) > S().cache.size()) S().offset = static_cast<int32_t>(S().cache.size());
}

int32_t ByteBuilder::Offset() { return S().offset; }

void ByteBuilder::Offset(int32_t offset) {
    if (offset < 0 || static_cast<size_t>(offset) > S().cache.size())
        throw std::out_of_range("ByteBuilder.Offset outside the buffer");
    S().offset = offset;
    S().overflowed = false;
}

void ByteBuilder::Reset() {
    S().offset = 0;
    S().overflowed = false;
}

void ByteBuilder::Resize(int32_t size) {
    S().cache.assign(static_cast<size_t>(std::max(size, 0)), 0);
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
    for (int i = 0; i < 5; ++i) f[i] = BoolBytes[7 - i];
    Put(f, 5);
    return true;
}

bool ByteBuilder::Append(int32_t number, int32_t formatCount) {
    if (formatCount < 0) return Refuse();  // would move the cursor backwards
    if (formatCount > 0 && number < 0) return Refuse();
    if (!Fits(static_cast<size_t>(formatCount))) return Refuse();
    uint8_t* out = S().cache.data() + S().offset;
    for (int32_t i = formatCount - 1; i >= 0; --i) {
        out[i] = static_cast<uint8_t>(NumberBytes[static_cast<size_t>(number % 10)]);
        number /= 10;
    }
    S().offset += formatCount;
    return true;
}

std::string ByteBuilder::ToString(int32_t index) {
    if (index < 0 || index > S().offset) throw std::out_of_range("ByteBuilder.ToString index outside the content");
    if (S().overflowed) {
        std::string partial(reinterpret_cast<const char*>(S().cache.data()) + index,
                            static_cast<size_t>(S().offset - index));
        ZBDebug::LogError("ByteBuilder 内容超出缓冲区, 结果不完整: " + partial);
        throw ByteBuilderOverflow("ByteBuilder content did not fit its buffer: " + partial);
    }
    return std::string(reinterpret_cast<const char*>(S().cache.data()) + index,
                       static_cast<size_t>(S().offset - index));
}

bool ByteBuilder::Overflowed() { return S().overflowed; }

}  // namespace Code::Texts
