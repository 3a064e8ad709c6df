/*
 * Supplies the generic blob handle with the path, construction, copying and capacity check for a
 * pair of integer arrays. The two capacities drive both construction and the check, so they should
 * be set before the data is read or rebuilt.
 */
#include "data/storage/int_array2_data_handle.h"

#include <stdexcept>

#include "data/storage/user_data_folder.h"

namespace storage {

using NativeUtility::BlobBuilder;

IntArray2DataHandle::IntArray2DataHandle(int32_t typeId, std::string localPath, int32_t version, bool fullSize, bool isTransaction)
    : BlobAssetHandle(isTransaction), mTypeId(typeId), mLocalPath(std::move(localPath)), mVersion(version), mFullSize(fullSize) {}

void IntArray2DataHandle::DesCapacity(int32_t value) {
    if (value < 1) throw std::invalid_argument("IntArray2DataHandle DesCapacity size < 1!!!!!!");
    mDesCapacity = value;
}

void IntArray2DataHandle::DataCapacity(int32_t value) {
    if (value < 1) throw std::invalid_argument("IntArray2DataHandle DesCapacity size < 1!!!!!!");
    mDataCapacity = value;
}

std::string IntArray2DataHandle::Path() {
    // Built on the first call and kept, so a later change of the user folder has no effect on this
    // handle. Until then SavePath returns an empty string.
    if (mPath.empty()) mPath = UserDataFolder::Get() + mLocalPath;
    return mPath;
}

IntArray2DataHandle::Blob IntArray2DataHandle::Construct() {
    BlobBuilder builder(engine::Allocator::Temp, 65536);
    IntArray2Data& root = builder.ConstructRoot<IntArray2Data>();
    // With a capacity of 5, full-size mode starts with 5 usable entries; otherwise the array
    // starts with size 0 and room for 5.
    builder.Allocate(root.Des, mDesCapacity, mFullSize ? mDesCapacity : 0);
    builder.Allocate(root.Data, mDataCapacity, mFullSize ? mDataCapacity : 0);
    return builder.CreateBlobAssetReference<IntArray2Data>(engine::Allocator::Persistent);
}

void IntArray2DataHandle::CopyTo(Blob& source, Blob& target) {
    target.Value().Des.Copy(source.Value().Des, !mFullSize);
    target.Value().Data.Copy(source.Value().Data, !mFullSize);
}

bool IntArray2DataHandle::CheckAllocSize(Blob& blob) {
    // Both arrays must be large enough; one that is too small fails the whole blob.
    return blob.Value().Des.Capacity() >= mDesCapacity && blob.Value().Data.Capacity() >= mDataCapacity;
}

}  // namespace storage
