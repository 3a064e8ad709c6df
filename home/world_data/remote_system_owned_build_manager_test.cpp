/*
 * Runs the room index, the record conversions, the batch sync, the block correction and the
 * collecting of changes against recorded owned-building data and a small build table. The fixture
 * hands its setting, data and table to the manager by pointer, and nothing can be looked up until
 * a room has been entered. Details put into the recorder before EnterRoom become the room's index,
 * and collected changes reach the recorder through SyncModifyDetailStart and are closed by
 * SyncModifyDetailEnd. Failures are provoked by naming a recorder method in its failing field,
 * after which both the index and the recorded details are compared with their earlier state.
 */
#include "home/world_data/remote_system_owned_build_manager.h"

#include <gtest/gtest.h>

#include <optional>

#include "home/remote/i_new_home_system_data_manager.h"
#include "home/tables/fm_build_manager.h"
#include "home/world_data/memory_block_object.h"
#include "home/world_data/testing/recording_owned_build_data_manager.h"
#include "home/world_data/testing/sample_world_setting.h"
#include "home/world_data/world_setting.h"
#include "tables/table_samples.h"
#include "tables/table_test_support.h"

namespace home {
namespace {
namespace remote_system_owned_build_manager_test {

constexpr uint32_t kSofa = 100200001, kLamp = 100200002, kRock = 100299999;  // the rock has no build row
// Has a row in the build table like the sofa and the lamp, yet the block correction neither keeps
// nor adds it.
constexpr uint32_t kSkipped = 1399001010 + 7;

// The flip is added onto the packed id, so ids of one building that differ only in flip still lead
// to the same table row. Flip 2 on the sofa comes back as flipType 2 with config id 100200001.
uint64_t ObjectIdOf(uint32_t configId, uint8_t flip = 0) { return Utility::PackConfigObjectIdToObjectId(configId) + flip; }

// The rectangle is given as min x, min y, max x, max y. Flip and the warehouse mark keep their
// defaults, so a detail built here counts as placed in the room.
BuildObjectDetailStruct Detail(uint32_t configId, int32_t room, int4 b, uint64_t functionId = 0) {
    BuildObjectDetailStruct d;
    d.objectConfigId = configId;
    d.roomId = room;
    d.minX = b.x;
    d.minY = b.y;
    d.maxX = b.z;
    d.maxY = b.w;
    d.functionId = functionId;
    return d;
}

// The own and the visited user's owned buildings.
struct Data final : INewHomeSystemDataManager {
    world_testing::RecordingOwnedBuildDataManager own, other;
    uint32_t GetVersionByTpId(bool, int32_t, uint64_t) override { return 0; }
    std::string GetCommonVersion() override { return "1"; }
    int64_t GetCurFriendUserId() override { return 0; }
    void AddModifySceneDataToMsgQueue(const std::vector<HomeSaveDataStruct>&) override {}
    void AddTraceMsg(const std::string&) override {}
    // Two separate recorders make it visible which user's data the manager asked for.
    IOwnedBuildDataManager* GetOwnedBuildDataManager(bool friendAccess) override { return friendAccess ? &other : &own; }
};

class OwnedBuildTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The rock is left out on purpose: an object without a row here is not treated as an owned
        // building.
        folder.Put(FMBuildManager::TableName,
                   tables::samples::FMBuilds({{static_cast<int32_t>(kSofa), "5", "Icons/A", 3, 9},
                                              {static_cast<int32_t>(kLamp), "5", "Icons/B", 3, 9},
                                              {static_cast<int32_t>(kSkipped), "5", "Icons/C", 3, 9}}));
        setting.Init(world_testing::SampleWorld1Setting());
    }
    // User 7 with friend id 0 means the own home. A friend id that is neither 0 nor 7 would switch
    // to the other recorder.
    void Start(int64_t friendId = 0) { owned.Init(&setting, 7, friendId, &data, &builds); }
    uint64_t BlockAt(int32_t x, int32_t y) const { return setting.LogicGridLocationToBlockId({x, y}); }
    // A block without an entry reads as an empty list, so a comparison with {} holds whether the
    // entry is missing or merely empty.
    std::vector<uint32_t> IdsOf(uint64_t block) const {
        const auto* ids = owned.GetBlockDataInsIds(block);
        return ids ? *ids : std::vector<uint32_t>{};
    }

