#pragma once
// The animator's hash of a state or parameter name: CRC-32 of the UTF-8
// bytes, as a signed 32-bit value. Authored animator data stores these.

#include <cstdint>
#include <string_view>

namespace engine {

int32_t AnimatorStringToHash(std::string_view name);

}  // namespace engine
