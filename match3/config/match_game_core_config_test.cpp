/*
 * These tests run the configuration build on FlatBuffers tables made in memory, then read the
 * static configuration classes to see what each build left there. The helpers at the top write one
 * kind of table each, and the fixture stores the bytes by path, where the loader finds them. Its
 * build method makes the calls in the order they need: ask whether the key changed, load the
 * bytes, then build. Everything built is static and would carry over from test to test, so the
 * fixture clears it before and after each one. The cases cover good builds, repeated keys,
 * rebuilds, and missing, cut or out-of-range data.
 */
#include "match3/config/match_game_core_config.h"

#include <gtest/gtest.h>

#include "match3/config/effect_hit_position_config.h"
#include "match3/config/five_five_ring_map_table_generated.h"
#include "match3/config/game_config.h"
#include "match3/config/game_config_table_generated.h"
#include "match3/config/key_frame_data_config.h"
#include "match3/config/ring_map_table_generated.h"
#include "match3/bridge/testing/table_fixture.h"

namespace {
namespace match_game_core_config_test {

using namespace Core;

// One ring as it goes into a table. Keys may repeat within a list, which the default BombRingMap
// uses to test replacement.
struct RingSpec {
    int16_t key;
    std::vector<int16_t> positions;
};

// Writes a ring map with the given hit and force rings and one key-frame record under keyFrameKey.
// With no arguments but an empty hit list it is a valid table with no rings, which serves as
// filler for the tables a test doesn't care about.
std::vector<uint8_t> ringMap(const std::vector<RingSpec>& hit, const std::vector<RingSpec>& anim = {},
                             int keyFrameKey = 0) {
    flatbuffers::FlatBufferBuilder fbb;
    // FlatBuffers can't nest one object inside another still being written, so each positions
    // vector is finished before its ring, and the rings before the vector that lists them.
    auto rings = [&](const std::vector<RingSpec>& specs) {
        std::vector<flatbuffers::Offset<MatchGameCore::Ring>> offs;
        for (const auto& s : specs) offs.push_back(MatchGameCore::CreateRing(fbb, s.key, fbb.CreateVector(s.positions)));
        return fbb.CreateVector(offs);
    };
    auto h = rings(hit);
    auto a = rings(anim);
    // Two frames on purpose: one with values in every field, and one of kind 0 with all else left
    // at its default, so tests can see that an empty frame is kept in the list.
    std::vector<flatbuffers::Offset<MatchGameCore::KeyFrameData>> datas{
        MatchGameCore::CreateKeyFrameData(fbb, 1, 0.0f, 0.1f, 0.05f), MatchGameCore::CreateKeyFrameData(fbb, 0)};
    std::vector<flatbuffers::Offset<MatchGameCore::KeyFrame>> frames{
        MatchGameCore::CreateKeyFrame(fbb, keyFrameKey, fbb.CreateVector(datas))};
    fbb.Finish(MatchGameCore::CreateRingMapTable(fbb, h, a, fbb.CreateVector(frames)));
    return test_support::finished(fbb);
}

// Cells are stored as row and column pairs, not position codes. The hit and force fields get the
// same vector offset, so both lists read the same rings, and the key-frame field is left out.
std::vector<uint8_t> fiveFiveMap(int16_t key, const std::vector<std::pair<int16_t, int16_t>>& cells) {
    flatbuffers::FlatBufferBuilder fbb;
    std::vector<flatbuffers::Offset<MatchGameCore::FiveFivePosition>> pos;
    for (auto [r, c] : cells) pos.push_back(MatchGameCore::CreateFiveFivePosition(fbb, r, c));
    std::vector<flatbuffers::Offset<MatchGameCore::FiveFiveRing>> rings{
        MatchGameCore::CreateFiveFiveRing(fbb, key, fbb.CreateVector(pos))};
    auto v = fbb.CreateVector(rings);
    fbb.Finish(MatchGameCore::CreateFiveFiveRingMapTable(fbb, v, v));
    return test_support::finished(fbb);
}

// Sets only the first and ninth fall times and a few other fields. A field that isn't added takes
// no space in the buffer and reads back as its default.
std::vector<uint8_t> gameConfig(float fall1, float fall9, float bombBombDelay, int16_t lod1, int16_t lod2,
                                int16_t lod3) {
    flatbuffers::FlatBufferBuilder fbb;
    MatchGameCore::GameConfigTableBuilder b(fbb);
    b.add_FallActionFrames1(fall1);
    b.add_FallActionFrames9(fall9);
    b.add_BombBombDelayTime(bombBombDelay);
    b.add_ResetWeight(true);
    b.add_Lod1(lod1);
    b.add_Lod2(lod2);
    b.add_Lod3(lod3);
    fbb.Finish(b.Finish());
    return test_support::finished(fbb);
}

// A valid table with no fields at all, as opposed to missing or corrupt bytes: it must verify and
// build.
std::vector<uint8_t> emptyGameConfig() {
    flatbuffers::FlatBufferBuilder fbb;
    MatchGameCore::GameConfigTableBuilder b(fbb);
    fbb.Finish(b.Finish());
    return test_support::finished(fbb);
}

// Gives each test a full set of tables that builds as it stands; a test then changes or erases
// only the entries it is about.
class MatchGameCoreConfigTest : public ::testing::Test {
protected:
    void SetUp() override {
        reset();
        // Every name gets a readable table first, since one missing table other than
        // GameConfigTest fails the build. The lines below replace the entries whose format or
        // content matters.
        for (auto name : MatchGameCoreConfig::TableNames) {
            fx.tables["MatchGameCore/" + std::string(name)] = ringMap({});
        }
        // Ring key 2 holds Left2, Right2, Top2, Bottom2; key 1 is given twice.
        fx.tables["MatchGameCore/BombRingMap"] = ringMap({{1, {1}}, {2, {2, 9, 16, 23}}, {1, {0, 8}}}, {{1, {15}}}, 22);
        fx.tables["MatchGameCore/FiveFiveRingMap"] = fiveFiveMap(3, {{3, -8}, {-1, -2}});
        fx.tables["MatchGameCore/GameConfig"] = gameConfig(0.1f, 0.9f, 0.25f, 4, 8, 12);
    }
    void TearDown() override { reset(); }
    // Clears the four static holders a build writes to. Resetting the key alone would not do,
    // because a rebuild adds to the rings and force animations already there, so those of an
    // earlier test would show up in later ones.
    static void reset() {
        MatchGameCoreConfig::ResetForTest();
        GameConfig::ResetForTest();
        EffectHitPositionConfig::ClearRings();
        KeyFrameDataConfig::ClearRingForceAnims();
    }
    // Returns true without loading anything when the key is the one in force, so true means the
    // configuration is usable, not that a build took place. Tests force a rebuild by changing the
    // frame rate or the plane label.
    bool build(int fps = 1, bool plane = false, std::string_view lod = "") {
        if (!MatchGameCoreConfig::IsGameConfigNeedLoad(fps, plane, lod)) return true;
        MatchGameCoreConfig::LoadMatchGameCore();
        return MatchGameCoreConfig::InitGameConfig(fps, plane, lod);
    }
    test_support::TableFixture fx;
};

// Codes run from 0 to 224: one for no offset, 4 x 7 for straight moves and 4 x 49 for diagonal
// ones, 225 in all. Straight codes come in sevens, left, right, top, bottom, so Left2 is 2, Right2
// is 9, Top2 is 16 and Bottom2 is 23.
TEST(EffectHitPositionConfigTest, OffsetsFollowTheCodeRule) {
    using E = EffectHitPositionConfig;
    ASSERT_EQ(E::OffsetMap.size(), 225u);
    EXPECT_EQ(E::Offset(EffectHitPosition::None), RowCol(0, 0));
    EXPECT_EQ(E::Offset(EffectHitPosition::Left3), RowCol(0, -3));
    EXPECT_EQ(E::Offset(EffectHitPosition::Bottom7), RowCol(7, 0));
    EXPECT_EQ(E::Offset(EffectHitPosition::Top3_Right5), RowCol(-3, 5));
    EXPECT_EQ(E::Offset(EffectHitPosition::Top7_Right7), RowCol(-7, 7));
    EXPECT_EQ(E::Offset(EffectHitPosition::Bottom1_Left7), RowCol(1, -7));
    EXPECT_EQ(E::Offset(EffectHitPosition::Bottom7_Left1), RowCol(7, -1));
    // The diagonals start at 29 with one up and one left, and the column moves fastest, so 30 is
    // one up and two left.
    EXPECT_EQ(E::Offset(30), RowCol(-1, -2));
    EXPECT_EQ(E::Offset(224), RowCol(7, 7));
    // 225 is the first code past the table, and the lookup throws for it instead of returning some
    // default offset.
    EXPECT_THROW(E::Offset(225), std::out_of_range);
}

TEST_F(MatchGameCoreConfigTest, BuildsRingsAndTiming) {
    ASSERT_TRUE(build());
    const auto& bomb = EffectHitPositionConfig::BombHitPositionRing;
    // The table lists three rings, but two share key 1, so two entries remain.
    ASSERT_EQ(bomb.size(), 2u);
    // The later ring of key 1 replaced the earlier one, in the earlier one's place.
    EXPECT_EQ(bomb.begin()->first, 1);
    EXPECT_EQ(bomb.begin()->second, (std::vector<int32_t>{0, 8}));
    EXPECT_EQ(*bomb.find(2), (std::vector<int32_t>{2, 9, 16, 23}));
    // Turns ring 2 from codes into row and column offsets, to tie the table's numbers to the cells
    // they hit.
    std::vector<RowCol> cells;
    for (int32_t code : *bomb.find(2)) cells.push_back(EffectHitPositionConfig::Offset(code));
    EXPECT_EQ(cells, (std::vector<RowCol>{{0, -2}, {0, 2}, {-2, 0}, {2, 0}}));
    EXPECT_EQ(*EffectHitPositionConfig::BombForcePositionRing.find(1), std::vector<int32_t>{15});

    const auto* five = EffectHitPositionConfig::FiveFiveHitPositionRing.find(3);
    ASSERT_NE(five, nullptr);
    // The column -8 lies beyond the 7 cells a position code can express; five-five cells are taken
    // as they are and don't pass through the code table.
    EXPECT_EQ(*five, (std::vector<RowCol>{{3, -8}, {-1, -2}}));

    EXPECT_FLOAT_EQ(GameConfig::BombBombDelayTime, 0.25f);
    EXPECT_TRUE(GameConfig::ResetWeight);
    EXPECT_EQ(GameConfig::LodLevels, (std::vector<int32_t>{4, 8, 12}));
    EXPECT_FLOAT_EQ(GameConfig::FallActionFrames(0), 0.1f);
    EXPECT_FLOAT_EQ(GameConfig::FallActionFrames(11), 0.9f);  // later cells take the ninth

    // The second argument is the key-frame record's key, 22 in the default BombRingMap, not a ring
    // key.
    auto anim = KeyFrameDataConfig::GetForceAnim(KeyFrameDataConfig::BombRingForceAnim, 22);
    ASSERT_NE(anim, nullptr);
    ASSERT_EQ(anim->size(), 2u);
    EXPECT_FLOAT_EQ((*anim)[0]->dur, 0.1f);
    // Frames read from a table are made outside the pool, so they must not be marked for return to
    // it.
    EXPECT_FALSE((*anim)[0]->needRecycle);
}

// Shows both sides of the key check: an equal key leaves changed files unread, and a different
// plane label alone is enough to read them.
TEST_F(MatchGameCoreConfigTest, SameKeyBuildsNothingAndARebuildKeepsTheFirstFallTimes) {
    ASSERT_TRUE(build(1, false, ""));
    // Drops the reads of the first build, so any entry found below could only come from the second
    // call.
    fx.reads.clear();
    fx.tables["MatchGameCore/GameConfig"] = gameConfig(0.5f, 0.5f, 1.0f, 1, 2, 3);
    ASSERT_TRUE(build(1, false, ""));
    EXPECT_TRUE(fx.reads.empty());
    EXPECT_FLOAT_EQ(GameConfig::BombBombDelayTime, 0.25f);

    ASSERT_TRUE(build(1, true, ""));  // another plane label rebuilds
    EXPECT_FLOAT_EQ(GameConfig::BombBombDelayTime, 1.0f);
    EXPECT_EQ(GameConfig::LodLevels, (std::vector<int32_t>{1, 2, 3}));
    EXPECT_FLOAT_EQ(GameConfig::FallActionFrames(0), 0.1f);  // the first build's: built once per process
    EXPECT_FLOAT_EQ(GameConfig::FallActionFrames(11), 0.9f);
}

// The text overrides the table's levels from the front: "2,5" over 4, 8, 12 gives 2, 5, 12. Blanks
// around a number are ignored, and a fourth piece is dropped.
TEST_F(MatchGameCoreConfigTest, ViewLodTextReplacesLeadingLevels) {
    struct Case {
        const char* lod;
        std::vector<int32_t> levels;
    };
    const Case cases[] = {
        {"", {4, 8, 12}}, {"2", {2, 8, 12}}, {"2,5", {2, 5, 12}}, {"1,2,3,4", {1, 2, 3}}, {" 7 ,9", {7, 9, 12}}};
    int fps = 1;
    for (const auto& c : cases) {
        // A new frame rate per case makes every call a real build. The table's levels are put back
        // first each time, so nothing of the previous case's text remains.
        ASSERT_TRUE(build(fps++, false, c.lod)) << c.lod;
        EXPECT_EQ(GameConfig::LodLevels, c.levels) << c.lod;
    }
    // Here fps is 6, a key not used before. The bad piece comes second, so the 3 is already
    // applied when parsing fails; the 8 shows that the table's levels, not the 9 of the case
    // before, lie underneath.
    EXPECT_FALSE(build(fps, false, "3,x"));
    EXPECT_EQ(GameConfig::LodLevels, (std::vector<int32_t>{3, 8, 12}));  // pieces before the bad one applied
    EXPECT_TRUE(fx.logged("view LOD text"));
    // Not recorded as built: the same key builds again, and so does the one before.
    EXPECT_TRUE(MatchGameCoreConfig::IsGameConfigNeedLoad(fps, false, "3,x"));
    // The text is parsed after the table values have been replaced, so the previous key no longer
    // describes what is in force and must build again. Compare a table that fails verification,
    // where the previous key stays valid.
    EXPECT_TRUE(MatchGameCoreConfig::IsGameConfigNeedLoad(fps - 1, false, " 7 ,9"));
}

// An empty view LOD text leaves the table's levels alone, so the three zeros here come from the
// table's absent fields.
TEST_F(MatchGameCoreConfigTest, EmptyTimingTableReadsZero) {
    fx.tables["MatchGameCore/GameConfig"] = emptyGameConfig();
    ASSERT_TRUE(build());
    EXPECT_EQ(GameConfig::LodLevels, (std::vector<int32_t>{0, 0, 0}));
    EXPECT_FLOAT_EQ(GameConfig::EffectSwapDelayTime, 0.0f);
    EXPECT_FALSE(GameConfig::ResetWeight);
}

// Walks one key through a missing table, a corrupt one and a good one. A failure must not record
// the key, or the later calls would return early and the repaired files would never be read.
TEST_F(MatchGameCoreConfigTest, MissingOrCorruptTableFailsAndIsRetried) {
    fx.tables.erase("MatchGameCore/GameConfig");
    EXPECT_FALSE(build());
    EXPECT_TRUE(fx.logged("MatchGameCore/GameConfig"));
    EXPECT_TRUE(MatchGameCoreConfig::IsGameConfigNeedLoad(1, false, ""));

    fx.tables["MatchGameCore/GameConfig"] = gameConfig(0.1f, 0.9f, 0.25f, 4, 8, 12);
    // The root offset at the front of these eight bytes points far past their end, so the verifier
    // refuses the table before any field is read.
    fx.tables["MatchGameCore/FourRingMap"] = std::vector<uint8_t>{0xff, 0xff, 0xff, 0x7f, 0, 0, 0, 0};
    EXPECT_FALSE(build());
    EXPECT_TRUE(fx.logged("MatchGameCore/FourRingMap"));
    EXPECT_TRUE(MatchGameCoreConfig::IsGameConfigNeedLoad(1, false, ""));

    fx.tables["MatchGameCore/FourRingMap"] = ringMap({});
    EXPECT_TRUE(build());
    EXPECT_FALSE(MatchGameCoreConfig::IsGameConfigNeedLoad(1, false, ""));
}

// A missing file is tolerated for this one table, and its slot then holds a null pointer, which a
// caller of TableBytes has to expect.
TEST_F(MatchGameCoreConfigTest, TheUnparsedTestTableMayBeMissing) {
    fx.tables.erase("MatchGameCore/GameConfigTest");
    EXPECT_TRUE(build());
    EXPECT_EQ(MatchGameCoreConfig::TableBytes(MatchGameCoreConfig::GameConfigTest), nullptr);
}

// All tables are checked before any value is replaced, so one bad file must leave the old timing,
// rings and key as they were, even though the new GameConfig bytes are good.
TEST_F(MatchGameCoreConfigTest, AFailedRebuildKeepsTheLastConfigurationWhole) {
    ASSERT_TRUE(build(1, false, ""));
    // The next level's key differs and one of its files is cut short.
    fx.tables["MatchGameCore/GameConfig"] = gameConfig(0.5f, 0.5f, 1.0f, 1, 2, 3);
    // The buffer is written back to front, so the positions vector, made first, sits at the end: a
    // 4-byte length, one 2-byte value and 2 bytes of padding. Cutting 3 bytes takes the padding
    // and half of the value, which makes the vector run past the end.
    auto cut = ringMap({{7, {1}}});
    cut.resize(cut.size() - 3);
    fx.tables["MatchGameCore/BombBombRingMap"] = cut;
    EXPECT_FALSE(build(1, true, ""));
    EXPECT_TRUE(fx.logged("MatchGameCore/BombBombRingMap"));
    EXPECT_FLOAT_EQ(GameConfig::BombBombDelayTime, 0.25f);
    // The two rings of the first build, keys 1 and 2. Ring 7 belongs to the refused file and is
    // not in it in any case, since the cut table is another map.
    EXPECT_EQ(EffectHitPositionConfig::BombHitPositionRing.size(), 2u);
    // The last good build's key still describes what is in force; the failed one is retried.
    EXPECT_FALSE(MatchGameCoreConfig::IsGameConfigNeedLoad(1, false, ""));
    EXPECT_TRUE(MatchGameCoreConfig::IsGameConfigNeedLoad(1, true, ""));
}

// Tries the first code above the range, the first below it and the lowest 16-bit value, in hit
// rings and in force rings, since both lists must be checked.
TEST_F(MatchGameCoreConfigTest, RingCodesOutsideTheCodeTableAreRefused) {
    struct Case {
        const char* table;
        bool forceRing;
        int16_t code;
    };
    for (const Case& c : {Case{"FourFourRingMap", false, 225}, Case{"FourFourRingMap", false, -1},
                          Case{"BombRingMap", true, 225}, Case{"BombRingMap", true, -32768}}) {
        // Each round starts from a fresh good build. The two tables are written again because the
        // round before left a bad one in place, and the errors are cleared so that a message can't
        // be matched twice.
        reset();
        fx.errors.clear();
        fx.tables["MatchGameCore/FourFourRingMap"] = ringMap({});
        fx.tables["MatchGameCore/BombRingMap"] = ringMap({{1, {0, 8}}}, {{1, {15}}});
        ASSERT_TRUE(build());
        // A valid code comes before the bad one, so a check that looked only at a ring's first
        // position would miss it.
        const std::vector<RingSpec> bad{{2, {3, c.code}}};
        fx.tables[std::string("MatchGameCore/") + c.table] = c.forceRing ? ringMap({}, bad) : ringMap(bad);
        // Frame rate 2 differs from the key just built, so this call really loads the bad table.
        EXPECT_FALSE(build(2)) << c.table << " " << c.code;
        EXPECT_TRUE(fx.logged("ring position code out of 0..224: " + std::to_string(c.code))) << c.code;
        EXPECT_TRUE(fx.logged(c.table));
        // Nothing of the refused build is poured in.
        EXPECT_TRUE(EffectHitPositionConfig::FourFourHitPositionRing.empty());
        EXPECT_EQ(*EffectHitPositionConfig::BombHitPositionRing.find(1), (std::vector<int32_t>{0, 8}));
        EXPECT_EQ(*EffectHitPositionConfig::BombForcePositionRing.find(1), std::vector<int32_t>{15});
        EXPECT_TRUE(MatchGameCoreConfig::IsGameConfigNeedLoad(2, false, ""));
    }
}

// A rebuild merges by key: a ring the new file carries is set, and one it lacks stays. Here keys 1
// and 2 remain from the first build and key 3 is added, which makes three.
TEST_F(MatchGameCoreConfigTest, ARebuildOverwritesTheRingsItsFilesCarryAndKeepsTheRest) {
    ASSERT_TRUE(build(1, false, ""));
    ASSERT_NE(EffectHitPositionConfig::BombHitPositionRing.find(2), nullptr);
    ASSERT_NE(KeyFrameDataConfig::GetForceAnim(KeyFrameDataConfig::BombRingForceAnim, 22), nullptr);
    // The second level's files carry only ring 3 and the key frame of code 9.
    fx.tables["MatchGameCore/BombRingMap"] = ringMap({{3, {22}}}, {}, 9);
    fx.tables["MatchGameCore/FiveFiveRingMap"] = fiveFiveMap(1, {{0, 1}});
    fx.tables["MatchGameCore/GameConfig"] = gameConfig(0.5f, 0.6f, 1.0f, 1, 2, 3);
    // Copied by value before the rebuild, since find returns a pointer into the map that the
    // rebuild writes to.
    const std::vector<int32_t> ring2 = *EffectHitPositionConfig::BombHitPositionRing.find(2);
    ASSERT_TRUE(build(1, true, ""));
    // Ring 3 is the new file's; rings 1 and 2 and the force ring, which it drops,
    // stay as the first build left them, and so does the key frame of code 22.
    const auto& bomb = EffectHitPositionConfig::BombHitPositionRing;
    EXPECT_EQ(bomb.size(), 3u);
    EXPECT_EQ(*bomb.find(3), std::vector<int32_t>{22});
    EXPECT_EQ(*bomb.find(2), ring2);
    EXPECT_EQ(*bomb.find(1), (std::vector<int32_t>{0, 8}));
    EXPECT_EQ(*EffectHitPositionConfig::BombForcePositionRing.find(1), std::vector<int32_t>{15});
    EXPECT_NE(KeyFrameDataConfig::GetForceAnim(KeyFrameDataConfig::BombRingForceAnim, 22), nullptr);
    EXPECT_NE(KeyFrameDataConfig::GetForceAnim(KeyFrameDataConfig::BombRingForceAnim, 9), nullptr);
    EXPECT_FLOAT_EQ(GameConfig::BombBombDelayTime, 1.0f);
    EXPECT_EQ(GameConfig::LodLevels, (std::vector<int32_t>{1, 2, 3}));
    // The new file says 0.5, but fall times stay those of the first build, unlike the delay time
    // above.
    EXPECT_FLOAT_EQ(GameConfig::FallActionFrames(0), 0.1f);
}

// Cuts three tables, one of each format, at every length from zero up, so that each offset and
// vector gets to run past the end at some cut.
TEST_F(MatchGameCoreConfigTest, TruncatedTablesFailCleanly) {
    for (auto name : {"BombRingMap", "FiveFiveRingMap", "GameConfig"}) {
        const std::string key = std::string("MatchGameCore/") + name;
        // A copy, because the loop overwrites the stored entry and needs the full bytes for every
        // cut.
        const auto full = fx.tables[key];
        // Every cut is read safely; one that takes more than the tail's
        // alignment padding (under 8 bytes) also fails and builds nothing.
        for (size_t n = 0; n < full.size(); ++n) {
            // Without this, rings from a longer-lived build would still be present and the
            // emptiness check below would mean nothing.
            reset();
            fx.tables[key] = std::vector<uint8_t>(full.begin(), full.begin() + n);
            const bool built = build();
            // With 100 bytes, cuts to 92 or fewer must fail. From 93 to 99 only padding may be
            // gone, so either result is accepted and the test merely requires the read to finish.
            if (n + 8 > full.size()) continue;
            EXPECT_FALSE(built) << name << " cut at " << n;
            EXPECT_TRUE(EffectHitPositionConfig::BombHitPositionRing.empty());
        }
        // Puts the whole table back, so a failure in the next table's round comes from that
        // table's own cut.
        fx.tables[key] = full;
    }
}

// A field copied from its neighbour would go unnoticed if both held the same number. One macro
// list both writes and checks the fields, so the two passes can't fall out of step.
TEST_F(MatchGameCoreConfigTest, EveryCopiedValueComesFromItsOwnField) {
    // Each of the copied fields gets a value of its own.
#define TESSILY_COPIED_FIELDS(X)                                                                                   \
    X(ColorMatchFallForbidTime) X(EffectGenFallForbidTime) X(EffectGenDelayTime) X(ButterFlyGenDelayTime)          \
    X(FourFourDelayTime) X(FourFourFallForbidTime) X(LineDelayTimeRow) X(LineFallForbidTimeRow)                    \
    X(LineDelayTimeCol) X(LineFallForbidTimeCol) X(FourLineDelayTimeRow) X(FourLineFallForbidTimeRow)              \
    X(FourLineDelayTimeCol) X(FourLineFallForbidTimeCol) X(BombFourDelayTime) X(BombFourFallForbidTime)            \
    X(LineLineBoomDelayTime) X(LineLineDelayTimeRow) X(LineLineFallForbidTimeRow) X(LineLineDelayTimeCol)          \
    X(LineLineFallForbidTimeCol) X(BombLineDelayTime) X(BombLineFallForbidTimeRow) X(BombLineFallForbidTimeCol)    \
    X(BombBombDelayTime) X(BombBombFallForbidTime) X(BombBombAniTime) X(BombFourAniTime) X(BombLineAniTime)        \
    X(FourFourAniTime) X(FourLineAniTime) X(LineLineAniTime) X(EffectSwapDelayTime)                                \
    X(ButterflyItemForbidFallSubTime) X(CoinItemDestoryedDelayTime) X(StreetLampItemActivedDelayTime)              \
    X(PostSuccessStateGenEffectItemDelayTime) X(PostSuccessStateHitEffectItemDelayTime)                            \
    X(BallonChainDestroyDelayTime) X(MilkBoxItemHitCollectDelayTime) X(GiftBoxHitCollectDelayTime)                 \
    X(RakeHitedItemDelayTime) X(RakeFobiddenFallDelayTime) X(CurtainCollectCoinAniTime)                            \
    X(CurtainCollectMilkBoxAniTime) X(GloveSwapItemDelayTime) X(MatchItemDestroyViewFrames) X(ReduceRate)          \
    X(RefreshItemDuration) X(GloveViewMoveDataT) X(GloveViewMoveDataDur) X(GloveViewMoveDataRemove)
    flatbuffers::FlatBufferBuilder fbb;
    MatchGameCore::GameConfigTableBuilder b(fbb);
    float next = 1.0f;
// Numbers the fields in list order from 1: ColorMatchFallForbidTime gets 1, and BombBombDelayTime,
// the 25th name, gets 25.
#define TESSILY_ADD(name) b.add_##name(next++);
    TESSILY_COPIED_FIELDS(TESSILY_ADD)
#undef TESSILY_ADD
    b.add_FallActionFrames1(101.0f);
    b.add_FallActionFrames5(105.0f);
    b.add_FallActionFrames9(109.0f);
    b.add_ResetWeight(true);
    // Only the middle level is set, and to a negative number, which shows that the sign survives
    // and that the unset neighbours read as zero.
    b.add_Lod2(-7);
    fbb.Finish(b.Finish());
    fx.tables["MatchGameCore/GameConfig"] = test_support::finished(fbb);
    ASSERT_TRUE(build());
    float expected = 1.0f;
#define TESSILY_CHECK(name) EXPECT_FLOAT_EQ(GameConfig::name, expected++) << #name;
    TESSILY_COPIED_FIELDS(TESSILY_CHECK)
#undef TESSILY_CHECK
#undef TESSILY_COPIED_FIELDS
    EXPECT_EQ(expected, 53.0f);  // 52 floats; ResetWeight is the 53rd
    EXPECT_TRUE(GameConfig::ResetWeight);
    EXPECT_EQ(GameConfig::LodLevels, (std::vector<int32_t>{0, -7, 0}));
    // A fall of twelve cells: cells 1 to 9 take their own times, later cells the ninth.
    const float fall[12] = {101, 0, 0, 0, 105, 0, 0, 0, 109, 109, 109, 109};
    // Indexes start at zero, so index 4 is the fifth cell with 105. Indexes 9 to 11 go past the
    // nine stored times and repeat 109, and the times not added read as zero.
    for (int i = 0; i < 12; ++i) EXPECT_FLOAT_EQ(GameConfig::FallActionFrames(i), fall[i]) << i;
    // The table pointer refers into the byte buffer that GameConfig holds itself, so it stays
    // valid for as long as that buffer is held.
    EXPECT_EQ(GameConfig::table, MatchGameCore::GetGameConfigTable(GameConfig::tableBytes->data()));
}

// Reads a table straight through the cache, without a build. The table is verified first because
// the generated accessors do no bounds checks of their own on offsets.
TEST_F(MatchGameCoreConfigTest, CachesListKeyFramesInTableOrder) {
    const auto& bytes = fx.tables["MatchGameCore/BombRingMap"];
    flatbuffers::Verifier v(bytes.data(), bytes.size());
    ASSERT_TRUE(MatchGameCore::VerifyRingMapTableBuffer(v));
    RingMapTableCache cache(MatchGameCore::GetRingMapTable(bytes.data()));
    // The list holds plain pointers and keeps nothing alive by itself, so the cache has to stay in
    // scope while it is used.
    auto frames = MatchGameCoreConfig::GetKeyFrameList(cache);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0]->Key(), 22);
    ASSERT_EQ(frames[0]->KeyFrameDatasLength(), 2);
    EXPECT_EQ(frames[0]->KeyFrameDatas(0).Type(), 1);
    EXPECT_FLOAT_EQ(frames[0]->KeyFrameDatas(0).Dur(), 0.1f);
    EXPECT_EQ(frames[0]->KeyFrameDatas(1).Type(), 0);  // a frame of kind None stays
    // Comparing addresses, not contents, shows that asking twice gives the same array, not a new
    // one for each call. The argument is an index: it picks the second ring listed, whose key is
    // 2.
    EXPECT_EQ(&cache.HitRing(1).GetPositionsArray(), &cache.HitRing(1).GetPositionsArray());
}

}  // namespace match_game_core_config_test
}  // namespace

