#pragma once
// Objects that actions can be tied to. Items and views answer their guid; any
// other object answers a number derived from its identity.

#include <cstdint>

namespace Core {

class HashObject {
public:
    virtual ~HashObject() = default;
    virtual int32_t GetHashCode() const;
};

}  // namespace Core
