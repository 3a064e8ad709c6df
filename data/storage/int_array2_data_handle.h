#pragma once
// The versioned data file of two int32 arrays (the task-type integer data of
// the local storage), kept in the archive store.

#include <cstdint>
#include <string>

#include "data/blob/blob_asset_handle.h"

namespace storage {

struct IntArray2Data {
    NativeUtility::BlobArray<int32_t> Des;
    NativeUtility::BlobArray<int32_t> Data;

    bool Verify(const NativeUtility::BlobVerifier& v) const { return v.Array(Des) && v.Array(Data); }
};
static_assert(sizeof(IntArray2Data) == 32, "IntArray2Data root is 32 bytes");

class IntArray2DataHandle final : public NativeUtility::BlobAssetHandle<IntArray2Data> {
public:
    using Blob = NativeUtility::BlobAssetReference<IntArray2Data>;

    // With fullSize the arrays' sizes equal their capacities.
    IntArray2DataHandle(int32_t typeId, std::string localPath, int32_t version, bool fullSize, bool isTransaction);
    ~IntArray2DataHandle() override = default;

    int32_t TypeId() const { return mTypeId; }
    // The full path once computed, else empty.
    const std::string& SavePath() const { return mPath; }
    int32_t DesCapacity() const { return mDesCapacity; }
    // std::invalid_argument below 1.
    void DesCapacity(int32_t value);
    int32_t DataCapacity() const { return mDataCapacity; }
    void DataCapacity(int32_t value);

    int32_t Version() override { return mVersion; }
    std::string Path() override;
    Blob Construct() override;
    void CopyTo(Blob& source, Blob& target) override;
    bool CheckAllocSize(Blob& blob) override;
    std::string HandleTypeName() const override { return "IntArray2DataHandle"; }

private:
    int32_t mTypeId;
    std::string mLocalPath;
    int32_t mVersion;
    bool mFullSize;
    int32_t mDesCapacity = 1;
    int32_t mDataCapacity = 1;
    std::string mPath;
};

}  // namespace storage
