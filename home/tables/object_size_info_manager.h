/*
 * Answers how an object is anchored and how it may turn, from an index of size rows filled on
 * first use. The anchor and turning queries take either a config id or a packed object id and
 * resolve it in Row, which ends in GetAttributes. When that yields no row, each query falls back
 * to its own fixed answer.
 */
#pragma once
// The footprint anchors and turning rules ("Farm/IsoObjectSizeInfo.bytes")
// by config object id; the file's first row answers ids it does not list,
// and without a table the turning defaults answer.

#include <cstdint>
#include <utility>

#include "home/tables/farm_row_index.h"
#include "home/world_data/utility.h"
#include "tables/farm_tables_generated.h"

namespace home {

// FlipType of a row is cast straight to this enum, so these numbers must stay equal to those
// stored in the table.
enum class ObjectFlipType : int32_t { None = 0, DoubleDirection = 1, FourDirection = 2 };

class ObjectSizeInfoManager {
public:
    static constexpr const char* TableName = "Farm/IsoObjectSizeInfo.bytes";

    // Only the address is kept and Init may first use it at a later query, so the passed manager
    // must still be alive then.
    explicit ObjectSizeInfoManager(config::FlatbufferObjManager& manager = config::FlatbufferObjManager::Instance())
        : manager_(&manager) {}

    void Init() {
        index_.Init(*manager_, TableName, "ObjectSizeInfoManager",
                    "IsoObjectSizeInfo LoadTable\xEF\xBC\x9A" "Farm/IsoObjectSizeInfo.bytes Failed!!!!",
                    [](const Farm::IsoObjectSizeInfo& r) { return static_cast<uint64_t>(r.ObjectID()); },
                    DefaultRowRule::FirstRow);
    }
    const Farm::IsoObjectSizeInfo* GetAttributes(uint64_t configObjectId) {
        if (!index_.inited()) Init();
        return index_.Get(configObjectId);
    }
    bool IsUseAnchor(uint64_t objectID, bool isConfigID) {
        const auto* row = Row(objectID, isConfigID);
        return row != nullptr ? row->UseAnchor() : true;
    }
    // A short Anchor reads 0 for the elements it lacks.
    std::pair<int32_t, int32_t> GetAnchor(uint64_t objectID, bool isConfigID) {
        const auto* row = Row(objectID, isConfigID);
        if (row == nullptr) return {0, 0};
        return {tables::At(row->Anchor(), 0), tables::At(row->Anchor(), 1)};
    }
    ObjectFlipType GetFlipType(uint64_t objectID, bool isConfigID) {
        const auto* row = Row(objectID, isConfigID);
        return row != nullptr ? static_cast<ObjectFlipType>(row->FlipType()) : ObjectFlipType::DoubleDirection;
    }
    void Dispose() { index_.Dispose(); }

private:
    // GetAttributes expects a config id, so a packed id has to be unpacked first. A wrong
    // isConfigID would look up a different key, and the default row could hide the mistake.
    const Farm::IsoObjectSizeInfo* Row(uint64_t id, bool isConfigID) {
        return GetAttributes(isConfigID ? id : Utility::UnpackObjectIdToConfigObjectId(id));
    }

    config::FlatbufferObjManager* manager_;
    FarmRowIndex<Farm::IsoObjectSizeInfoTable, Farm::IsoObjectSizeInfo, uint64_t> index_;
};

}  // namespace home
