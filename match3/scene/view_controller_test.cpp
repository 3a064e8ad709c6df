/*
 * Checks ViewController through the real view registry: the playing time of clip groups, making
 * and centring item views, the fade before a destroyed item goes, and the choice between test
 * board and level scene for the camera capture. The fixture loads a small view table and sets up
 * the cells before each test. Static switches and hooks changed by a test are put back afterwards,
 * since they would otherwise carry over into the next one.
 */
#include "match3/scene/view_controller.h"

#include <gtest/gtest.h>

#include <memory>
#include <tuple>
#include <vector>

#include "match3/config/level_data_view_config_generated.h"
#include "match3/config/view_config_table_cache.h"
#include "match3/core/game_status.h"
#include "match3/core/hit_property.h"
#include "match3/scene/clips/view_exec_clip_types.h"
#include "match3/scene/test_scene_board.h"
#include "match3/view/new_view_manager.h"
#include "match3/view/testing/view_fixture.h"

namespace Core {
namespace {
namespace view_controller_test {

class ViewControllerTest : public view_testing::ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        ViewExecClipTypes::Install();
        // Only these two item types get a view, which is why the made-up type 12345 can serve as
        // the failing case below.
        LoadTables({{static_cast<int32_t>(ItemType::Color), 1, 5, ""}, {static_cast<int32_t>(ItemType::GrassMap), 2, 5, ""}},
                   {});
        NewViewManager::InitViewCells();
        GameStatus::deltaTime.store(1.0f / 60.0f);
    }
    void TearDown() override {
        // MaskEffect is static and the fade test switches it on, so it is reset here. The views go
        // before the base fixture is taken down.
        NewViewManager::MaskEffect = false;
        NewViewManager::DestroyAllView();
        ViewTest::TearDown();
    }
    // One group of one track holding clips of (start, length).
    static std::unique_ptr<ViewConfigTableCache> Group(const std::vector<std::pair<float, float>>& clips) {
        using namespace LevelDataViewConfig;
        flatbuffers::FlatBufferBuilder b;
        // FlatBuffers does not allow one table to be built inside another, so the clips are
        // finished first, then the track, the group and the root.
        std::vector<flatbuffers::Offset<ActionClipTable>> cs;
        for (auto [start, last] : clips) cs.push_back(CreateActionClipTable(b, 0, start, last));
        auto track = CreateActionTrackTable(b, b.CreateVector(cs));
        b.Finish(CreateViewConfigTable(
            b, 0, b.CreateVector(std::vector{CreateActionGroupTable(b, b.CreateVector(std::vector{track}))})));
        return std::make_unique<ViewConfigTableCache>(test_support::finished(b));
    }
};

TEST_F(ViewControllerTest, AGroupLastsItsLongestClipAndAnEndlessClipMakesItEndless) {
    struct Case {
        std::vector<std::pair<float, float>> clips;
        float length;
    };
    // The expected values are start plus length. In the fourth case the clip ending at 5 comes
    // after the endless one and must not replace -1; in the last, 0.5 - 2 gives -1.5 and the clip
    // of 4 seconds does not lift it.
    const Case cases[] = {
        {{}, 0.0f},
        {{{0.2f, 0.5f}, {0.0f, 1.0f}}, 1.0f},
        {{{0.2f, 0.5f}, {0.0f, 1.0f}, {0.0f, -1.0f}}, -1.0f},
        {{{0.2f, 0.5f}, {0.0f, 1.0f}, {0.0f, -1.0f}, {3.0f, 2.0f}}, -1.0f},
        {{{0.5f, -2.0f}, {0.0f, 4.0f}}, -1.5f},
    };
    for (const Case& c : cases) {
        auto table = Group(c.clips);
        EXPECT_FLOAT_EQ(ViewController::PlayTime(table->Groups(0)), c.length) << c.clips.size();
    }
}

TEST_F(ViewControllerTest, AnItemViewIsMadeOnceAndCentredOnItsCells) {
    ViewController::CreateItemView(5, ItemType::Color, 2, 3, 2, 2);
    View* v = NewViewManager::FindItemViewByHashCode(5);
    ASSERT_NE(v, nullptr);
    const Point a = NewViewManager::CellPoint(2, 3), b = NewViewManager::CellPoint(3, 4);
    EXPECT_FLOAT_EQ(v->x(), (a.x + b.x) * 0.5f);
    EXPECT_FLOAT_EQ(v->y(), (a.y + b.y) * 0.5f);
    EXPECT_EQ(v->rowCol(), RowCol(2, 3));
    // Same hash with another type and cell: the pointer and the stored cell must both stay those
    // of the first call.
    ViewController::CreateItemView(5, ItemType::GrassMap, 0, 0, 1, 1);
    EXPECT_EQ(NewViewManager::FindItemViewByHashCode(5), v);
    EXPECT_EQ(v->rowCol(), RowCol(2, 3));
    // An item type without a view is logged.
    ViewController::CreateItemView(6, static_cast<ItemType>(12345), 0, 0, 1, 1);
    // Exactly one entry also shows that the two calls for hash 5 logged nothing.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("item.GetHashCode():6"), std::string::npos);
}

TEST_F(ViewControllerTest, DestroyedPiecesFadeByHitSourceBeforeTheyGo) {
    struct Case {
        ItemType type;
        HitSource source;
        bool mask;
        int framesBeforeRemoval;  // 0: at once
    };
    // The mask takes the fade from a Color piece, a GrassMap has none on a match, and GenEffect
    // gives it one despite its type.
    const Case cases[] = {
        {ItemType::Color, HitSource::Match, false, 6},
        {ItemType::Color, HitSource::Match, true, 0},
        {ItemType::GrassMap, HitSource::Match, false, 0},
        {ItemType::GrassMap, HitSource::GenEffect, false, 8},
    };
    int32_t hash = 10;
    for (const Case& c : cases) {
        NewViewManager::MaskEffect = c.mask;
        ViewController::CreateItemView(++hash, c.type, 1, 1, 1, 1);
        // Holding an owner keeps the view alive, so isRemoved can still be read after the registry
        // has let go of it.
        std::shared_ptr<View> v = NewViewManager::Owner(NewViewManager::FindItemViewByHashCode(hash));
        ASSERT_NE(v, nullptr);
        ViewController::DestroyItemView(hash, c.type, c.source);
        EXPECT_EQ(NewViewManager::FindItemViewByHashCode(hash), nullptr);
        int frames = 0;
        // The limit of 30 lets a view that is never removed fail the test instead of looping
        // forever.
        while (!v->isRemoved && frames < 30) {
            Step();
            ++frames;
        }
        EXPECT_EQ(frames, c.framesBeforeRemoval) << static_cast<int>(c.source) << " mask " << c.mask;
    }
}

// While the test scene runs, the board image is its own: both operations go
// there; without it they go to the level scene (none here), and the cells
// re-sort either way.
TEST_F(ViewControllerTest, TheBoardImageIsTheTestScenesWhileItRuns) {
    bool running = true;
    int released = 0;
    std::vector<bool> switched;
    // The callbacks refer to locals of this test, so they must not be called once it has ended;
    // Clear comes before that.
    TestSceneBoard::isAvailable = [&running] { return running; };
    TestSceneBoard::CaptureGameCamera = [&released] { ++released; };
    TestSceneBoard::SetCanCapture = [&switched](bool can) { switched.push_back(can); };
    // The cells' own releases are not counted here.
    const auto cellsRelease = NewViewManager::captureGameCamera;
    NewViewManager::captureGameCamera = nullptr;
    ViewController::SetCanCapture(true);
    ViewController::CaptureGameCamera();
    ViewController::SetCanCapture(false);
    EXPECT_EQ(switched, (std::vector<bool>{true, false}));
    EXPECT_EQ(released, 1);
    // Still set after the call with false, which does not touch the cells.
    EXPECT_TRUE(NewViewManager::GetViewCell(8, 11)->_canCheckList);
    running = false;
    ViewController::SetCanCapture(true);
    ViewController::CaptureGameCamera();
    // The board's hooks are still set but no longer available, so neither count may grow.
    EXPECT_EQ(switched.size(), 2u);
    EXPECT_EQ(released, 1);
    TestSceneBoard::Clear();
    NewViewManager::captureGameCamera = cellsRelease;
}

}  // namespace view_controller_test
}  // namespace
}  // namespace Core