namespace {
namespace match_game_core_config_test {

// An absent vector is a null pointer in FlatBuffers, not an empty one. Each reader has to treat it
// as length zero, at the level of the table as well as inside a ring or a key-frame record.
TEST_F(MatchGameCoreConfigTest, AbsentVectorsReadAsNoElements) {
    // A map table without any vector, and one whose ring, frame and five-five
    // ring carry no positions or frames.
    flatbuffers::FlatBufferBuilder bare;
    // A root table with no fields: it passes verification, and every list in it is absent.
    bare.Finish(MatchGameCore::RingMapTableBuilder(bare).Finish());
    flatbuffers::FlatBufferBuilder fbb;
    std::vector<flatbuffers::Offset<MatchGameCore::Ring>> rings{MatchGameCore::CreateRing(fbb, 4)};
    auto r = fbb.CreateVector(rings);
    std::vector<flatbuffers::Offset<MatchGameCore::KeyFrame>> frames{MatchGameCore::CreateKeyFrame(fbb, 30)};
    auto f = fbb.CreateVector(frames);
    // The 0 is a null offset, which leaves the force rings out, while the hit rings and key frames
    // are present but empty inside.
    fbb.Finish(MatchGameCore::CreateRingMapTable(fbb, r, 0, f));
    flatbuffers::FlatBufferBuilder ffb;
    std::vector<flatbuffers::Offset<MatchGameCore::FiveFiveRing>> five{MatchGameCore::CreateFiveFiveRing(ffb, 6)};
    auto fv = ffb.CreateVector(five);
    ffb.Finish(MatchGameCore::CreateFiveFiveRingMapTable(ffb, 0, fv));

    fx.tables["MatchGameCore/BombRingMap"] = test_support::finished(bare);
    fx.tables["MatchGameCore/FourRingMap"] = test_support::finished(fbb);
    fx.tables["MatchGameCore/FiveFiveRingMap"] = test_support::finished(ffb);
    ASSERT_TRUE(build());
    EXPECT_TRUE(EffectHitPositionConfig::BombHitPositionRing.empty());
    EXPECT_TRUE(EffectHitPositionConfig::BombForcePositionRing.empty());
    // A ring without positions still gets its entry under key 4; it is distinct from a key that
    // isn't in the map.
    ASSERT_NE(EffectHitPositionConfig::FourHitPositionRing.find(4), nullptr);
    EXPECT_TRUE(EffectHitPositionConfig::FourHitPositionRing.find(4)->empty());  // a ring with no cells
    EXPECT_TRUE(EffectHitPositionConfig::FiveFiveHitPositionRing.empty());
    ASSERT_NE(EffectHitPositionConfig::FiveFiveForcePositionRing.find(6), nullptr);
    EXPECT_TRUE(EffectHitPositionConfig::FiveFiveForcePositionRing.find(6)->empty());
    auto anim = KeyFrameDataConfig::GetForceAnim(KeyFrameDataConfig::FourRingForceAnim, 30);
    ASSERT_NE(anim, nullptr);
    EXPECT_TRUE(anim->empty());

    const auto& bytes = fx.tables["MatchGameCore/FiveFiveRingMap"];
    FiveFiveRingMapTableCache cache(MatchGameCore::GetFiveFiveRingMapTable(bytes.data()));
    EXPECT_EQ(cache.HitRingLength(), 0);
    EXPECT_EQ(cache.AnimKeyFrameLength(), 0);
    ASSERT_EQ(cache.AnimRingLength(), 1);
    EXPECT_EQ(cache.AnimRing(0).Key(), 6);
    EXPECT_EQ(cache.AnimRing(0).PositionsLength(), 0);
    // Index 0 is already past the end of an absent vector, and the answer is a null pointer, so
    // callers going by index must check for it.
    EXPECT_EQ(cache.AnimRing(0).Positions(0), nullptr);
}

}  // namespace match_game_core_config_test
}  // namespace
