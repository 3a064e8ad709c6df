/*
 * Reads through the base stream, then unscrambles just the bytes that arrived.
 */
#include "content/streams/ab_file_stream.h"

#include "runtime/core/xor_encryption.h"

namespace AssetBundleMgr {

int32_t ABFileStream::Read(std::span<uint8_t> array, int32_t offset, int32_t count) {
    // Taken before the read moves it, since the key follows the first byte's position.
    const int64_t position = Position();
    const int32_t n = FileStream::Read(array, offset, count);
    if (AbEncyption && n > 0)
        Core::XOREncryption::Shift(array, offset, n, position - static_cast<int64_t>(m_padOffset));
    return n;
}

}  // namespace AssetBundleMgr
