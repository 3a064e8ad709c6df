/*
 * Applies edit records to two neighbouring blocks and checks the answer, the stored objects and
 * the modify state. No area file is involved: the blocks get no operator, and a test marks the
 * sub-blocks it needs as ready by hand. Covered are adds, deletes, moves across the shared border,
 * flips, replaced object ids and records that arrive before the data.
 */
#include "home/world_data/block_data.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log_console.h"
#include "home/world_data/world_data.h"
#include "runtime/core/singleton.h"

namespace home {
namespace {
namespace block_data_test {

// Type and asset id are fixed at 1, so two ids from here differ only by object type and facing.
uint64_t ObjectIdOf(uint32_t objectType, ObjectFlipDirection flip = ObjectFlipDirection::Right) {
    ObjectUnpackData d;
    d.typeId = 1;
    d.objectTypeId = objectType;
    d.objectAssetId = 1;
    d.flip = static_cast<uint8_t>(flip);
    return Utility::PackObjectId(d);
}

WorldSettingData Sample() {
    WorldSettingData d;
    d.gridSize = 1;
    // With a grid size of 1 this makes a block 16 cells wide, so the second block starts at x =
    // 16.
    d.gridCountSize = 16;
    d.blockCountSize = 2;
    d.areaCountSize = {2, 2};
    d.streamLoadHalfSize = 1;
    d.streamUnloadHalfSize = 2;
    return d;
}

// Marks a sub-block ready without data of its own.
struct NoData final : IBlockDataOperator {
    uint32_t Version() override { return 0; }
    void OnBlockDataReady(ObjectBlock& b, IBlockDataOperator& op) override { b.OnBlockDataReady(op); }
    void SetupBlockData(ObjectBlock&) override {}
};

// Collects the error lines logged during its lifetime, so a test can tell a silent refusal from a
// reported one.
struct Errors {
    Errors() {
        handle = engine::LogConsole::AddSink([this](engine::LogType t, std::string_view m) {
            // The message is a view, so it is copied into a string to outlive the call.
            if (t == engine::LogType::Error) lines.emplace_back(m);
        });
    }
    // The sink holds a pointer to this object and must be gone before the object is.
    ~Errors() { engine::LogConsole::RemoveSink(handle); }
    int handle;
    std::vector<std::string> lines;
};

class BlockRecords : public ::testing::Test {
protected:
    void SetUp() override {
        // Reset before and after each test, so no singleton state passes from one to the next.
        Global::Singleton::ResetForTests();
        world.Init(1, 0, 0, Sample());
        // With a null operator nothing fills the sub-blocks, so they stay unready until Ready is
        // called.
        left.Init(WorldSetting::LogicAreaToBlockId(a), a, &world, nullptr);
        right.Init(WorldSetting::LogicAreaToBlockId(b), b, &world, nullptr);
    }
    void TearDown() override {
        // The blocks hold a pointer to the world, so they are recycled before it is disposed.
        left.OnRecycle();
        right.OnRecycle();
        world.Dispose();
        Global::Singleton::ResetForTests();
    }
    // Readies one sub-block only. That is enough for edits of its type, since applying a record
    // checks the sub-block and not the whole block.
    void Ready(BlockData& block, ObjectBlockType t = ObjectBlockType::Build) {
        NoData op;
        block.GetBlock(t)->OnBlockDataReady(op);
    }
    ObjectBlock& Build(BlockData& block) { return *block.GetBlock(ObjectBlockType::Build); }

