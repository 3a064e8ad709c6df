#pragma once
// A cross-cast (to an interface beside the item's main base) that remembers,
// per most-derived class, where the interface sits: after the first
// dynamic_cast of a class, a cast costs a type look-up and an add. The fall
// passes ask every piece of the board whether it is a multi-cell block, many
// times a frame, and a failed dynamic_cast walks the whole class tree.

#include <array>
#include <cstddef>
#include <cstdint>
#include <typeinfo>

namespace Core {

template <class To, class From>
To* ClassCast(From* from) {
    if (from == nullptr) return nullptr;
    struct Entry {
        const std::type_info* type = nullptr;
        std::ptrdiff_t offset = 0;
        bool is = false;
    };
    // Direct-mapped by the class's type record; per thread, as levels may run on workers.
    thread_local std::array<Entry, 64> cache{};
    const std::type_info& type = typeid(*from);
    Entry& e = cache[(reinterpret_cast<std::uintptr_t>(&type) >> 4) & 63];
    if (e.type != &type) {
        To* to = dynamic_cast<To*>(from);
        e.type = &type;
        e.is = to != nullptr;
        e.offset = to != nullptr ? reinterpret_cast<const char*>(to) - reinterpret_cast<const char*>(from) : 0;
        return to;
    }
    if (!e.is) return nullptr;
    return reinterpret_cast<To*>(const_cast<char*>(reinterpret_cast<const char*>(from)) + e.offset);
}

}  // namespace Core
