/*
 * Pins the id formats and overlap rules of Utility to written-out values. The id tests pack a
 * record, compare it with a literal and unpack it again, because a round trip alone would still
 * pass if packing and unpacking changed together. The instance id test builds the hashed bytes by
 * hand for the same reason. The geometry tests fix which edges count as inside and how a camera's
 * view box is derived. The tests share no state.
 */
#include "home/world_data/utility.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/camera.h"
#include "engine/game_object.h"
#include "engine/transform.h"
#include "startup/boot/crc.h"

namespace home {
namespace {
namespace utility_test {

// Read from the left, 110010000500000121 is type 1, object type 1001, asset 00005, five digits
// that stay zero here, height 12 and flip 1. A negative height is coded as 10 plus its size, so -2
// becomes 12. The config id is what remains after dropping the last eight digits.
TEST(HomeIds, ObjectIdsPackAndUnpackFieldByField) {
    // type 1, object type 1001, asset 5, height -2, flip Down.
    ObjectUnpackData d;
    d.typeId = 1;
    d.objectTypeId = 1001;
    d.objectAssetId = 5;
    d.height = -2;
    d.flip = static_cast<uint8_t>(ObjectFlipDirection::Down);
    const uint64_t id = Utility::PackObjectId(d);
    EXPECT_EQ(id, 110010000500000121ull);
    EXPECT_EQ(Utility::UnpackObjectIdToConfigObjectId(id), 1100100005u);
    // The way back cannot restore the eight dropped digits, so they come out as zeros.
    EXPECT_EQ(Utility::PackConfigObjectIdToObjectId(1100100005u), 110010000500000000ull);
    EXPECT_EQ(Utility::UnpackObjectId(id, ObjectUnpackMode::All), d);

    // Heights: -3 is coded 13 and leaves the action digits alone; 10 is coded 10.
    struct HeightCase {
        int32_t height;
        uint64_t digits;
    };
    // -9 and 10 are the ends of the code: by the same rule 11 stands for -1, so 10 is the highest
    // height that stays unambiguous. A height merely added as a negative number would borrow from
    // the digits above it, which the action index would show.
    for (HeightCase c : {HeightCase{-3, 13}, HeightCase{10, 10}, HeightCase{0, 0}, HeightCase{-9, 19}}) {
        ObjectUnpackData h;
        h.height = c.height;
        h.actionIndexId = 42;
        const uint64_t packed = Utility::PackObjectId(h);
        EXPECT_EQ(packed / 10 % 100, c.digits) << c.height;
        const ObjectUnpackData back = Utility::UnpackObjectId(packed, ObjectUnpackMode::All);
        EXPECT_EQ(back.height, c.height);
        EXPECT_EQ(back.actionIndexId, 42);
    }

    // Changing only the flip changes only the last digit.
    ObjectUnpackData flipped = Utility::UnpackObjectId(id, ObjectUnpackMode::All);
    flipped.flip = static_cast<uint8_t>(ObjectFlipDirection::Up);
    // Down is 1 and Up is 3 in the last digit, so ...121 becomes ...123.
    EXPECT_EQ(Utility::PackObjectId(flipped), id - 1 + 3);

    // Modes select fields; Nil gives zeros, Flip reads the last digit only.
    EXPECT_EQ(Utility::UnpackObjectId(id, ObjectUnpackMode::Nil), ObjectUnpackData{});
    ObjectUnpackData onlyFlip;
    onlyFlip.flip = 1;
    EXPECT_EQ(Utility::UnpackObjectId(id, ObjectUnpackMode::Flip), onlyFlip);
    // Modes combine as bits, and the fields left out come back as zero rather than as their packed
    // values.
    const ObjectUnpackData typeAndAsset =
        Utility::UnpackObjectId(id, ObjectUnpackMode::Type | ObjectUnpackMode::ObjectId);
    EXPECT_EQ(typeAndAsset.typeId, 1);
    EXPECT_EQ(typeAndAsset.objectAssetId, 5u);
    EXPECT_EQ(typeAndAsset.objectTypeId, 0u);
    EXPECT_EQ(typeAndAsset.height, 0);
}

// A function id has 15 digits: a leading 1, three for the type, five for the function type and six
// for the function id, so {1, 1, 7} reads 1 001 00001 000007. The leading 1 keeps the length fixed
// when the type is small.
TEST(HomeIds, FunctionAndPersistentBlockIds) {
    const uint64_t f = Utility::PackFuncId({1, 1, 7});
    EXPECT_EQ(f, 100100001000007ull);
    EXPECT_EQ(f / 100000000000000ull, 1u);  // the leading 1 in the 15th place
    EXPECT_EQ(Utility::UnpackFuncId(f, FuncUnpackMode::All), (FuncUnpackData{1, 1, 7}));
    EXPECT_EQ(Utility::UnpackFuncId(f, FuncUnpackMode::Type), (FuncUnpackData{1, 0, 0}));
    EXPECT_EQ(Utility::UnpackFuncId(f, FuncUnpackMode::FuncType | FuncUnpackMode::FuncId), (FuncUnpackData{0, 1, 7}));
    EXPECT_EQ(Utility::UnpackFuncId(f, FuncUnpackMode::SubFuncType), FuncUnpackData{});
    EXPECT_EQ(Utility::UnpackFuncId(f, FuncUnpackMode::Nil), FuncUnpackData{});
    // The largest value of each digit group. The type comes back as its low eight bits, 999 & 0xFF
    // = 231, while the other two survive whole.
    EXPECT_EQ(Utility::UnpackFuncId(Utility::PackFuncId({999, 99999, 999999}), FuncUnpackMode::All),
              (FuncUnpackData{999 & 0xFF, 99999, 999999}));

    const uint64_t block = 100000000100100000ull;  // area (0, 1), local block (1, 0)
    struct Case {
        int32_t world;
        ObjectBlockType type;
        uint64_t id;
    };
    // World and type are added to the block id as world * 10 + type: Build is 2, so world 1 adds
    // 12, and Terrain is 0, so world 99 adds 990.
    for (Case c : {Case{1, ObjectBlockType::Build, 100000000100100012ull}, Case{1, ObjectBlockType::Wall, block + 11},
                   Case{99, ObjectBlockType::Terrain, block + 990}}) {
        EXPECT_EQ(Utility::GetPersistentBlockId(block, c.world, c.type), c.id);
        // No case expects world -1, so an output that was not written would fail the check.
        int32_t world = -1;
        ObjectBlockType type = ObjectBlockType::Terrain;
        EXPECT_EQ(Utility::UnpackPersistentBlockId(c.id, world, type), block);
        EXPECT_EQ(world, c.world);
        EXPECT_EQ(type, c.type);
    }
}

TEST(HomeIds, InstanceIdsAreTheCrc64OfTheirRecordLayouts) {
    // The later checks compute both sides with the same CRC64, so only this literal would notice a
    // change of the algorithm itself.
    EXPECT_EQ(CRC64::Compute(std::string_view("123456789")), 0xB95A56C775A41001ull);
    // Object: min x, min y, eight zero bytes, the object id, little-endian.
    const int4 box{-3, 7, 2, 9};
    const uint64_t objectId = 110010000500000121ull;
    // Bytes 8 to 15 are never written and stay zero, but they still enter the hash.
    std::vector<uint8_t> object(24, 0);
    std::memcpy(&object[0], &box.x, 4);
    std::memcpy(&object[4], &box.y, 4);
    std::memcpy(&object[16], &objectId, 8);
    EXPECT_EQ(Utility::GetInstanceCRC64ID(objectId, box), CRC64::Compute(object));
    // The leading 5 takes no part in the id.
    EXPECT_EQ(Utility::GetInstanceCRC64ID(ObjectData{5, objectId, box}), CRC64::Compute(object));
    // Resizing keeps the id; moving changes it.
    EXPECT_EQ(Utility::GetInstanceCRC64ID(objectId, {-3, 7, 20, 90}), CRC64::Compute(object));
    EXPECT_NE(Utility::GetInstanceCRC64ID(objectId, {-2, 7, 2, 9}), CRC64::Compute(object));
    // Area: the four corners.
    std::vector<uint8_t> area(16);
    // Copies the box in one go, which relies on int4 being four adjacent 32-bit values.
    std::memcpy(area.data(), &box, 16);
    EXPECT_EQ(Utility::GetInstanceCRC64ID(box), CRC64::Compute(area));
    // A changed max corner alone gives another id here, unlike for an object.
    EXPECT_NE(Utility::GetInstanceCRC64ID(int4{-3, 7, 2, 10}), CRC64::Compute(area));
}

// Pow10Index takes the exponent and treats a negative one as 0; 19 is the largest whose power fits
// 64 bits. Pow10 takes a count of digits instead, so 3 gives 100.
TEST(HomeIds, PowersOfTen) {
    EXPECT_EQ(Utility::Pow10Index(-4), 1u);
    EXPECT_EQ(Utility::Pow10Index(0), 1u);
    EXPECT_EQ(Utility::Pow10Index(19), 10000000000000000000ull);
    EXPECT_EQ(Utility::Pow10(1), 1u);
    EXPECT_EQ(Utility::Pow10(3), 100u);
}

// A point on the max edge counts as inside unless the WithoutUpper form is used, whereas two boxes
// must share some area. Neighbouring blocks that only touch therefore do not overlap.
TEST(HomeGeometry, TheOverlapRules) {
    const int4 box{0, 0, 4, 4};
    struct Case {
        const char* what;
        bool got;
        bool want;
    };
    const Case cases[] = {
        {"point inside", Utility::IntersectAABB(box, int2{2, 2}), true},
        {"point on max corner", Utility::IntersectAABB(box, int2{4, 4}), true},
        {"point on min corner", Utility::IntersectAABB(box, int2{0, 0}), true},
        {"point outside", Utility::IntersectAABB(box, int2{5, 2}), false},
        {"upper-open: max edge x", Utility::IntersectAABBWithoutUpper(box, int2{4, 2}), false},
        {"upper-open: max edge y", Utility::IntersectAABBWithoutUpper(box, int2{2, 4}), false},
        {"upper-open: min corner", Utility::IntersectAABBWithoutUpper(box, int2{0, 0}), true},
        {"boxes sharing a cell", Utility::IntersectAABB(box, int4{3, 3, 6, 6}), true},
        {"boxes sharing an edge", Utility::IntersectAABB(box, int4{4, 0, 8, 4}), false},
        {"boxes sharing a corner", Utility::IntersectAABB(box, int4{4, 4, 8, 8}), false},
        {"box inside box", Utility::IntersectAABB(box, int4{1, 1, 2, 2}), true},
        {"float point on max edge", Utility::IntersectAABB(float4{0, 0, 1.5f, 1.5f}, float2{1.5f, 0.5f}), true},
        {"float point outside", Utility::IntersectAABB(float4{0, 0, 1.5f, 1.5f}, float2{1.6f, 0.5f}), false},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
}

// A plain substring search would find 1 in "3,12", and empty pieces must not be read as 0.
TEST(HomeGeometry, ContainTypeMatchesWholePieces) {
    EXPECT_FALSE(Utility::ContainType("3,12", 1));
    EXPECT_TRUE(Utility::ContainType("3,12", 12));
    EXPECT_TRUE(Utility::ContainType("3,12", 3));
    EXPECT_TRUE(Utility::ContainType("-4", -4));
    EXPECT_FALSE(Utility::ContainType("3, 12", 12));  // pieces are compared as they stand
    EXPECT_FALSE(Utility::ContainType("", 0));
    EXPECT_FALSE(Utility::ContainType(",,", 0));
}

TEST(HomeGeometry, ViewBoxOfAnOrthographicCamera) {
    auto* go = engine::GameObject::Create("HomeCamera");
    auto* camera = go->AddComponent<engine::Camera>();
    camera->orthographicSize = 4;
    camera->targetWidth = 200;
    camera->targetHeight = 100;
    // The orthographic size is half the height, 4, and the aspect 200 / 100 makes half the width
    // 8: 10 - 8, 20 - 4, 10 + 8, 20 + 4.
    EXPECT_EQ(Utility::GetViewFrustumMinMax(*camera, *go->transform(), {10, 20, -5}), (float4{2, 16, 18, 24}));
    // Turned a quarter about z, the half sizes trade axes.
    go->transform()->SetEulerAngles({0, 0, 90});
    const float4 turned = Utility::GetViewFrustumMinMax(*camera, *go->transform(), {0, 0, 0});
    // The lower left offset (-8, -4) turned by 90 degrees is (4, -8). The tolerance absorbs the
    // rounding of the rotation.
    EXPECT_NEAR(turned.x, 4, 1e-4);
    EXPECT_NEAR(turned.y, -8, 1e-4);
    engine::Object::DestroyImmediate(go);
}

}  // namespace utility_test
}  // namespace
}  // namespace home
