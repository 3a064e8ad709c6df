#pragma once
// A file stream that unscrambles scrambled bundle files while the engine
// reads them: byte k of the scrambled data takes key byte k mod 256 of
// Core::XOREncryption, whatever the sizes and order of reads and seeks.

#include <cstdint>
#include <string>

#include "engine/stream.h"

namespace AssetBundleMgr {

class ABFileStream final : public engine::FileStream {
public:
    ABFileStream(const std::string& path, engine::FileMode mode, engine::FileAccess access, engine::FileShare share,
                 int32_t bufferSize, bool useAsync, bool abEncyption)
        : FileStream(path, mode, access, share, bufferSize, useAsync), AbEncyption(abEncyption) {}

    int32_t Read(std::span<uint8_t> array, int32_t offset, int32_t count) override;

    bool AbEncyption;
    // Where the scrambled data begins in the file.
    uint64_t m_padOffset = 0;
};

}  // namespace AssetBundleMgr