    WorldData world;
    const LogicArea a{{0, 0}, {0, 0}};  // cells (0, 0)-(16, 16)
    const LogicArea b{{0, 0}, {1, 0}};  // cells (16, 0)-(32, 16)
    BlockData left, right;
};

TEST_F(BlockRecords, AddRefusesBoxesOnlyTouchingTheBlockAndDuplicates) {
    Ready(left);
    Errors errors;
    const ObjectData edge{0, ObjectIdOf(1001), {16, 2, 18, 4}};  // shares only the block's right edge
    // The block refuses this record before it reaches the sub-block, so nothing is logged; the
    // single error counted below comes from the direct add.
    EXPECT_FALSE(left.ApplyModifyData(ModifyData::GenerateAddData(ObjectBlockType::Build, edge.aabb, edge.objectId, 0, 0)));
    EXPECT_FALSE(Build(left).Add(edge));
    ASSERT_EQ(errors.lines.size(), 1u);
    EXPECT_NE(errors.lines[0].find("Invalid! Because it is not included"), std::string::npos);

    const ObjectData inside{0, ObjectIdOf(1001), {2, 2, 4, 4}};
    EXPECT_TRUE(Build(left).Add(inside));
    // The same data gives the same instance id, so the second add is a duplicate and the count
    // stays at 1.
    EXPECT_FALSE(Build(left).Add(inside));
    ASSERT_EQ(errors.lines.size(), 2u);
    EXPECT_NE(errors.lines[1].find("Instance duplication"), std::string::npos);
    EXPECT_EQ(Build(left).InstanceObjectCount(), 1);
}

TEST_F(BlockRecords, MoveAcrossTheBorderKeepsTheInstanceIdInTheNeighbour) {
    Ready(left);
    Ready(right);
    const ObjectData o{0, ObjectIdOf(1001), {12, 2, 14, 4}};
    const uint64_t id = Utility::GetInstanceCRC64ID(o);
    ASSERT_TRUE(Build(left).Add(o));
    // The position is the new lower corner and the size is kept: the 2 by 2 box at (12, 2) becomes
    // (20, 2)-(22, 4), wholly inside the right block.
    const auto move = ModifyData::GenerateModifyPosition(ObjectBlockType::Build, id, o.aabb, {20, 2}, o.objectId, 0);
    // Both blocks get the same record: the left one drops the object and the right one, which did
    // not have it, adds it.
    EXPECT_TRUE(left.ApplyModifyData(move));
    EXPECT_TRUE(right.ApplyModifyData(move));
    EXPECT_FALSE(Build(left).ContainsInstanceObj(id));
    const auto moved = Build(right).GetInstanceObjData(id);
    ASSERT_TRUE(moved.has_value());
    EXPECT_EQ(moved->data.aabb, (int4{20, 2, 22, 4}));
    // Querying by area as well shows that the object can be found by its new place, not just by
    // its id.
    EXPECT_EQ(Build(right).QueryArea({20, 2, 21, 3}).size(), 1u);
    EXPECT_EQ(left.ModifyState(), static_cast<int32_t>(BlockModifyState::Build));
}

TEST_F(BlockRecords, FlipToTheSameFacingChangesNothing) {
    Ready(left);
    const ObjectData o{0, ObjectIdOf(1001, ObjectFlipDirection::Up), {2, 2, 5, 4}};
    const uint64_t id = Utility::GetInstanceCRC64ID(o);
    ASSERT_TRUE(Build(left).Add(o));
    // Taken after the add, so that any later difference could only come from the flip.
    const uint32_t version = Build(left).Version();
    const auto same = ModifyData::GenerateModifyFlit(ObjectBlockType::Build, id, o.objectId, 0, o.aabb, ObjectFlipDirection::Up);
    // Turning to the facing it already has leaves the box as it was, even though this one is 3 by
    // 2 and not square.
    EXPECT_EQ(same.CalFlipAABB(nullptr), o.aabb);
    EXPECT_FALSE(left.ApplyModifyData(same));
    EXPECT_EQ(Build(left).Version(), version);
    EXPECT_EQ(left.ModifyState(), 0);
    EXPECT_EQ(Build(left).GetInstanceObjData(id)->data, o);

    const auto turn = ModifyData::GenerateModifyFlit(ObjectBlockType::Build, id, o.objectId, 0, o.aabb, ObjectFlipDirection::Right);
    EXPECT_TRUE(left.ApplyModifyData(turn));
    const auto turned = Build(left).GetInstanceObjData(id);
    // Right is stored as facing 0 in the packed id, so the turn has to show up in the object id
    // too.
    EXPECT_EQ(Utility::UnpackObjectId(turned->data.objectId, ObjectUnpackMode::Flip).flip, 0);
    EXPECT_EQ(turned->data.aabb, turn.CalFlipAABB(nullptr));
}

TEST_F(BlockRecords, FunctionObjectsKeepTheirRecordAndAnswerTheOverride) {
    Ready(left);
    // The non-zero function id is what makes this a function object; the other tests pass 0 there.
    const ObjectData o{Utility::PackFuncId({1, 1, 1}), ObjectIdOf(1001), {2, 2, 4, 4}};
    const uint64_t id = Utility::GetInstanceCRC64ID(o);
    ASSERT_TRUE(Build(left).Add(o));
    EXPECT_EQ(Build(left).ModifyObjectData(id, ObjectIdOf(1002)), ObjectBlock::ModifyResult::Success);
    // The stored record still has the first object id, while the lookups below, by id and by area,
    // answer with the replacement.
    EXPECT_EQ(Build(left).MemoryBlockObject().GetInstanceObjData(id)->data.objectId, o.objectId);
    EXPECT_EQ(Build(left).GetInstanceObjData(id)->data.objectId, ObjectIdOf(1002));
    EXPECT_EQ(Build(left).QueryArea({2, 2, 3, 3}).at(0).data.objectId, ObjectIdOf(1002));
    // An id the sub-block does not hold is reported as Failed, not added.
    EXPECT_EQ(Build(left).ModifyObjectData(id + 1, ObjectIdOf(1002)), ObjectBlock::ModifyResult::Failed);
}

// On a ready sub-block a delete, or a move out of the block, answers true and
// marks the block whether or not it held the record.
TEST_F(BlockRecords, DeletesAndMovesOutMarkAReadyBlockWithoutItsRecordToo) {
    Ready(left);
    const ObjectData o{0, ObjectIdOf(1001), {2, 2, 4, 4}};
    const uint64_t id = Utility::GetInstanceCRC64ID(o);
    EXPECT_TRUE(left.ApplyModifyData(ModifyData::GenerateDeleteData(ObjectBlockType::Build, o.objectId, id, o.aabb, 0)));
    EXPECT_EQ(left.ModifyState(), static_cast<int32_t>(BlockModifyState::Build));
    // Clears the mark left by the delete, so the check after the move sees only what the move set.
    left.RefreshBlockData();
    EXPECT_TRUE(
        left.ApplyModifyData(ModifyData::GenerateModifyPosition(ObjectBlockType::Build, id, o.aabb, {20, 2}, o.objectId, 0)));
    EXPECT_EQ(left.ModifyState(), static_cast<int32_t>(BlockModifyState::Build));
    EXPECT_EQ(Build(left).InstanceObjectCount(), 0);
}

TEST_F(BlockRecords, AnUnreadySubBlockTakesNoRecord) {
    // Terrain and wall are made ready so that the build sub-block alone holds the block back.
    Ready(left, ObjectBlockType::Terrain);
    Ready(left, ObjectBlockType::Wall);
    EXPECT_FALSE(left.BlockReady());  // the build sub-block still waits
    const ObjectData o{0, ObjectIdOf(1001), {2, 2, 4, 4}};
    const uint64_t id = Utility::GetInstanceCRC64ID(o);
    struct Case {
        const char* what;
        ModifyData m;
    };
    // On a ready sub-block all three would answer true: the delete needs no existing object, and
    // the move, whose target (6, 6)-(8, 8) is inside the block, would add it. A false answer can
    // therefore only come from the missing data.
    const Case cases[] = {
        {"add", ModifyData::GenerateAddData(ObjectBlockType::Build, o.aabb, o.objectId, 0, 0)},
        {"delete", ModifyData::GenerateDeleteData(ObjectBlockType::Build, o.objectId, id, o.aabb, 0)},
        {"move", ModifyData::GenerateModifyPosition(ObjectBlockType::Build, id, o.aabb, {6, 6}, o.objectId, 0)},
    };
    for (const Case& c : cases) EXPECT_FALSE(left.ApplyModifyData(c.m)) << c.what;
    // A refused record must leave no mark, or a lost edit would look like an applied one.
    EXPECT_EQ(left.ModifyState(), 0);
    EXPECT_TRUE(Build(left).QueryArea({0, 0, 16, 16}).empty());
    // Readying the last sub-block completes the block, which shows that the refused records did
    // not disturb it.
    Ready(left);
    EXPECT_TRUE(left.BlockReady());
}

}  // namespace block_data_test
}  // namespace
}  // namespace home
