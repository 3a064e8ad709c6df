#pragma once
// What the table layer needs of the asset system's native binary assets: an
// asset that holds its content as a native block, and the load handle that
// keeps the block alive until it is given back. The asset subsystem supplies
// the implementations.

#include <cstdint>
#include <memory>
#include <string>

#include "engine/native_memory.h"

namespace config {

struct NativeBinary {
    int32_t m_Size = 0;
    uint8_t* m_Buffer = nullptr;
    engine::Allocator m_Allocator = engine::Allocator::Invalid;
};

class NativeBinaryAsset {
public:
    virtual ~NativeBinaryAsset() = default;
    // All zero when the asset holds no data. The block stays the asset's.
    virtual NativeBinary GetNativeBinary() const = 0;
};

// The asset system's side of one load.
class INativeBinaryLoadOperation {
public:
    virtual ~INativeBinaryLoadOperation() = default;
    virtual bool IsAlive(uint32_t version) const = 0;
    virtual const NativeBinaryAsset* Result(uint32_t version) const = 0;
    // Ends the asset's use; handles of this version are invalid afterwards.
    virtual void Release(uint32_t version) = 0;
};

// A small value, valid while the load it stands for is alive.
struct NativeBinaryAssetHandle {
    std::shared_ptr<INativeBinaryLoadOperation> operation;
    uint32_t version = 0;
    std::string locationName;

    bool IsValid() const { return operation != nullptr && operation->IsAlive(version); }
    const NativeBinaryAsset* Result() const { return IsValid() ? operation->Result(version) : nullptr; }
    void Release() {
        if (IsValid()) operation->Release(version);
    }
};

}  // namespace config
