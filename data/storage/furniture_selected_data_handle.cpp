/*
 * Builds, copies and prints the blob that holds the selected furniture of an area. The allocation
 * size given to the handle becomes the array's capacity, and a blob with less room fails the
 * capacity check.
 */
#include "data/storage/furniture_selected_data_handle.h"

#include "data/storage/user_data_folder.h"

namespace storage {

FurnitureSelectedDataHandle::FurnitureSelectedDataHandle(int32_t allocSize, bool isTransaction)
    : BlobAssetHandle(isTransaction), mAllocSize(allocSize) {}

std::string FurnitureSelectedDataHandle::Path() { return UserDataFolder::Get() + "/furniture/furnitureSelect.bin"; }

FurnitureSelectedDataHandle::Blob FurnitureSelectedDataHandle::Construct() {
    NativeUtility::BlobBuilder builder(engine::Allocator::Temp, 65536);
    FurnitureSelectedData& root = builder.ConstructRoot<FurnitureSelectedData>();
    // Room for mAllocSize entries, but a size of 0: a new selection starts empty.
    builder.Allocate(root.Selected, mAllocSize, 0);
    return builder.CreateBlobAssetReference<FurnitureSelectedData>(engine::Allocator::Persistent);
}

void FurnitureSelectedDataHandle::CopyTo(Blob& source, Blob& target) {
    target.Value().Selected.Copy(source.Value().Selected, true);
    // The id is a plain field outside the array, so it needs its own copy; a new field in the root
    // would need one here too.
    target.Value().SceneWorldAreaId = source.Value().SceneWorldAreaId;
}

// More room than asked for also passes, so lowering the size does not reject an existing blob.
bool FurnitureSelectedDataHandle::CheckAllocSize(Blob& blob) { return blob.Value().Selected.Capacity() >= mAllocSize; }

std::string FurnitureSelectedDataHandle::ToString() const {
    if (!IsValid()) return "FurnitureSelectedDataHandle invalid!";
    const FurnitureSelectedData& d = Value();
    std::string text = "SceneWorldAreaId:" + std::to_string(d.SceneWorldAreaId) + "  Selected: size=" +
                       std::to_string(d.Selected.Size()) + " value=";
    // The separator goes before each value, the first one included.
    for (int32_t i = 0; i < d.Selected.Size(); ++i) text += "\xEF\xBC\x8C" + std::to_string(d.Selected[i]) + "  ";  // a full-width comma
    return text;
}

}  // namespace storage
