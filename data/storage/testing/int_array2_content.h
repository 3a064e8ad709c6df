#pragma once
// The stored form of an integer data file with the given arrays, for tests.

#include <cstdint>
#include <span>
#include <vector>

#include "data/blob/blob_builder.h"
#include "data/storage/int_array2_data_handle.h"

namespace storage::testing {

inline std::vector<uint8_t> IntArray2Content(int32_t version, const std::vector<int32_t>& des, const std::vector<int32_t>& data) {
    NativeUtility::BlobBuilder b(engine::Allocator::Temp);
    auto& root = b.ConstructRoot<IntArray2Data>();
    b.Construct(root.Des, std::span<const int32_t>(des));
    b.Construct(root.Data, std::span<const int32_t>(data));
    auto blob = b.CreateBlobAssetReference<IntArray2Data>(engine::Allocator::Persistent);
    auto bytes = blob.GetBytes(version);
    blob.Dispose();
    return bytes;
}

}  // namespace storage::testing