    // Order matters: builds is constructed from folder.manager, and owned holds pointers to
    // setting, data and builds. Being declared last, owned is destroyed first, while those are
    // still alive.
    tables::testing::TableFolder folder;
    FMBuildManager builds{folder.manager};
    WorldSetting setting;
    Data data;
    RemoteSystemOwnedBuildManager owned;
};

TEST_F(OwnedBuildTest, EnteringARoomIndexesItsDetailsByRectangleAndBlock) {
    // Spans x 14 to 18, so its id must show up in the block holding x 2 as well as in the one
    // holding x 17.
    const uint32_t sofa = data.own.Put(Detail(kSofa, 5, {14, 2, 18, 4}));  // across the border of two blocks
    const uint32_t lamp = data.own.Put(Detail(kLamp, 5, {3, 3, 4, 4}));
    const uint32_t twin = data.own.Put(Detail(kLamp, 5, {3, 3, 4, 4}));  // the same rectangle
    data.own.Put(Detail(kLamp, 6, {8, 8, 9, 9}));
    data.other.Put(Detail(kSofa, 5, {20, 20, 21, 21}));
    Start();
    EXPECT_FALSE(owned.FriendAccess());
    // Before any room: nothing is known, saves are not held.
    EXPECT_EQ(owned.RoomId(), RemoteSystemOwnedBuildManager::kNoRoom);
    // Id 0 stands for "no such building", which is why later checks compare with 0.
    EXPECT_EQ(owned.GetDataInsId({3, 3, 4, 4}), 0u);
    EXPECT_FALSE(owned.SavesHeld());

    owned.EnterRoom(5);
    EXPECT_TRUE(owned.RoomMapLoaded());
    EXPECT_EQ(owned.GetDataInsId({14, 2, 18, 4}), sofa);
    EXPECT_EQ(owned.GetDataInsId({3, 3, 4, 4}), lamp);  // the first keeps the rectangle
    BuildObjectDetailStruct d;
    // The twin lost the rectangle to the lamp but is still known by its id, and it is listed in
    // the block too.
    EXPECT_TRUE(owned.GetBuildDetail(twin, d));
    EXPECT_EQ(IdsOf(BlockAt(2, 2)), (std::vector<uint32_t>{sofa, lamp, twin}));
    EXPECT_EQ(IdsOf(BlockAt(17, 2)), (std::vector<uint32_t>{sofa}));
    EXPECT_FALSE(owned.CheckBlockHadDataInsIds(BlockAt(8, 20)));
    // The id 99 is new, but the rectangle already belongs to the lamp, and a rectangle leads to
    // one id only.
    EXPECT_EQ(owned.TryAddBuildDetail(99, Detail(kLamp, 5, {3, 3, 4, 4})), " _aabbCrcToDataInsId.TryAdd Failed");
    uint32_t id = 0;
    EXPECT_EQ(owned.TryRemoveBuildDetail({1, 1, 2, 2}, false, id), " _aabbCrcToDataInsId.TryGetValue Failed");

    // The same room again reads nothing; a room that cannot be read leaves
    // no room map and holds saves, the old indices stay.
    const size_t reads = data.own.calls.size();
    owned.EnterRoom(5);
    EXPECT_EQ(data.own.calls.size(), reads);
    // Makes the named recorder method fail until the field is cleared.
    data.own.failing = "GetBuildAllDataByRoomId";
    owned.EnterRoom(6);
    EXPECT_FALSE(owned.RoomMapLoaded());
    EXPECT_TRUE(owned.SavesHeld());
    // Lookups by rectangle and by id find nothing while the room's details are not in. The block
    // index still answers from room 5, so a hit there is no proof that the current room was read.
    EXPECT_EQ(owned.GetDataInsId({14, 2, 18, 4}), 0u);
    EXPECT_FALSE(owned.GetBuildDetail(sofa, d));
    // A miss overwrites the caller's detail with the invalid value, so nothing of the earlier
    // successful lookup remains in it.
    EXPECT_EQ(d, BuildObjectDetailStruct::Invalid());
    EXPECT_TRUE(owned.CheckBlockHadDataInsIds(BlockAt(17, 2)));
    data.own.failing.clear();
    owned.EnterRoom(5);
    EXPECT_FALSE(owned.SavesHeld());

    // A friend's home reads the visited user's data.
    RemoteSystemOwnedBuildManager visit;
    visit.Init(&setting, 7, 8, &data, &builds);
    EXPECT_TRUE(visit.FriendAccess());
    visit.EnterRoom(5);
    // This rectangle exists only in the other recorder, and the lamp's only in the own one, so the
    // pair of checks shows that the two homes are not mixed.
    EXPECT_NE(visit.GetDataInsId({20, 20, 21, 21}), 0u);
    EXPECT_EQ(visit.GetDataInsId({3, 3, 4, 4}), 0u);
}

TEST_F(OwnedBuildTest, RecordsAndDetailsConvertBothWays) {
    Start();
    EXPECT_TRUE(owned.CheckObjectInBlacklist(ObjectIdOf(kRock)));
    // The flip must not hide the table row: the sofa turned by 2 is still an owned building.
    EXPECT_FALSE(owned.CheckObjectInBlacklist(ObjectIdOf(kSofa, 2)));
    const ObjectData placed{55, ObjectIdOf(kSofa, 2), {4, 4, 6, 5}};
    const BuildObjectDetailStruct d = RemoteSystemOwnedBuildManager::GenerateDetail(placed, false, 3);
    EXPECT_EQ(d.ToString(),
              "[objectConfigId:100200001,roomId:3,minX:4,minY:4,maxX:6,maxY:5,warehouse:False,functionId:55,flipType:2]");
    EXPECT_EQ(RemoteSystemOwnedBuildManager::CloneDataFromDetail(d), placed);
    EXPECT_TRUE(RemoteSystemOwnedBuildManager::CheckObjectDataKeyAttributes(placed, d));
    // Only the function id differs, 56 against 55, and that alone makes record and detail unequal.
    EXPECT_FALSE(RemoteSystemOwnedBuildManager::CheckObjectDataKeyAttributes({56, placed.objectId, placed.aabb}, d));
    BuildObjectDetailStruct stored = RemoteSystemOwnedBuildManager::GenerateDetail(placed, true, 3);
    // A detail generated for the warehouse has no place in a room, so the record's rectangle is
    // dropped for an all-zero one.
    EXPECT_EQ(stored.AABB(), (int4{}));
    stored.ResetDataInWarehouse();
    EXPECT_EQ(stored.roomId, -999);
    EXPECT_EQ(placed.ToString(), "objectId:" + std::to_string(placed.objectId) + ",aabb:(4, 4, 6, 5),funcInstanceId:55");
    // One placed object is one instance id.
    EXPECT_EQ((InstanceObjData{placed, 9, ObjectBlockType::Build}), (InstanceObjData{{}, 9, ObjectBlockType::Wall}));
    EXPECT_NE((InstanceObjData{placed, 9, ObjectBlockType::Build}), (InstanceObjData{placed, 10, ObjectBlockType::Build}));
}

// What each change reaches on both sides, and a sync that fails part-way
// leaves both as they were.
TEST_F(OwnedBuildTest, ABatchSyncReachesTheDataAndAFailureUndoesItWhole) {
    const uint32_t sofa = data.own.Put(Detail(kSofa, 5, {2, 2, 4, 4}));
    const uint32_t lamp = data.own.Put(Detail(kLamp, 5, {8, 2, 9, 3}));
    const uint32_t chair = data.own.Put(Detail(kLamp, 5, {10, 10, 11, 11}));
    BuildObjectDetailStruct inStore = Detail(kLamp, 0, {});
    inStore.ResetDataInWarehouse();
    const uint32_t stored = data.own.Put(inStore);
    Start();
    owned.EnterRoom(5);
    RemoteSystemModifyManager& modify = *owned.RemoteSystemModifyManager();
    // Five records in a fixed order: buy a sofa, take a lamp out of the warehouse, move and flip
    // the first sofa, store a lamp, sell the chair. The last flag selects the warehouse instead of
    // the shop, as the source for an add and as the target for a delete.
    auto batch = [&](uint32_t batchId) {
        modify.AddModify(batchId, RemoteSystemModifyManager::CreateAddDetailInfo(5, {0, ObjectIdOf(kSofa), {20, 2, 22, 4}}, false));
        modify.AddModify(batchId, RemoteSystemModifyManager::CreateAddDetailInfo(5, {0, ObjectIdOf(kLamp), {24, 2, 25, 3}}, true));
        modify.AddModify(batchId, RemoteSystemModifyManager::CreateModifyDetailInfo(5, {2, 2, 4, 4}, {0, ObjectIdOf(kSofa, 1), {17, 5, 19, 7}}));
        modify.AddModify(batchId, RemoteSystemModifyManager::CreateDeleteDetailInfo(5, ObjectIdOf(kLamp), {8, 2, 9, 3}, true));
        modify.AddModify(batchId, RemoteSystemModifyManager::CreateDeleteDetailInfo(5, ObjectIdOf(kLamp), {10, 10, 11, 11}, false));
    };
    const auto before = data.own.details;

    struct Case {
        const char* failing;
        const char* error;
    };
    // Each case stops the batch at a later record, so more steps have to be undone each time. When
    // RemoveBuildObject fails, the four records before the sale have already been carried out.
    const Case failures[] = {
        {"AddBuildObject", "AddFromShop_AddData_Err"},
        {"SetBuildObjectByWarehouse", "AddFromWareHouse_AddData_Err"},
        {"SetBuildObjectByDataInsId", "Modify_SetBuildData_Err"},
        {"RemoveBuildObject", "DeleteToShop_RemoveData_Err"},
    };
    for (const Case& c : failures) {
        SCOPED_TRACE(c.failing);
        data.own.failing = c.failing;
        batch(4);
        EXPECT_EQ(owned.SyncModifyDetailStart(4), c.error);
        // End is called after a failed start as well. It leaves no collecting open and drops the
        // batch's records, which lets the next case fill batch 4 afresh.
        owned.SyncModifyDetailEnd(4);
        EXPECT_EQ(data.own.collecting, 0) << c.failing;
        EXPECT_EQ(modify.GetModifyDetailInfo(4), nullptr);
        // Both sides as before: same details (a sofa bought back has a new id), no prosperity left over.
        EXPECT_EQ(data.own.details.size(), before.size()) << c.failing;
        // The amounts are running sums per config id, so an undone step has to be balanced by its
        // opposite for the sum to return to 0.
        for (const auto& [c2, p] : data.own.prosperity) EXPECT_EQ(p, 0) << c.failing << " " << c2;
        EXPECT_EQ(owned.GetDataInsId({20, 2, 22, 4}), 0u) << c.failing;
        EXPECT_EQ(owned.GetDataInsId({2, 2, 4, 4}), sofa) << c.failing;
        EXPECT_EQ(owned.GetDataInsId({8, 2, 9, 3}), lamp) << c.failing;
        // Checked only for being present, since a building that was removed and put back may carry
        // another id. Its content is compared below instead.
        EXPECT_NE(owned.GetDataInsId({10, 10, 11, 11}), 0u) << c.failing;
        // All three target rectangles of the batch lie in this block, so one id left here would
        // betray a step that was not undone in the block index.
        EXPECT_EQ(IdsOf(BlockAt(17, 5)), std::vector<uint32_t>{}) << c.failing;
        BuildObjectDetailStruct back;
        ASSERT_TRUE(owned.GetBuildDetail(owned.GetDataInsId({10, 10, 11, 11}), back));
        EXPECT_EQ(back, Detail(kLamp, 5, {10, 10, 11, 11}));
        EXPECT_TRUE(data.own.details.at(stored).warehouse) << c.failing;
        EXPECT_EQ(data.own.details.at(sofa), before.at(sofa)) << c.failing;
    }

    data.own.failing.clear();
    batch(5);
    EXPECT_EQ(owned.SyncModifyDetailStart(5), "");
    // Start leaves the collecting open on success, and the matching End brings the count back to
    // 0.
    EXPECT_EQ(data.own.collecting, 1);
    owned.SyncModifyDetailEnd(5);
    EXPECT_EQ(data.own.collecting, 0);
    const uint32_t bought = owned.GetDataInsId({20, 2, 22, 4});
    ASSERT_NE(bought, 0u);
    EXPECT_EQ(data.own.details.at(bought).roomId, 5);
    EXPECT_EQ(owned.GetDataInsId({24, 2, 25, 3}), stored);  // taken out of the warehouse
    // A move keeps the instance id: the old rectangle's entry goes and the new one leads to the
    // same sofa.
    EXPECT_EQ(owned.GetDataInsId({17, 5, 19, 7}), sofa);
    EXPECT_EQ(data.own.details.at(sofa).flipType, 1);
    // Empty because the sofa moved away, the lamp went to the warehouse and the chair was sold.
    EXPECT_EQ(IdsOf(BlockAt(2, 2)), std::vector<uint32_t>{});
    // Ids are appended in the order of the batch's records, so the sofa comes last although its id
    // is the oldest.
    EXPECT_EQ(IdsOf(BlockAt(17, 5)), (std::vector<uint32_t>{bought, stored, sofa}));
    EXPECT_TRUE(data.own.details.at(lamp).warehouse);
    EXPECT_EQ(data.own.details.count(chair), 0u);
    // The 1 comes from the bought sofa, as moving the other one changes nothing in sum. The three
    // lamp records together come to -1.
    EXPECT_EQ(data.own.prosperity[kSofa], 1);
    EXPECT_EQ(data.own.prosperity[kLamp], -1);

    // Records of no batch are synced with the next batch that has none.
    modify.AddModify(0, RemoteSystemModifyManager::CreateDeleteDetailInfo(5, ObjectIdOf(kSofa), {17, 5, 19, 7}, false));
    EXPECT_EQ(owned.SyncModifyDetailStart(6), "");
    owned.SyncModifyDetailEnd(6);
    // Ending batch 6 also clears the records kept under 0, so a later sync cannot carry them out a
    // second time.
    EXPECT_EQ(modify.GetModifyDetailInfo(0), nullptr);
    EXPECT_EQ(data.own.details.count(sofa), 0u);
}

// A block's stored objects against the room's owned buildings.
struct Stored final : IPersistentBlockData {
    // An empty slot still counts towards ObjectLength but yields no object.
    std::vector<std::optional<ObjectData>> objects;
    uint32_t version = 12;
    int32_t ObjectLength() override { return static_cast<int32_t>(objects.size()); }
    uint32_t Version() override { return version; }
    std::optional<ObjectData> GetObjectData(int32_t i) override { return objects[static_cast<size_t>(i)]; }
};

TEST_F(OwnedBuildTest, BuildSubBlocksAreCorrectedAgainstTheRoom) {
    const uint32_t sofa = data.own.Put(Detail(kSofa, 5, {2, 2, 4, 4}, 31));
    data.own.Put(Detail(kLamp, 5, {6, 6, 7, 7}));  // owned, missing from the block
    data.own.Put(Detail(kSkipped, 5, {9, 9, 10, 10}));  // never added
    const uint32_t shelf = data.own.Put(Detail(kLamp, 5, {11, 1, 12, 2}));
    Start();
    Stored stored;
    stored.objects = {
        ObjectData{0, ObjectIdOf(kRock), {1, 12, 2, 13}},    // no build row: kept
        std::nullopt,                                         // skipped
        ObjectData{30, ObjectIdOf(kSofa), {2, 2, 4, 4}},     // other function id: the detail's version
        ObjectData{0, ObjectIdOf(kLamp), {13, 13, 14, 14}},  // not owned here: dropped
        ObjectData{0, ObjectIdOf(kSkipped), {9, 9, 10, 10}}, // the skipped range: dropped
        ObjectData{0, ObjectIdOf(kLamp), {11, 1, 12, 2}},    // as owned: kept
    };
    const uint64_t block = BlockAt(0, 0);
    // Builds a new block each time, since the correction happens within Setup and depends on the
    // room state at that moment. The version stays the stored 12 whether or not objects were
    // corrected.
    auto setUp = [&] {
        MemoryBlockObject m;
        m.Init(1, block, setting.BlockIdToLogicGridAABB(block), ObjectBlockType::Build, &owned);
        m.Setup(stored);
        std::vector<ObjectData> out;
        for (const auto& r : m.GetObjectDatas()) out.push_back(r.data);
        EXPECT_EQ(m.Version(), 12u);
        return out;
    };
    std::vector<std::string> lines;
    owned.SetObserver([&](std::string_view l) { lines.emplace_back(l); });
    // No room yet: set up as stored.
    EXPECT_EQ(setUp().size(), 5u);

    owned.EnterRoom(5);
    (void)sofa;
    (void)shelf;
    const std::vector<ObjectData> corrected = setUp();
    const std::vector<ObjectData> expected = {
        {0, ObjectIdOf(kRock), {1, 12, 2, 13}},
        {31, ObjectIdOf(kSofa), {2, 2, 4, 4}},
        {0, ObjectIdOf(kLamp), {11, 1, 12, 2}},
        {0, ObjectIdOf(kLamp), {6, 6, 7, 7}},
    };
    // Surviving stored objects keep their order, with the sofa replaced in its place, and the
    // missing lamp is appended at the end.
    EXPECT_EQ(corrected, expected);
    // Kept are the rock and the shelf, replaced is the sofa, added is the lamp at (6, 6), and
    // dropped are the lamp at (13, 13) and the skipped one. Kept, replaced and dropped add up to
    // the five stored objects, and kept, replaced and added to the four results.
    EXPECT_EQ(lines.back(), "owned correct block " + std::to_string(block) + " kept 2 replaced 1 added 1 dropped 2");

    // A block without owned details keeps only objects outside the build table.
    RemoteSystemOwnedBuildManager empty;
    empty.Init(&setting, 7, 0, &data, &builds);
    // Room 77 has no details but is read successfully, so it counts as loaded and empty, and
    // stored owned buildings are dropped. A failed read, as with room 78 below, must not be taken
    // for this case.
    empty.EnterRoom(77);
    MemoryBlockObject m;
    m.Init(1, block, setting.BlockIdToLogicGridAABB(block), ObjectBlockType::Build, &empty);
    m.Setup(stored);
    ASSERT_EQ(m.InstanceObjectCount(), 1);
    EXPECT_EQ(m.GetObjectDatas()[0].data.objectId, ObjectIdOf(kRock));
    // A room that could not be read corrects nothing.
    data.own.failing = "GetBuildAllDataByRoomId";
    empty.EnterRoom(78);
    MemoryBlockObject kept;
    kept.Init(1, block, setting.BlockIdToLogicGridAABB(block), ObjectBlockType::Build, &empty);
    kept.Setup(stored);
    EXPECT_EQ(kept.InstanceObjectCount(), 5);
}

TEST_F(OwnedBuildTest, CollectingSkipsWhatIsNoOwnedBuilding) {
    Start();
    RemoteSystemModifyManager& modify = *owned.RemoteSystemModifyManager();
    const ModifyData add = ModifyData::GenerateAddData(ObjectBlockType::Build, {2, 2, 3, 3}, ObjectIdOf(kSofa), 0, 0);
    // The very same change is accepted once a room is entered, so the refusal depends on the room
    // alone.
    EXPECT_FALSE(modify.CollectAddOperation(add));  // before the first room
    owned.EnterRoom(5);
    EXPECT_TRUE(modify.CollectAddOperation(add));
    // Two separate reasons to refuse: here the block type is not Build, and in the next call the
    // object has no build row.
    EXPECT_FALSE(modify.CollectAddOperation(ModifyData::GenerateAddData(ObjectBlockType::Wall, {2, 2, 3, 3}, ObjectIdOf(kSofa), 0, 0)));
    EXPECT_FALSE(modify.CollectAddOperation(ModifyData::GenerateAddData(ObjectBlockType::Build, {2, 2, 3, 3}, ObjectIdOf(kRock), 0, 0)));
    // Accepted although room 5 holds no lamp at this rectangle: collecting does not consult the
    // room's index.
    EXPECT_TRUE(modify.CollectDeleteOperation(ModifyData::GenerateDeleteData(ObjectBlockType::Build, ObjectIdOf(kLamp), 1, {5, 5, 6, 6}, 1)));
    // Collected changes are kept under batch 0. The refused calls left no trace, hence exactly two
    // records.
    const auto* list = modify.GetModifyDetailInfo(0);
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->size(), 2u);
    EXPECT_EQ((*list)[0].mode, ModifyDetailMode::AddFromShop);
    EXPECT_EQ((*list)[1].mode, ModifyDetailMode::DeleteToWareHouse);
    // A delete names its target by the old rectangle and the config id. The other fields of the
    // detail stay at 0, so they must not be read as the building's real place or room.
    EXPECT_EQ((*list)[1].ToString(),
              "ModifyDetailInfo = oldAABB:(5, 5, 6, 6),detail:[objectConfigId:100200002,roomId:0,minX:0,minY:0,maxX:0,"
              "maxY:0,warehouse:False,functionId:0,flipType:0],mode:3");
}

}  // namespace remote_system_owned_build_manager_test
}  // namespace
}  // namespace home
