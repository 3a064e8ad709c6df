/*
 * Runs the rainbow tube group on a board with two tubes, using fake heads and pipes that record
 * the calls they get. Hits are made inside inFrame, and frames then lets the delays run out, so
 * the tests can tell what changes at the hit from what changes after it. The cases cover building,
 * hits one by one and in quick succession, removal in one go, colours that build nothing, negative
 * delays and the direction of a path.
 */
#include "match3/effects/groups/rainbow_tube_item_group.h"

#include <gtest/gtest.h>

#include "match3/testing/group_fixture.h"

namespace Core {
namespace {
namespace rainbow_tube_item_group_test {

using namespace testing;

// The guid is what the group tells hits apart by, so tests give a new number for a new hit and
// repeat it for the same wave.
HitProperty Hit(int32_t guid, HitSource source = HitSource::Bomb) {
    return HitProperty(source, ColorType::None, HitSource::None, guid);
}

// Two tubes: a head at (0,0) with pipes down to (3,0), and a head at (0,2)
// with one pipe to its right; "HitDuration" 0.1 s, "DelayRunDestroy" 0.2 s.
struct TubeLevel {
    // Members and params are declared before level, so they exist when the board is built and are
    // destroyed after it.
    FakeMembers members;
    ViewParams params;
    std::unique_ptr<GroupLevel> level;
    explicit TubeLevel(int32_t secondColor = 2, float hitDuration = 0.1f, float delayRunDestroy = 0.2f) {
        params.set(ItemType::RainbowTubePipe, {{"HitDuration", hitDuration}});
        params.set(ItemType::RainbowTube, {{"DelayRunDestroy", delayRunDestroy}});
        level = std::make_unique<GroupLevel>(std::vector<std::string>{"#1##", "#2#3", "#4#2", "#1#3"},
                                             [secondColor](LevelData& d) {
                                                 auto& a = AddRecord<LevelData::RainbowTubeItemData>(
                                                     d, ItemType::RainbowTube, {{0, 0}, {1, 0}, {2, 0}, {3, 0}});
                                                 a.color = 1;
                                                 auto& b = AddRecord<LevelData::RainbowTubeItemData>(
                                                     d, ItemType::RainbowTube, {{0, 2}, {0, 3}});
                                                 b.color = secondColor;
                                             });
    }
    RainbowTubeItemGroup* tube(int32_t i) { return level->group<RainbowTubeItemGroup>(EItemGroup::EIGRainbowTubeGroup, i); }
    Item* at(int32_t r, int32_t c, ItemType t) { return level->cell(r, c)->getItemByType(t); }
};

TEST(RainbowTubeGroup, EveryRecordBuildsItsTubeWithItsColourAndDirection) {
    TubeLevel t;
    ASSERT_NE(t.tube(0), nullptr);
    ASSERT_NE(t.tube(1), nullptr);
    EXPECT_EQ(t.tube(1)->indexID, 1);
    EXPECT_EQ(t.tube(0)->color, ColorType::Color6);
    EXPECT_EQ(t.tube(1)->color, ColorType::Color5);
    EXPECT_EQ(t.tube(0)->direction, RainbowTubeItemGroup::RainbowTubeDirection::toDown);
    EXPECT_EQ(t.tube(1)->direction, RainbowTubeItemGroup::RainbowTubeDirection::toRight);
    // Four path cells give one head and three pipes.
    EXPECT_EQ(t.tube(0)->pipes().size(), 3u);
    EXPECT_NE(t.at(0, 2, ItemType::RainbowTube), nullptr);
    EXPECT_NE(t.at(0, 3, ItemType::RainbowTubePipe), nullptr);
    // Only the outermost pipe is the end.
    EXPECT_TRUE(static_cast<FakePipe*>(t.at(3, 0, ItemType::RainbowTubePipe))->isEnd);
    EXPECT_FALSE(static_cast<FakePipe*>(t.at(1, 0, ItemType::RainbowTubePipe))->isEnd);
}

TEST(RainbowTubeGroup, OneHitGuidKnocksOffOneSegmentFromTheFarEndAndTheHeadGoesAfterTheLast) {
    TubeLevel t;
    RainbowTubeItemGroup* g = t.tube(0);
    auto* head = static_cast<FakeTubeHead*>(t.at(0, 0, ItemType::RainbowTube));
    t.level->inFrame([&] {
        // The first call stores guid 7 and takes the pipe at (3,0); the second is refused, so
        // three pipes become two rather than one.
        g->RainbowTubeOnHit(Hit(7));
        g->RainbowTubeOnHit(Hit(7));  // the same wave on the head and a pipe
    });
    EXPECT_EQ(g->pipes().size(), 2u);
    EXPECT_TRUE(static_cast<FakePipe*>(t.at(3, 0, ItemType::RainbowTubePipe))->isOver);
    t.level->frames(7);  // 0.1 s
    EXPECT_EQ(t.at(3, 0, ItemType::RainbowTubePipe), nullptr);
    // The timer that destroyed (3,0) also passed the end mark to the new outermost pipe.
    EXPECT_TRUE(static_cast<FakePipe*>(t.at(2, 0, ItemType::RainbowTubePipe))->isEnd);

    // Two quick hits: their segments go, overlapping in time.
    t.level->inFrame([&] {
        g->RainbowTubeOnHit(Hit(8));
        g->RainbowTubeOnHit(Hit(9));
        g->RainbowTubeOnHit(Hit(10));  // nothing left to knock off
    });
    // Guids 8 and 9 emptied the list at once, although no time has passed for their pipes to be
    // destroyed.
    EXPECT_TRUE(g->pipes().empty());
    // One entry per accepted hit: 7 and 8 left pipes behind, 9 took the last one, and 10 never
    // reached the head. This raw pointer must be read before the head is destroyed below.
    EXPECT_EQ(head->headHits, (std::vector<bool>{false, false, true}));
    t.level->frames(7);
    EXPECT_EQ(t.at(1, 0, ItemType::RainbowTubePipe), nullptr);
    // Death is marked when the last pipe's timer runs, while the head still stands for its own
    // delay.
    EXPECT_TRUE(g->isDead());
    EXPECT_NE(t.at(0, 0, ItemType::RainbowTube), nullptr);
    t.level->frames(13);  // 0.2 s more
    EXPECT_EQ(t.at(0, 0, ItemType::RainbowTube), nullptr);
    // The other tube is untouched.
    EXPECT_EQ(t.tube(1)->pipes().size(), 1u);
}

TEST(RainbowTubeGroup, AWalkerTakesTubeAndPipesAtOnce) {
    TubeLevel t;
    // No frames are run afterwards, so the checks below fail if any part waits for a timer.
    t.level->inFrame([&] { t.tube(0)->RainbowTubeItemDestroyImm(); });
    for (int32_t r = 0; r < 4; ++r) {
        EXPECT_EQ(t.at(r, 0, ItemType::RainbowTubePipe), nullptr);
        EXPECT_EQ(t.at(r, 0, ItemType::RainbowTube), nullptr);
    }
    EXPECT_TRUE(t.tube(0)->isDead());
    t.level->inFrame([&] { t.tube(0)->RainbowTubeOnHit(Hit(3)); });  // dead: ignored
}

TEST(RainbowTubeGroup, ColourNumbersWithoutAPieceColourBuildNothing) {
    // 0 takes the silent return and 5 the logged one; neither gives the second tube a head.
    for (int32_t color : {0, 5}) {
        TubeLevel t(color);
        EXPECT_EQ(t.at(0, 2, ItemType::RainbowTube), nullptr) << color;
        EXPECT_EQ(t.tube(1)->head(), nullptr);
        // Both calls must cope with a tube that was never built: the hit stops at the empty pipe
        // list, and the removal finds no head and just marks the group dead.
        t.level->inFrame([&] {
            t.tube(1)->RainbowTubeOnHit(Hit(1));
            t.tube(1)->RainbowTubeItemDestroyImm();
        });
    }
}

TEST(RainbowTubeGroup, NegativeDurationsCountAsZero) {
    TubeLevel t(2, -1.0f, -5.0f);
    // This tube has a single pipe, so one hit is enough to end it. With both delays counted as
    // zero, the pipe's timer and then the head's finish within this one frame.
    t.level->inFrame([&] { t.tube(1)->RainbowTubeOnHit(Hit(4)); });
    EXPECT_EQ(t.at(0, 3, ItemType::RainbowTubePipe), nullptr);
    EXPECT_EQ(t.at(0, 2, ItemType::RainbowTube), nullptr);
    EXPECT_TRUE(t.tube(1)->isDead());
}

TEST(RainbowTubeGroup, DirectionOfTheRun) {
    using D = RainbowTubeItemGroup::RainbowTubeDirection;
    struct Case {
        std::vector<RowCol> path;
        int32_t record;
        D want;
    } cases[] = {
        {{{3, 3}}, 3, D::toLeft},  {{{3, 3}}, 9, D::toDown},  {{{3, 3}}, 0, D::toDown},
        {{{3, 3}, {2, 3}}, 4, D::toUp}, {{{3, 3}, {3, 2}}, 0, D::toLeft}, {{{3, 3}, {3, 4}}, 0, D::toRight},
        {{{3, 3}, {4, 4}}, 1, D::toDown}, {{{3, 3}, {3, 3}}, 1, D::toDown},
    };
    for (const Case& c : cases) EXPECT_EQ(RainbowTubeItemGroup::getDirection(c.path, c.record), c.want);
}

}  // namespace rainbow_tube_item_group_test
}  // namespace
}  // namespace Core
