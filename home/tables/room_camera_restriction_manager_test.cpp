/*
 * Tests the room manager and the building summary manager against files served by a test package.
 * Each test puts its files into the package, calls Open and then lets a manager load them by path,
 * so the asset loading is covered too. Missing files, broken bytes and repeated ids are part of
 * the cases.
 */
#include "home/tables/room_camera_restriction_manager.h"

#include <gtest/gtest.h>

#include "content/requests/testing/requests_fixture.h"
#include "home/format/home_file_writer.h"
#include "home/tables/building_summary_initial_manager.h"

namespace home {
namespace {
namespace room_camera_restriction_manager_test {

// Carries the bytes over one by one, zeros included, because the package takes file content as a
// string.
std::string Text(const std::vector<uint8_t>& b) { return {b.begin(), b.end()}; }

class HomeAssetsTest : public AssetBundleMgr::testing::RequestsTest {
protected:
    // The counter gives each file a bundle name of its own: b1, then b2.
    void Put(const std::string& path, const std::vector<uint8_t>& bytes) {
        package.AddBundle("b" + std::to_string(++bundles_), {{path, Text(bytes)}});
    }
    int bundles_ = 0;
};

const std::string kRoomPath = "Assets/CodeGenData/IsometricEngine/Runtime/World/2/Room/room.bytes";

TEST_F(HomeAssetsTest, RoomsByIdByIndexAndByRectangle) {
    RoomRow a{.RoomId = 1, .Aabb = float4{0, 0, 10, 10}, .SupportIsoEdit = true};
    RoomRow b{.RoomId = 2, .Aabb = float4{5, 5, 20, 20}};
    RoomRow noBox{.RoomId = 3};
    RoomRow again{.RoomId = 1, .Aabb = float4{100, 100, 110, 110}};
    // The order matters: noBox comes first to show that a row without a box is passed over, and
    // the second row of id 1 comes last to show which one wins.
    Put(kRoomPath, HomeFileWriter::RoomFile(2, {noBox, a, b, again}));
    Open();

    RoomCameraRestrictionManager m;
    EXPECT_EQ(m.Get(1), nullptr);
    EXPECT_EQ(m.GetRoomID(0, 0, 1, 1), -1);  // before Init
    EXPECT_EQ(m.GetRoomCount(), 0);
    ASSERT_TRUE(m.Init(2));
    struct Case {
        const char* what;
        int32_t got, want;
    };
    // The calls run while the array is built, so they need the Init above. Rectangle 6, 6, 7, 7
    // lies in both a and b and gives 1 because a is listed earlier. Rectangle 101 to 102 meets
    // only the last row, which Get(1) does not return but the search still reaches.
    const Case cases[] = {
        {"inside a room", m.GetRoomID(1, 1, 2, 2), 1},
        {"touching a room's edge counts", m.GetRoomID(10, 0, 12, 1), 1},
        {"over two rooms: the first listed", m.GetRoomID(6, 6, 7, 7), 1},
        {"only the second room", m.GetRoomID(15, 15, 16, 16), 2},
        {"a repeated id is still searched", m.GetRoomID(101, 101, 102, 102), 1},
        {"outside every room", m.GetRoomID(50, 50, 60, 60), -1},
        {"room count", m.GetRoomCount(), 4},
        {"room id by index", m.GetRoomIDByIndex(1), 1},
        {"index -1", m.GetRoomIDByIndex(-1), 0},
        {"index past the end", m.GetRoomIDByIndex(4), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want) << c.what;
    ASSERT_NE(m.Get(1), nullptr);
    EXPECT_EQ(m.Get(1)->Aabb()->X(), 0);  // the first row of the id
    // Only the first row of id 1 sets this flag, so it also tells the two rows apart.
    EXPECT_TRUE(m.Get(1)->SupportIsoEdit());
    EXPECT_FALSE(m.Get(2)->SupportIsoEdit());
    EXPECT_EQ(m.Get(3)->Aabb(), nullptr);
    EXPECT_EQ(m.Get(9), nullptr);
    m.Dispose();
}

TEST_F(HomeAssetsTest, MissingOrBrokenRoomFiles) {
    // World 3 gets eight bytes that fail verification, while world 2 gets no file, so the two Init
    // calls below fail for different reasons.
    Put("Assets/CodeGenData/IsometricEngine/Runtime/World/3/Room/room.bytes", {1, 2, 3, 4, 5, 6, 7, 8});
    Open();
    RoomCameraRestrictionManager missing;
    EXPECT_FALSE(missing.Init(2));
    EXPECT_EQ(missing.Get(0), nullptr);
    RoomCameraRestrictionManager broken;
    EXPECT_FALSE(broken.Init(3));
    EXPECT_EQ(broken.GetRoomID(0, 0, 1, 1), -1);
    // The log names the path because Init passes it to Load as the buffer's name.
    EXPECT_TRUE(log_.Contains("World/3/Room/room.bytes: not a verified WorldRoomCamRestrictionSet buffer"));
}

TEST_F(HomeAssetsTest, BuildingSummaryKeepsBothRowsOfAnIdAndMapsTheLater) {
    // Id 1 is used twice with different object ids, so 10 or 30 shows which row answered.
    Put(BuildingSummaryInitialManager::kAssetPath,
        HomeFileWriter::BuildingSummary({{.Id = 1, .ObjectConfigId = 10}, {.Id = 2, .ObjectConfigId = 20},
                                         {.Id = 1, .ObjectConfigId = 30, .Warehouse = true}}));
    Open();
    BuildingSummaryInitialManager m;
    m.Init();
    // The repeated call must not add the rows again; the count below stays 3.
    m.Init();
    EXPECT_EQ(m.DataCount(), 3);
    EXPECT_EQ(m.GetData(0)->ObjectConfigId(), 10u);
    EXPECT_EQ(m.GetData(2)->ObjectConfigId(), 30u);
    EXPECT_EQ(m.GetData(3), nullptr);
    EXPECT_EQ(m.GetData(-1), nullptr);
    // By id the later row answers, unlike the room manager, where the first row of an id is kept.
    EXPECT_EQ(m.GetDataByID(1)->ObjectConfigId(), 30u);
    EXPECT_TRUE(m.GetDataByID(1)->Warehouse());
    EXPECT_EQ(m.GetDataByID(5), nullptr);
}

TEST_F(HomeAssetsTest, BuildingSummaryWithoutRowsOrFile) {
    Open();
    BuildingSummaryInitialManager missing;
    missing.Init();
    EXPECT_EQ(missing.DataCount(), 0);
    EXPECT_EQ(missing.GetDataByID(1), nullptr);
}

TEST_F(HomeAssetsTest, BuildingSummaryWithoutADataVector) {
    // Here the file exists but has no row vector, which must count as 0 rows just like a missing
    // file.
    Put(BuildingSummaryInitialManager::kAssetPath, HomeFileWriter::BuildingSummary({}, false));
    Open();
    BuildingSummaryInitialManager m;
    m.Init();
    EXPECT_EQ(m.DataCount(), 0);
}

}  // namespace room_camera_restriction_manager_test
}  // namespace
}  // namespace home
