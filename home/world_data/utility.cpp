/*
 * Packs and unpacks the decimal-digit ids, derives instance ids by CRC and answers the point, view
 * and list questions of the home world. Packing adds each field times its power of ten; unpacking
 * peels the same fields off from the low end, so the two must agree on the order and width of
 * every field. The functions keep no state. Field ranges are not checked, so callers must pass
 * values that fit their digits.
 */
#include "home/world_data/utility.h"

#include <cstring>
#include <string>

#include "engine/camera.h"
#include "engine/transform.h"
#include "startup/boot/crc.h"

namespace home {

namespace {

// One shared bit is enough, so pass a single flag; a combined one would count as present when only
// part of it is set.
bool Has(ObjectUnpackMode mode, ObjectUnpackMode flag) {
    return (static_cast<uint32_t>(mode) & static_cast<uint32_t>(flag)) != 0;
}
bool Has(FuncUnpackMode mode, FuncUnpackMode flag) {
    return (static_cast<uint32_t>(mode) & static_cast<uint32_t>(flag)) != 0;
}

// Heights 0..10 are stored as they are, -1..-9 as 11..19.
uint64_t HeightCode(int32_t height) {
    // Height -3 becomes 13, and 13 % 10 gives the 3 back. Widening to 64 bits before negating
    // keeps the lowest int32 value from overflowing.
    return static_cast<uint64_t>(height < 0 ? 10 + static_cast<int64_t>(-static_cast<int64_t>(height)) : height);
}
int32_t HeightOfCode(uint64_t code) { return code <= 10 ? static_cast<int32_t>(code) : -static_cast<int32_t>(code % 10); }

// Takes the next `digits` decimal digits off the low end.
uint64_t Take(uint64_t& rest, int digits) {
    // With rest 1234567 and two digits, the field is 67 and rest becomes 12345, ready for the next
    // field.
    const uint64_t p = Utility::kPow10[digits];
    const uint64_t field = rest % p;
    rest /= p;
    return field;
}

// Copies in the machine's own byte order, which therefore enters the CRC; memcpy also puts no
// alignment demand on the target.
void PutI32(uint8_t* at, int32_t v) { std::memcpy(at, &v, 4); }

}  // namespace

// Type 1, object type 1001 and asset 1 with the rest 0 give 110010000100000000. A field wider than
// its digits carries into its neighbour: asset 100000 would raise the object type by one. Type ids
// up to 183 fit 64 bits whatever the other fields hold.
uint64_t Utility::PackObjectId(const ObjectUnpackData& d) {
    return d.flip + HeightCode(d.height) * kPow10[1] + uint64_t{d.actionIndexId} * kPow10[3] +
           uint64_t{d.decorIndexId} * kPow10[5] + uint64_t{d.decorSlotIndexId} * kPow10[7] +
           uint64_t{d.objectAssetId} * kPow10[8] + uint64_t{d.objectTypeId} * kPow10[13] + uint64_t{d.typeId} * kPow10[17];
}

ObjectUnpackData Utility::UnpackObjectId(uint64_t id, ObjectUnpackMode mode) {
    ObjectUnpackData out;
    if (mode == ObjectUnpackMode::Nil) return out;
    uint64_t rest = id;
    // Every field is taken whatever the mode, because each Take depends on the earlier ones having
    // shifted rest. The mode only picks what is copied out; unpicked fields stay 0.
    const uint64_t flip = Take(rest, 1);
    const uint64_t height = Take(rest, 2);
    const uint64_t action = Take(rest, 2);
    const uint64_t decor = Take(rest, 2);
    const uint64_t slot = Take(rest, 1);
    const uint64_t asset = Take(rest, 5);
    const uint64_t objectType = Take(rest, 4);
    if (Has(mode, ObjectUnpackMode::Flip)) out.flip = static_cast<uint8_t>(flip);
    if (Has(mode, ObjectUnpackMode::Height)) out.height = HeightOfCode(height);
    if (Has(mode, ObjectUnpackMode::ActionIndex)) out.actionIndexId = static_cast<uint8_t>(action);
    if (Has(mode, ObjectUnpackMode::DecorIndex)) out.decorIndexId = static_cast<uint8_t>(decor);
    if (Has(mode, ObjectUnpackMode::DecorSlot)) out.decorSlotIndexId = static_cast<uint8_t>(slot);
    if (Has(mode, ObjectUnpackMode::ObjectId)) out.objectAssetId = static_cast<uint32_t>(asset);
    if (Has(mode, ObjectUnpackMode::ObjectType)) out.objectTypeId = static_cast<uint32_t>(objectType);
    if (Has(mode, ObjectUnpackMode::Type)) out.typeId = static_cast<uint8_t>(rest);
    return out;
}

// Drops the eight low digits (flip, height, action, decor and slot), so all variants of one object
// share a config id: 110010000100000000 gives 1100100001. The result must fit 32 bits, which holds
// for types 0 to 3.
uint32_t Utility::UnpackObjectIdToConfigObjectId(uint64_t objectId) {
    return static_cast<uint32_t>(objectId / kPow10[8]);
}

// The way back leaves the eight variant digits at 0, so it restores the full id only for an object
// whose variant fields are all 0.
uint64_t Utility::PackConfigObjectIdToObjectId(uint64_t configObjectId) { return configObjectId * kPow10[8]; }

// The leading 1 at the fifteenth digit keeps the length fixed even for type 0. Type 2, function
// type 3 and id 4 give 100200003000004, from widths of 3, 5 and 6 digits; fields must not be
// negative.
uint64_t Utility::PackFuncId(const FuncUnpackData& d) {
    return kPow10[14] + static_cast<uint64_t>(static_cast<int64_t>(d.type)) * kPow10[11] +
           static_cast<uint64_t>(static_cast<int64_t>(d.funcType)) * kPow10[6] +
           static_cast<uint64_t>(static_cast<int64_t>(d.funtionId));
}

FuncUnpackData Utility::UnpackFuncId(uint64_t id, FuncUnpackMode mode) {
    FuncUnpackData out;
    if (mode == FuncUnpackMode::Nil) return out;
    uint64_t rest = id;
    const uint64_t funcId = Take(rest, 6);
    const uint64_t funcType = Take(rest, 5);
    const uint64_t type = Take(rest, 3);
    if (Has(mode, FuncUnpackMode::FuncId)) out.funtionId = static_cast<int32_t>(funcId);
    if (Has(mode, FuncUnpackMode::FuncType)) out.funcType = static_cast<int32_t>(funcType);
    // Only the low eight bits of the type come back, so types 0 to 255 survive a round trip.
    if (Has(mode, FuncUnpackMode::Type)) out.type = static_cast<int32_t>(type & 0xFF);
    return out;
}

// Overwrites the last three digits of the block id: block 7000 in world 9 with block type 1
// becomes 7091. The world must lie in 0..99 and the block type in 0..9 for unpacking to return
// them.
uint64_t Utility::GetPersistentBlockId(uint64_t blockId, int32_t worldId, ObjectBlockType blockType) {
    return blockId / 1000 * 1000 + static_cast<uint64_t>(static_cast<int64_t>(worldId)) * 10 +
           static_cast<uint64_t>(static_cast<int64_t>(blockType));
}

uint64_t Utility::UnpackPersistentBlockId(uint64_t id, int32_t& worldId, ObjectBlockType& blockType) {
    worldId = static_cast<int32_t>((id % 1000) / 10);
    blockType = static_cast<ObjectBlockType>(id % 10);
    return id / 1000 * 1000;
}

uint64_t Utility::GetInstanceCRC64ID(uint64_t objectId, int4 aabb) {
    // Bytes 8 to 15 are never written below but do enter the CRC, so they must be zeroed for equal
    // objects to get equal ids. As the object id is hashed whole, a new flip or height changes the
    // instance id too.
    uint8_t buf[24] = {};
    PutI32(buf, aabb.x);
    PutI32(buf + 4, aabb.y);
    std::memcpy(buf + 16, &objectId, 8);
    return CRC64::Compute(std::span<const uint8_t>(buf, sizeof buf));
}

std::string ObjectData::ToString() const {
    return "objectId:" + std::to_string(objectId) + ",aabb:" + home::ToString(aabb) +
           ",funcInstanceId:" + std::to_string(funcInstanceId);
}

// Here all four bounds count, so resizing a box changes its id, unlike the overload that takes an
// object id.
uint64_t Utility::GetInstanceCRC64ID(int4 aabb) {
    uint8_t buf[16];
    PutI32(buf, aabb.x);
    PutI32(buf + 4, aabb.y);
    PutI32(buf + 8, aabb.z);
    PutI32(buf + 12, aabb.w);
    return CRC64::Compute(std::span<const uint8_t>(buf, sizeof buf));
}

uint64_t Utility::Pow10Index(int32_t x) {
    // Past the table there is no u64 power of ten.
    const int32_t i = x < 0 ? 0 : x;
    // The last entry is 10^19, at index 19; larger indexes return that same value.
    return i < static_cast<int32_t>(kPow10.size()) ? kPow10[static_cast<size_t>(i)] : kPow10.back();
}

bool Utility::IsValidBuilding(uint64_t objectId) {
    const ObjectUnpackData d = UnpackObjectId(objectId, ObjectUnpackMode::Type | ObjectUnpackMode::ObjectType);
    const uint32_t t = d.objectTypeId;
    return d.typeId == 1 && t >= 1000 && !(t >= 7000 && t <= 7999) && !(t >= 9000 && t <= 9999);
}

bool Utility::IntersectAABB(int4 b, int2 p) { return b.x <= p.x && p.x <= b.z && b.y <= p.y && p.y <= b.w; }

// For neighbouring boxes {0, 0, 16, 16} and {16, 0, 32, 16}, the point (16, 3) belongs to the
// second alone; the inclusive test above accepts it in both.
bool Utility::IntersectAABBWithoutUpper(int4 b, int2 p) { return b.x <= p.x && p.x < b.z && b.y <= p.y && p.y < b.w; }

bool Utility::IntersectAABB(float4 b, float2 p) { return b.x <= p.x && p.x <= b.z && b.y <= p.y && p.y <= b.w; }

float4 Utility::GetViewFrustumMinMax(const engine::Camera& camera, const engine::Transform& transform, float3 position) {
    const float h = camera.orthographicSize;
    const float w = h * camera.aspect();
    const engine::Vector3 up = transform.TransformDirection({0, 1, 0});
    const engine::Vector3 right = transform.TransformDirection({1, 0, 0});
    // One offset serves both corners. Unrotated, with size 5 and aspect 2, dx is 10 and dy is 5,
    // so the box is 20 wide and 10 high around the position.
    const float dx = h * up.x + w * right.x, dy = h * up.y + w * right.y;
    return {position.x - dx, position.y - dy, position.x + dx, position.y + dy};
}

// Compares whole pieces without trimming: "12,3" contains 3 but neither 1 nor 2, and "1, 2" does
// not contain 2 because of the space. An empty list is a single empty piece and matches nothing.
bool Utility::ContainType(std::string_view list, int32_t value) {
    const std::string number = std::to_string(value);
    size_t start = 0;
    while (true) {
        const size_t end = list.find(',', start);
        if (list.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start) == number) return true;
        if (end == std::string_view::npos) return false;
        // After a trailing comma start equals the text's size, where substr still yields an empty
        // piece instead of throwing.
        start = end + 1;
    }
}

}  // namespace home
