/*
 * Builds the edit records for placed objects, works out the box a turn leaves them in, and refuses
 * a purchase over the limit. A record carries the object as it stands: queryAabb is its present
 * box, and the facing packed in objectId its present facing, while pos and flip are the targets.
 * The box calculations compare the two facings, so an objectId that already holds the new facing
 * yields no turn. Each generator sets the fields its mode needs and leaves the others at their
 * defaults.
 */
#include "home/world_data/modify_data.h"

#include <any>

#include "home/tables/fm_build_manager.h"
#include "home/tables/object_size_info_manager.h"
#include "home/world_data/iso_object_flip_helper.h"
#include "runtime/core/event_manager.h"
#include "runtime/core/game_event_def.h"
#include "runtime/logging/string_format.h"

namespace home {

namespace {

ObjectFlipDirection CurrentFlip(uint64_t objectId) {
    return static_cast<ObjectFlipDirection>(Utility::UnpackObjectId(objectId, ObjectUnpackMode::Flip).flip);
}

// Turns queryAabb from the facing in the object id to the record's flip. The box is split into
// corner and size first: {10, 10, 12, 13} goes in as (10, 10) and 2 x 3. Without a size table the
// helper's default anchor settings apply.
int4 Turned(const ModifyData& m, ObjectSizeInfoManager* sizeInfo) {
    bool useAnchor = IsoObjectFlipHelper::DefaultUseAnchor;
    int2 anchor = IsoObjectFlipHelper::DefaultAnchor;
    if (sizeInfo != nullptr) {
        useAnchor = sizeInfo->IsUseAnchor(m.objectId, false);
        const auto [ax, ay] = sizeInfo->GetAnchor(m.objectId, false);
        anchor = {ax, ay};
    }
    const int4& q = m.queryAabb;
    return IsoObjectFlipHelper::FlipObject({q.x, q.y}, {q.z - q.x, q.w - q.y}, useAnchor, anchor,
                                           CurrentFlip(m.objectId), m.flip);
}

}  // namespace

std::string ModifyData::ToString() const {
    // The warehouse operator is not printed, so two records that differ only there give the same
    // text. The home:: prefix is needed because this member hides the free ToString functions.
    return "{" + std::to_string(batchId) + "|" + std::to_string(static_cast<int32_t>(mode)) + "|" +
           std::to_string(static_cast<int32_t>(blockType)) + "|" + std::to_string(funcInstanceId) + "|" +
           std::to_string(objectId) + "|" + home::ToString(pos) + "|" + home::ToString(queryAabb) + "|" + std::to_string(instanceId) + "|" +
           std::to_string(static_cast<int32_t>(flip)) + "}";
}

// The instance id stays 0 here; the other generators for real edits take the id of an existing
// object.
ModifyData ModifyData::GenerateAddData(ObjectBlockType blockType, int4 aabb, uint64_t objectId, uint64_t funcInstanceId,
                                       uint8_t wareHouseOperator) {
    ModifyData m;
    m.mode = ModifyMode::Add;
    m.blockType = blockType;
    m.queryAabb = aabb;
    m.objectId = objectId;
    m.funcInstanceId = funcInstanceId;
    m.wareHouseOperator = wareHouseOperator;
    return m;
}

ModifyData ModifyData::GenerateDeleteData(ObjectBlockType blockType, uint64_t objectId, uint64_t instanceId, int4 aabb,
                                          uint8_t wareHouseOperator) {
    ModifyData m;
    m.mode = ModifyMode::Delete;
    m.blockType = blockType;
    m.objectId = objectId;
    m.instanceId = instanceId;
    m.queryAabb = aabb;
    m.wareHouseOperator = wareHouseOperator;
    return m;
}

ModifyData ModifyData::GenerateModifyData(ObjectBlockType blockType, uint64_t instanceId, int4 aabb, uint64_t objectId) {
    ModifyData m;
    m.mode = ModifyMode::ModifyData;
    m.blockType = blockType;
    m.instanceId = instanceId;
    m.queryAabb = aabb;
    m.objectId = objectId;
    return m;
}

// The box passed in is the one before the move, since only its size is used for the new box;
// position is the new min corner.
ModifyData ModifyData::GenerateModifyPosition(ObjectBlockType blockType, uint64_t instanceId, int4 aabb, int2 position,
                                              uint64_t objectId, uint64_t funcInstanceId) {
    ModifyData m;
    m.mode = ModifyMode::ModifyPosition;
    m.blockType = blockType;
    m.instanceId = instanceId;
    m.queryAabb = aabb;
    m.pos = position;
    m.objectId = objectId;
    m.funcInstanceId = funcInstanceId;
    return m;
}

// Here pos stays (0, 0), which CalFlipAABB never reads: the turn alone decides where the box ends
// up.
ModifyData ModifyData::GenerateModifyFlit(ObjectBlockType blockType, uint64_t instanceId, uint64_t objectId,
                                          uint64_t funcInstanceId, int4 aabb, ObjectFlipDirection flip) {
    ModifyData m;
    m.mode = ModifyMode::ModifyFlit;
    m.blockType = blockType;
    m.instanceId = instanceId;
    m.objectId = objectId;
    m.funcInstanceId = funcInstanceId;
    m.queryAabb = aabb;
    m.flip = flip;
    return m;
}

ModifyData ModifyData::GenerateModifyPosAndFlip(ObjectBlockType blockType, uint64_t instanceId, uint64_t objectId,
                                                int4 aabb, int2 position, uint64_t funcInstanceId,
                                                ObjectFlipDirection flip) {
    ModifyData m;
    m.mode = ModifyMode::ModifyPosAndFlip;
    m.blockType = blockType;
    m.instanceId = instanceId;
    m.objectId = objectId;
    m.queryAabb = aabb;
    m.pos = position;
    m.funcInstanceId = funcInstanceId;
    m.flip = flip;
    return m;
}

ModifyData ModifyData::GenerateModifyNil() {
    ModifyData m;
    m.mode = ModifyMode::Nil;
    return m;
}

// A turn may shift the min corner as well as swap the sides. An object already facing the target
// keeps its box without any anchor lookup.
int4 ModifyData::CalFlipAABB(ObjectSizeInfoManager* sizeInfo) const {
    if (flip == CurrentFlip(objectId)) return queryAabb;
    return Turned(*this, sizeInfo);
}

// Only the size of the turned box is used; the shift from the anchor is discarded, because pos
// fixes the min corner. Turning {10, 10, 12, 13} from Right to Up gives 3 x 2, so at (20, 5) the
// result is {20, 5, 23, 7}.
int4 ModifyData::CalPosAndFlipAABB(ObjectSizeInfoManager* sizeInfo) const {
    int2 size{queryAabb.z - queryAabb.x, queryAabb.w - queryAabb.y};
    if (flip != CurrentFlip(objectId)) {
        const int4 t = Turned(*this, sizeInfo);
        size = {t.z - t.x, t.w - t.y};
    }
    return {pos.x, pos.y, pos.x + size.x, pos.y + size.y};
}

bool ModifyData::CheckGenerateValid(uint64_t objectId, FMBuildManager& buildManager,
                                    IOwnedBuildDataManager* ownedBuildManager) {
    const uint32_t configId = Utility::UnpackObjectIdToConfigObjectId(objectId);
    const Farm::FMBuild* row = nullptr;
    if (!buildManager.GetAttributes(configId, row) || row == nullptr) return true;
    // Without an owned-build manager the count is 0, so any limit above zero passes.
    const int32_t count = ownedBuildManager != nullptr ? ownedBuildManager->GetBuildObjectCount(configId) : 0;
    // The count is taken before the new object exists, hence the strict comparison: with a limit
    // of 3, owning 2 passes and owning 3 is refused.
    if (count < row->MaxCount()) return true;
    // An empty std::function throws when called, so the provider is tested first; no provider and
    // an unknown text both end in the English format.
    std::string format = UITextProvider ? UITextProvider(5664) : std::string();
    if (format.empty()) format = "Purchase failed, furniture quantity exceeds the limit! {0}/{1}";
    const std::string fallback = "Purchase failed, furniture quantity exceeds the limit! {0}/{1}";
    std::string message;
    try {
        message = Global::StringFormat::Format(format, {count, row->MaxCount()});
    } catch (const Global::FormatException&) {
        // A broken translation still gets the tip across.
        message = Global::StringFormat::Format(fallback, {count, row->MaxCount()});
    }
    auto* bus = Core::Event::EventManager::Instance();
    auto e = bus->getGameEvent();
    e->ID(static_cast<uint32_t>(Core::Event::GameEventDef::ShowTipText));
    // Listeners read the values by position: the message, two empty slots, then false. They must
    // be in place before the event is fired.
    e->AddData(message, std::any(), std::any(), false);
    bus->fireEvent(e);
    return false;
}

}  // namespace home
