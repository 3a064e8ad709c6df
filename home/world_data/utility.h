#pragma once
// The home world's packed ids and the rectangle tests every home module
// shares. Object and function ids are decimal digit fields read through one
// table of powers of ten; instance ids are CRC-64 values of small records.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "home/world_data/math_types.h"

namespace engine {
class Camera;
class Transform;
}  // namespace engine
#include "home/world_data/object_block_type.h"

namespace home {

enum class ObjectFlipDirection : uint8_t { Right = 0, Down = 1, Left = 2, Up = 3 };

struct ObjectUnpackData {
    uint8_t typeId = 0;
    uint32_t objectTypeId = 0;
    uint32_t objectAssetId = 0;
    uint8_t decorSlotIndexId = 0;
    uint8_t decorIndexId = 0;
    uint8_t actionIndexId = 0;
    int32_t height = 0;
    uint8_t flip = 0;
    friend bool operator==(const ObjectUnpackData&, const ObjectUnpackData&) = default;
};

enum class ObjectUnpackMode : uint32_t {
    Nil = 0,
    Type = 1,
    ObjectType = 16,
    ObjectId = 256,
    DecorSlot = 4096,
    DecorIndex = 65536,
    ActionIndex = 1048576,
    Height = 16777216,
    Flip = 268435456,
    All = 286331153,
};
constexpr ObjectUnpackMode operator|(ObjectUnpackMode a, ObjectUnpackMode b) {
    return static_cast<ObjectUnpackMode>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}

struct FuncUnpackData {
    int32_t type = 0;
    int32_t funcType = 0;
    int32_t funtionId = 0;
    friend bool operator==(const FuncUnpackData&, const FuncUnpackData&) = default;
};

enum class FuncUnpackMode : uint32_t { Nil = 0, Type = 1, FuncType = 16, SubFuncType = 256, FuncId = 4096, All = 17895697 };
constexpr FuncUnpackMode operator|(FuncUnpackMode a, FuncUnpackMode b) {
    return static_cast<FuncUnpackMode>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}

// A placed object's value record; the box's max is exclusive.
struct ObjectData {
    uint64_t funcInstanceId = 0;
    uint64_t objectId = 0;
    int4 aabb;
    // "objectId:{0},aabb:{1},funcInstanceId:{2}"
    std::string ToString() const;
    friend bool operator==(const ObjectData&, const ObjectData&) = default;
};

// The record a sub-block keeps per object.
struct InstanceObjData {
    ObjectData data;
    uint64_t instanceId = 0;
    ObjectBlockType blockType = ObjectBlockType::Terrain;
    // One placed object is one instance id, whatever its record holds now.
    friend bool operator==(const InstanceObjData& a, const InstanceObjData& b) { return a.instanceId == b.instanceId; }
};

class Utility {
public:
    static uint64_t PackObjectId(const ObjectUnpackData& data);
    static ObjectUnpackData UnpackObjectId(uint64_t objectId, ObjectUnpackMode mode);
    static uint32_t UnpackObjectIdToConfigObjectId(uint64_t objectId);
    static uint64_t PackConfigObjectIdToObjectId(uint64_t configObjectId);
    // A placeable building: type 1, object type 1000 or more, outside
    // 7000..7999 (obstacles) and 9000..9999.
    static bool IsValidBuilding(uint64_t objectId);

    static uint64_t PackFuncId(const FuncUnpackData& data);
    static FuncUnpackData UnpackFuncId(uint64_t funcId, FuncUnpackMode mode);

    static uint64_t GetPersistentBlockId(uint64_t blockId, int32_t worldId, ObjectBlockType blockType);
    static uint64_t UnpackPersistentBlockId(uint64_t persistentBlockId, int32_t& worldId, ObjectBlockType& blockType);

    // Only the box's min corner enters an object's instance id.
    static uint64_t GetInstanceCRC64ID(uint64_t objectId, int4 aabb);
    static uint64_t GetInstanceCRC64ID(const ObjectData& data) { return GetInstanceCRC64ID(data.objectId, data.aabb); }
    static uint64_t GetInstanceCRC64ID(int4 aabb);

    // 10^max(x, 0), and 10^(x - 1).
    static uint64_t Pow10Index(int32_t x);
    static uint64_t Pow10(int32_t x) { return Pow10Index(x - 1); }

    // Point tests include both bounds unless named WithoutUpper; two boxes
    // overlap only when they share a cell.
    static bool IntersectAABB(int4 box, int2 point);
    // Inline: every record, query and placement check tests boxes many times over.
    static bool IntersectAABB(int4 a, int4 b) { return a.x < b.z && b.x < a.z && a.y < b.w && b.y < a.w; }
    static bool IntersectAABBWithoutUpper(int4 box, int2 point);
    static bool IntersectAABB(float4 box, float2 point);

    // The ground-plane box an orthographic camera sees from a position:
    // position -/+ (size * up + size * aspect * right), x and y only.
    static float4 GetViewFrustumMinMax(const engine::Camera& camera, const engine::Transform& transform,
                                       float3 position);

    // True when one ","-separated piece of the text is the number's decimal text.
    static bool ContainType(std::string_view list, int32_t value);

    static constexpr std::array<uint64_t, 20> kPow10 = [] {
        std::array<uint64_t, 20> t{};
        uint64_t v = 1;
        for (auto& e : t) {
            e = v;
            v *= 10;
        }
        return t;
    }();
};

}  // namespace home
