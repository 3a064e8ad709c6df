/*
 * Folds the object's address into 32 bits, so two live objects can share a number.
 */
#include "match3/core/hash_object.h"

#include <cstdint>

namespace Core {

int32_t HashObject::GetHashCode() const {
    auto v = reinterpret_cast<std::uintptr_t>(this);
    return static_cast<int32_t>(static_cast<uint32_t>(v ^ (v >> 32)));
}

}  // namespace Core
