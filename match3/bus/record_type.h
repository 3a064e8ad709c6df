#pragma once
// The identity of a message record type: equal for one type, different for
// two, and usable as a key. Ids are dense, handed out in the order in which
// the process first names each type, so tables keyed by them can be arrays.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>

namespace Core {

class RecordType {
public:
    static constexpr uint32_t NoType = 0xFFFFFFFFu;

    constexpr RecordType() = default;

    template <class T>
    static RecordType Of() {
        static const RecordType type(Next());
        return type;
    }

    constexpr uint32_t id() const { return id_; }
    constexpr bool valid() const { return id_ != NoType; }
    friend constexpr bool operator==(RecordType a, RecordType b) { return a.id_ == b.id_; }
    friend constexpr bool operator!=(RecordType a, RecordType b) { return a.id_ != b.id_; }

private:
    explicit constexpr RecordType(uint32_t id) : id_(id) {}
    static uint32_t Next() {
        static std::atomic<uint32_t> next{0};
        return next.fetch_add(1, std::memory_order_relaxed);
    }
    uint32_t id_ = NoType;
};

// A per-type address known at link time: a type check without the guarded
// first-use id.
template <class T>
struct RecordTag {
    static constexpr char tag = 0;
};
template <class T>
constexpr const void* RecordTagOf() {
    return &RecordTag<T>::tag;
}

}  // namespace Core

template <>
struct std::hash<Core::RecordType> {
    std::size_t operator()(Core::RecordType t) const noexcept { return t.id(); }
};
