#pragma once
// Shared constants of the game: file suffixes, branch room ids, and the
// common UI animator state hashes.

#include <cstdint>

namespace Global {

struct GlobalDefinition {
    static constexpr const char* BinSuffix = ".bin";
    static constexpr const char* EncryptSuffix = ".enc";
    static constexpr int FirstBranchRoomId = 19901;
    static constexpr int LastBranchRoomId = 19900;
    static constexpr int MapJump = 1;
    static constexpr int SpaceFactor = 4;

    // Hashed once, in this order, on first use of any of them.
    static int32_t CommonOpenUIHash();
    static int32_t CommonCloseUIHash();
    static int32_t CommonButtonDownHash();
    static int32_t CommonButtonUpHash();
};

}  // namespace Global
