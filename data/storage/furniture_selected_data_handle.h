/*
 * Declares the blob's root layout and the handle that supplies path, version, construction and
 * copying to the generic blob handle, which this class extends.
 */
#pragma once
// The versioned data file of the furniture selection of one world area.

#include <cstdint>
#include <string>

#include "data/blob/blob_asset_handle.h"

namespace storage {

struct FurnitureSelectedData {
    int32_t SceneWorldAreaId;
    NativeUtility::BlobArray<int32_t> Selected;

    // Only the array is checked; any SceneWorldAreaId is accepted.
    bool Verify(const NativeUtility::BlobVerifier& v) const { return v.Array(Selected); }
};
// 4 bytes for the id plus 16 for the array header, with no padding. The root is stored as laid out
// here, so a changed size means a changed file format.
static_assert(sizeof(FurnitureSelectedData) == 20, "FurnitureSelectedData root is 20 bytes");

class FurnitureSelectedDataHandle final : public NativeUtility::BlobAssetHandle<FurnitureSelectedData> {
public:
    using Blob = NativeUtility::BlobAssetReference<FurnitureSelectedData>;

    explicit FurnitureSelectedDataHandle(int32_t allocSize, bool isTransaction = false);

    int32_t AllocSize() const { return mAllocSize; }
    // Does not resize a blob already held; the value is used by Construct and CheckAllocSize.
    void AllocSize(int32_t value) { mAllocSize = value; }

    int32_t Version() override { return 1; }
    std::string Path() override;
    Blob Construct() override;
    void CopyTo(Blob& source, Blob& target) override;
    bool CheckAllocSize(Blob& blob) override;
    std::string HandleTypeName() const override { return "FurnitureSelectedDataHandle"; }
    std::string ToString() const;

private:
    int32_t mAllocSize;
};

}  // namespace storage
