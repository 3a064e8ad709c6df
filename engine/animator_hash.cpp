/*
 * Runs zlib's CRC-32 over the name's bytes; values above 0x7fffffff come out as negative ids.
 */
#include "engine/animator_hash.h"

#include <zlib.h>

namespace engine {

int32_t AnimatorStringToHash(std::string_view name) {
    uLong crc = crc32(0L, Z_NULL, 0);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(name.data()), static_cast<uInt>(name.size()));
    return static_cast<int32_t>(static_cast<uint32_t>(crc));
}

}  // namespace engine
