#pragma once
// One edit of a placed object as a value record, its generators, the new
// box a move or turn gives, and the purchase-limit check run before a new
// object is made.

#include <cstdint>
#include <functional>
#include <string>

#include "home/world_data/math_types.h"
#include "home/world_data/memory_block_object.h"
#include "home/world_data/object_block_type.h"
#include "home/world_data/utility.h"

namespace home {

class ObjectSizeInfoManager;
class FMBuildManager;

enum class ModifyMode : int32_t {
    Add = 0,
    Delete = 1,
    ModifyPosition = 2,
    ModifyData = 3,
    ModifyFlit = 4,
    ModifyPosAndFlip = 5,
    Nil = 6,
};

struct ModifyData {
    uint32_t batchId = 0;
    ModifyMode mode = ModifyMode::Add;
    ObjectBlockType blockType = ObjectBlockType::Terrain;
    uint64_t funcInstanceId = 0;
    uint64_t objectId = 0;
    int2 pos;
    int4 queryAabb;
    uint64_t instanceId = 0;
    ObjectFlipDirection flip = ObjectFlipDirection::Right;
    uint8_t wareHouseOperator = 0;

    // "{batch|mode|type|func|object|pos|query|instance|flip}"
    std::string ToString() const;

    static ModifyData GenerateAddData(ObjectBlockType blockType, int4 aabb, uint64_t objectId, uint64_t funcInstanceId,
                                      uint8_t wareHouseOperator);
    static ModifyData GenerateDeleteData(ObjectBlockType blockType, uint64_t objectId, uint64_t instanceId, int4 aabb,
                                         uint8_t wareHouseOperator);
    static ModifyData GenerateModifyData(ObjectBlockType blockType, uint64_t instanceId, int4 aabb, uint64_t objectId);
    static ModifyData GenerateModifyPosition(ObjectBlockType blockType, uint64_t instanceId, int4 aabb, int2 position,
                                             uint64_t objectId, uint64_t funcInstanceId);
    static ModifyData GenerateModifyFlit(ObjectBlockType blockType, uint64_t instanceId, uint64_t objectId,
                                         uint64_t funcInstanceId, int4 aabb, ObjectFlipDirection flip);
    static ModifyData GenerateModifyPosAndFlip(ObjectBlockType blockType, uint64_t instanceId, uint64_t objectId,
                                               int4 aabb, int2 position, uint64_t funcInstanceId,
                                               ObjectFlipDirection flip);
    static ModifyData GenerateModifyNil();

    // The anchors come from the size table (none: the turning defaults).
    // The move's box is inline: the world and each block it touches ask for it on every record.
    int4 CalMotifyPositionAABB() const {
        return {pos.x, pos.y, pos.x + (queryAabb.z - queryAabb.x), pos.y + (queryAabb.w - queryAabb.y)};
    }
    int4 CalFlipAABB(ObjectSizeInfoManager* sizeInfo) const;
    int4 CalPosAndFlipAABB(ObjectSizeInfoManager* sizeInfo) const;
    // The box the record leaves the object in (the query box for the modes that do not move it).
    int4 NewAabb(ObjectSizeInfoManager* sizeInfo) const {
        switch (mode) {
            case ModifyMode::ModifyPosition: return CalMotifyPositionAABB();
            case ModifyMode::ModifyFlit: return CalFlipAABB(sizeInfo);
            case ModifyMode::ModifyPosAndFlip: return CalPosAndFlipAABB(sizeInfo);
            default: return queryAabb;
        }
    }

    // False, raising one tip event, when the player already owns the row's
    // MaxCount of the object; an object without a build row always passes.
    static bool CheckGenerateValid(uint64_t objectId, FMBuildManager& buildManager,
                                   IOwnedBuildDataManager* ownedBuildManager);
    // The UI text by id ("" when unknown); the language layer installs it.
    static inline std::function<std::string(int32_t)> UITextProvider;

    friend bool operator==(const ModifyData&, const ModifyData&) = default;
};

}  // namespace home
