/*
 * Plays ring clips on a 5 by 5 board and checks which pieces are pushed, when, in what order and
 * with which frames. Rings fills the static ring and key-frame tables, Clip builds a table row in
 * memory, and ClipLevel runs the clip and reads back the messages it sent. The tables are static
 * and looked-up records are cached by name and mode, so each test that runs a clip empties the
 * tables around itself.
 */
#include "match3/effects/key_frame_effect_clip_view_exec_clip.h"

#include <gtest/gtest.h>

#include "match3/config/action_clip_table_cache.h"
#include "match3/testing/item_fixture.h"

namespace Core {
namespace {
namespace key_frame_effect_clip_view_exec_clip_test {

using testing::ItemLevel;
using Config = EffectHitPositionConfig;

// The force rings and key frames of one test; emptied before and after it.
struct Rings {
    // InitStatic comes first because code() searches the offsets of Config. Clearing here as well
    // as in the destructor drops rings left over from elsewhere in the process.
    Rings() {
        Config::InitStatic();
        clear();
    }
    ~Rings() { clear(); }
    static void clear() {
        Config::ClearRings();
        KeyFrameDataConfig::ClearRingForceAnims();
    }
    // Reverse lookup by linear search: the first code whose offset equals the given one. An
    // unknown offset fails the test and yields -1.
    static int32_t code(RowCol off) {
        for (int32_t c = 0; c < EffectHitPositionCount; ++c)
            if (Config::Offset(c) == off) return c;
        ADD_FAILURE() << "no code for offset";
        return -1;
    }
    // A ring of offsets, each with frames of its own.
    std::vector<std::shared_ptr<KeyFrameArray>> ring(Config::CodeRingMap& pos, KeyFrameMap& frame, int32_t key,
                                                     const std::vector<RowCol>& offsets) {
        std::vector<int32_t> codes;
        std::vector<std::shared_ptr<KeyFrameArray>> out;
        for (RowCol off : offsets) {
            codes.push_back(code(off));
            // Frames are stored by position code alone, not by ring, so two rings of one map that
            // share an offset would end up with the later ring's frames.
            out.push_back(frame[codes.back()] = std::make_shared<KeyFrameArray>());
        }
        pos.set(key, codes);
        return out;
    }
};

// A clip row; its bytes outlive the cache.
struct Clip {
    // The nodes are, in order, the ring table name, the second name of the cache key, a slot left
    // blank here, the mode and the delay per ring in seconds.
    Clip(const std::vector<std::string>& nodes, float start) {
        using namespace LevelDataViewConfig;
        flatbuffers::FlatBufferBuilder b;
        b.Finish(CreateActionClipTable(b, static_cast<int32_t>(ActionClipEnum::KeyFrameEffectClip), start, 1.0f,
                                       b.CreateVectorOfStrings(nodes)));
        // The builder's buffer dies with this constructor, so the finished bytes are copied out
        // before the cache is pointed at them.
        bytes.assign(b.GetBufferPointer(), b.GetBufferPointer() + b.GetSize());
        cache = std::make_unique<ActionClipTableCache>(flatbuffers::GetRoot<ActionClipTable>(bytes.data()));
    }
    // Must stay declared before cache: members are destroyed in reverse order, so the bytes go
    // last.
    std::vector<uint8_t> bytes;
    std::unique_ptr<ActionClipTableCache> cache;
};

// One push as the view would get it. Frames compare by address, so equality proves that the very
// array from the table was sent, not an equal copy.
struct Play {
    int32_t hashCode;
    const KeyFrameArray* frames;
    bool operator==(const Play&) const = default;
};

struct ClipLevel : ItemLevel {
    // Each row is the one above shifted by one, so no two neighbouring cells carry the same digit.
    ClipLevel() : ItemLevel({"12345", "23451", "34512", "45123", "51234"}) { drain(); }
    // The item is null; the centre of the rings comes from the row and column in the view data.
    void run(const Clip& clip, int32_t row, int32_t col) {
        ViewDatabases data;
        data.row = row;
        data.col = col;
        inFrame([&] { KeyFrameEffectClipViewExecClip().Run(nullptr, *clip.cache, data); });
    }
    // Takes the messages off the queue, so a second call returns just what was sent since the
    // first. A message without share data shows up with null frames.
    std::vector<Play> plays() {
        std::vector<Play> out;
        for (const KeyFrameDataStruct& m : testing::TakeMessages<KeyFrameDataStruct>(L())) {
            auto share = testing::ReadShareData<KeyFrameDataShareData>(L(), m.shareDataInstanceId);
            out.push_back({m.hashCode, share ? share->keyFrameData.get() : nullptr});
        }
        return out;
    }
    int32_t at(int32_t r, int32_t c) { return piece(r, c)->GetHashCode(); }
};

TEST(KeyFrameEffectClip, ZeroTimesPushEveryRingAtOnceInRingOrderWithTheSharedFrames) {
    Rings rings;
    // Ring 2 is set before ring 1, and the pushes are expected in that order of setting, not by
    // key. From centre (2, 2) the offset (0, 2) gives cell (2, 4) and (-2, 0) gives (0, 2).
    auto far = rings.ring(Config::BombForcePositionRing, KeyFrameDataConfig::BombRingForceAnim, 2, {{0, 2}, {-2, 0}});
    auto near = rings.ring(Config::BombForcePositionRing, KeyFrameDataConfig::BombRingForceAnim, 1, {{0, 1}});
    ClipLevel level;
    level.run(Clip({"Effect_BombRingMap", "zero", "", "0", "0"}, 0.0f), 2, 2);
    EXPECT_EQ(level.plays(), (std::vector<Play>{{level.at(2, 4), far[0].get()},
                                                {level.at(0, 2), far[1].get()},
                                                {level.at(2, 3), near[0].get()}}));
}

TEST(KeyFrameEffectClip, RingsWaitForTheStartTimeAndTheirOwnDelay) {
    Rings rings;
    rings.ring(Config::FourForcePositionRing, KeyFrameDataConfig::FourRingForceAnim, 0, {{1, 0}});
    rings.ring(Config::FourForcePositionRing, KeyFrameDataConfig::FourRingForceAnim, 3, {{-1, 0}});
    ClipLevel level;
    level.run(Clip({"FourRingMap", "timed", "", "0", "0.16"}, 0.16f), 2, 2);
    EXPECT_TRUE(level.plays().empty());
    level.frames(10);  // 160 ms: the start time
    EXPECT_EQ(level.plays().size(), 1u);
    // Ring 3 is due at 0.16 + 3 x 0.16 = 0.64 s, which is 40 frames of 16 ms. This stops at frame
    // 39, one short.
    level.frames(29);
    EXPECT_TRUE(level.plays().empty());
    level.frames(1);  // 3 rings x 0.16 s after the start
    EXPECT_EQ(level.plays(), (std::vector<Play>{{level.at(1, 2), KeyFrameDataConfig::FourRingForceAnim.begin()->second.get()}}));
}

TEST(KeyFrameEffectClip, NegativeTimesCountAsZero) {
    Rings rings;
    rings.ring(Config::FourForcePositionRing, KeyFrameDataConfig::FourRingForceAnim, 4, {{1, 0}});
    ClipLevel level;
    // Unclamped, ring 4 would be due at -1 + 4 x -0.5 = -3 s; with both times taken as zero it
    // plays in the frame of the run.
    level.run(Clip({"FourRingMap", "negative", "", "0", "-0.5"}, -1.0f), 2, 2);
    EXPECT_EQ(level.plays().size(), 1u);
}

TEST(KeyFrameEffectClip, TheTableNameSelectsTheRings) {
    Rings rings;
    // "BombBombRingMap" also contains "BombRingMap", so the first case fails if the shorter name
    // wins the match.
    auto bombBomb = rings.ring(Config::BombBombForcePositionRing, KeyFrameDataConfig::BombBombRingForceAnim, 0, {{0, 1}});
    auto bomb = rings.ring(Config::BombForcePositionRing, KeyFrameDataConfig::BombRingForceAnim, 0, {{0, -1}});
    auto rowColumn = rings.ring(Config::RowColumnForcePositionRing, KeyFrameDataConfig::RowColumnRingForceAnim, 0, {{1, 0}});
    auto fiveFive = std::make_shared<KeyFrameArray>();
    Config::FiveFiveForcePositionRing.set(0, {RowCol(-1, -1)});
    // Row-and-column frames are keyed by the cell key of the offset, not by a position code.
    KeyFrameDataConfig::FiveFiveRingForceAnim[GameCell::GetCellKey(-1, -1)] = fiveFive;

    struct Case {
        std::vector<std::string> nodes;
        RowCol cell;
        const KeyFrameArray* frames;
    } cases[] = {
        {{"Big_BombBombRingMap_v2", "n", "", "0", "0"}, {2, 3}, bombBomb[0].get()},
        {{"BombRingMap", "n", "", "0", "0"}, {2, 1}, bomb[0].get()},
        {{"LineRingMap", "n", "", "0", "0"}, {3, 2}, rowColumn[0].get()},
        {{"BombRingMap", "n", "", "1", "0"}, {1, 1}, fiveFive.get()},  // row-and-column mode ignores the name
        {{"NoSuchRing", "n", "", "0", "0"}, {-1, -1}, nullptr},
    };
    for (const Case& c : cases) {
        ClipLevel level;
        level.run(Clip(c.nodes, 0.0f), 2, 2);
        const std::vector<Play> plays = level.plays();
        // Null frames mark the case that must stay silent; its cell (-1, -1) is never looked up.
        if (c.frames == nullptr) {
            EXPECT_TRUE(plays.empty()) << c.nodes[0];
        } else {
            EXPECT_EQ(plays, (std::vector<Play>{{level.at(c.cell.row, c.cell.col), c.frames}})) << c.nodes[0];
        }
    }
}

TEST(KeyFrameEffectClip, TheCacheKeyHoldsTheModeAndSharesOneRecordPerKey) {
    const auto& coded = KeyFrameEffectClipViewExecClip::GetData(0, KeyFrameEffectClipViewExecClip::CacheKey("BombRingMap", "k", 0), "BombRingMap");
    // Same key but another table name: the first lookup has settled the record, so the new name
    // has no effect.
    const auto& again = KeyFrameEffectClipViewExecClip::GetData(0, KeyFrameEffectClipViewExecClip::CacheKey("BombRingMap", "k", 0), "FourRingMap");
    const auto& rowCol = KeyFrameEffectClipViewExecClip::GetData(1, KeyFrameEffectClipViewExecClip::CacheKey("BombRingMap", "k", 1), "BombRingMap");
    EXPECT_EQ(&coded, &again);
    EXPECT_EQ(coded.pos, &Config::BombForcePositionRing);
    EXPECT_EQ(rowCol.rowCol, &Config::FiveFiveForcePositionRing);
    EXPECT_EQ(rowCol.pos, nullptr);
}

TEST(KeyFrameEffectClip, PiecesThatCannotBePushedAreSkippedAndTheirNeighboursStillPlay) {
    Rings rings;
    rings.ring(Config::BombForcePositionRing, KeyFrameDataConfig::BombRingForceAnim, 0,
               {{0, 1}, {0, -1}, {1, 0}, {-3, 0}});  // (-3, 0) lies off the board
    // Has to follow ring(), which gives every offset frames. Of the four offsets, (0, 1) is
    // falling, (1, 0) has no frames and (-3, 0) lands on row -1, which leaves (0, -1), cell (2,
    // 1).
    KeyFrameDataConfig::BombRingForceAnim.erase(Rings::code({1, 0}));  // no frames for this position
    ClipLevel level;
    level.piece(2, 3)->SetCurItemStatus(GameItemStatus::FallStart, true);
    level.run(Clip({"BombRingMap", "skips", "", "0", "0"}, 0.0f), 2, 2);
    const std::vector<Play> plays = level.plays();
    ASSERT_EQ(plays.size(), 1u);
    EXPECT_EQ(plays[0].hashCode, level.at(2, 1));
}

TEST(KeyFrameEffectClip, InstallRegistersTheKindOnce) {
    KeyFrameEffectClipViewExecClip::Install();
    ILogicExecClip* first = LogicViewExecClipSystem::Instance().Find(ActionClipEnum::KeyFrameEffectClip);
    KeyFrameEffectClipViewExecClip::Install();
    EXPECT_NE(first, nullptr);
    // The same address shows that the second Install did not put a new clip object in place of the
    // first.
    EXPECT_EQ(LogicViewExecClipSystem::Instance().Find(ActionClipEnum::KeyFrameEffectClip), first);
}

}  // namespace key_frame_effect_clip_view_exec_clip_test
}  // namespace
}  // namespace Core
