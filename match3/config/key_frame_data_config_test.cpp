/*
 * Checks the key-frame animations from three sides: the built-in tables, the builders that hand
 * frames to a player, and the force maps filled from configuration records. Much of it turns on
 * two fields of a frame. total holds the end time and stays at -1 until InitArrData prepares and
 * sorts the array, while needRecycle tells pooled frames, which the player gives back, from frames
 * owned by a table or a store. The tables, pools and stores are static, so what one test puts
 * there is still present for the next.
 */
#include "match3/config/key_frame_data_config.h"

#include <gtest/gtest.h>

#include "match3/core/logic_time.h"

namespace {
namespace key_frame_data_config_test {
// Key-frame records shaped like the ring-map caches' (Key and entries).
struct TestKeyFrameData {
    float t = 0.0f;
    int32_t type = 0;
    float dur = 0.0f;
    float v = 0.0f;
    float T() const { return t; }
    int32_t Type() const { return type; }
    float Dur() const { return dur; }
    float V() const { return v; }
};
// Stands in for the Record parameter of InitRingForceAnim, which is a template and needs just the
// accessor names to match. Being aggregates, both structs can be written with braces: {1, {{0.0f,
// 1, 0.1f, 0.5f}}} is key 1 with one entry of start 0, type 1, length 0.1 and value 0.5.
struct TestKeyFrame {
    int32_t key = 0;
    std::vector<TestKeyFrameData> datas;
    int32_t Key() const { return key; }
    int32_t KeyFrameDatasLength() const { return static_cast<int32_t>(datas.size()); }
    // An index outside the entries throws from at(), so a reader that runs past
    // KeyFrameDatasLength fails the test instead of reading stray memory.
    const TestKeyFrameData& KeyFrameDatas(int32_t i) const { return datas.at(static_cast<std::size_t>(i)); }
};
}  // namespace key_frame_data_config_test
}  // namespace

namespace Core {
namespace {
namespace key_frame_data_config_test {

using namespace ::key_frame_data_config_test;

// Gives the end times in the array's present order; they mean something only after InitArrData or
// initData has set total.
std::vector<float> Ends(const KeyFrameArray& a) {
    std::vector<float> out;
    for (const auto& f : a) out.push_back(f->total);
    return out;
}

TEST(KeyFrames, BorderShakeSortsByEndTimeAndLastsThirtyFrames) {
    // This is the table's own array, not a copy, so the InitArrData call below reorders the table
    // itself. The two index checks come before that call.
    auto shake = KeyFrameDataConfig::GameBorderItemShakeAnim().at(static_cast<int32_t>(MoveDirection::Left));
    ASSERT_EQ(shake->size(), 5u);
    EXPECT_FLOAT_EQ((*shake)[0]->v, -0.06f);
    EXPECT_EQ((*shake)[3]->type, KeyFrameType::RotationBy);
    OneKeyFrameData::InitArrData(*shake);
    // End times in animation frames, turned into seconds for the comparison; 30 frames make 0.5 s,
    // the length checked after the replay.
    const std::vector<float> ten = {10, 20, 20, 30, 30};
    auto ends = Ends(*shake);
    for (std::size_t i = 0; i < ends.size(); ++i) EXPECT_FLOAT_EQ(ends[i], LogicTime::OriFrameToTime(int(ten[i])));
    // Played again after its player released it: prepared and sorted anew, same length.
    for (auto& f : *shake) f->reuse();
    OneKeyFrameData::InitArrData(*shake);
    EXPECT_FLOAT_EQ(shake->back()->total, 0.5f);
    // The table owns these frames, so a player must not return them to the pool.
    for (const auto& f : *shake) EXPECT_FALSE(f->needRecycle);
    // The moves and the rotations each add up to nothing.
    for (auto d : {MoveDirection::Left, MoveDirection::Right, MoveDirection::Top, MoveDirection::Bottom}) {
        // The frames hold relative steps, so a sum other than zero would leave the border shifted
        // or tilted after the shake. The conditional picks which of the two sums a frame is added
        // to.
        float move = 0, turn = 0;
        for (const auto& f : *KeyFrameDataConfig::GameBorderItemShakeAnim().at(static_cast<int32_t>(d)))
            (f->type == KeyFrameType::RotationBy ? turn : move) += f->v;
        EXPECT_NEAR(move, 0.0f, 1e-6f);
        EXPECT_NEAR(turn, 0.0f, 1e-6f);
    }
}

TEST(KeyFrames, BuiltInTablesHoldTheirNumbers) {
    const auto& tip = *KeyFrameDataConfig::SwapTipItemAnimFrames().at(static_cast<int32_t>(SwapTipDirection::Top));
    ASSERT_EQ(tip.size(), 4u);
    EXPECT_EQ(tip[0]->type, KeyFrameType::MoveByY);
    EXPECT_FLOAT_EQ(tip[0]->v, 0.1f);
    EXPECT_FLOAT_EQ(tip[3]->t + tip[3]->dur, LogicTime::OriFrameToTime(80));
    const auto& match = *KeyFrameDataConfig::GameItemDestroyAnim().at(static_cast<int32_t>(HitSource::Match));
    EXPECT_EQ(match[0]->type, KeyFrameType::ScaleTo);
    EXPECT_EQ(KeyFrameDataConfig::GameItemDestroyAnim().count(static_cast<int32_t>(HitSource::GenEffect)), 1u);
}

// The None frame is pushed first but ends at frame 30, after the move's 6, so sorting puts it last
// and it sets the length to 0.5 s. Dropping such frames during preparation would cut the animation
// to 0.1 s.
TEST(KeyFrames, AFrameOfKindNoneStillCountsForTheLength) {
    KeyFrameArray a;
    auto move = OneKeyFrameData::GetItem();
    move->SetFrameData(0, 6, KeyFrameType::MoveByX, 1.0f, true);
    auto none = OneKeyFrameData::GetItem();
    none->SetFrameData(0, 30, KeyFrameType::None, 0.0f, true);
    a.push_back(none);
    a.push_back(move);
    OneKeyFrameData::InitArrData(a);
    EXPECT_EQ(a.back()->type, KeyFrameType::None);
    EXPECT_FLOAT_EQ(a.back()->total, 0.5f);
}

TEST(KeyFrames, ListsSortByEndTimeAndGoBackToTheirPools) {
    auto list = OneKeyFrameDataList::GetItem();
    // Ends are start plus length: 0.1, 0.1 + 0.2 = 0.3, and 0.2. The second frame pushed therefore
    // comes last once sorted.
    list->pushData(KeyFrameType::OpacityTo, 0.0f, 0.1f, 1.0f)
        .pushData(KeyFrameType::OpacityTo, 0.1f, 0.2f, 0.0f)
        .pushData(KeyFrameType::ScaleTo, 0.0f, 0.2f, 1.0f);
    list->initData();
    auto ends = Ends(list->frames());
    EXPECT_FLOAT_EQ(ends[0], 0.1f);
    EXPECT_FLOAT_EQ(ends[1], 0.2f);
    EXPECT_FLOAT_EQ(ends[2], 0.3f);
    EXPECT_FLOAT_EQ(list->frames().back()->total, 0.3f);
    // Equal end times keep their order.
    auto same = OneKeyFrameDataList::GetItem();
    // Both frames end together, so only a stable sort is sure to keep MoveByX in front. The second
    // also carries four easing numbers, which must stay with it.
    same->pushData(KeyFrameType::MoveByX, 0, 6, 1.0f).pushData(KeyFrameType::MoveByY, 0, 6, 2.0f, {0.1f, 0.2f, 0.3f, 0.4f});
    same->initData();
    EXPECT_EQ(same->frames()[0]->type, KeyFrameType::MoveByX);
    EXPECT_EQ(same->frames()[1]->ease.size(), 4u);
    // Counted after both lists have taken their frames, so the difference comes from list's three
    // frames alone; the two in same are still in use.
    const int before = OneKeyFrameData::ObjectPool().Count();
    list->destroy();  // reuse releases its frames, then the list goes back
    EXPECT_EQ(OneKeyFrameData::ObjectPool().Count(), before + 3);
    EXPECT_TRUE(list->frames().empty());
}

TEST(KeyFrames, BuildersGiveTheirFrames) {
    // The landing squash and the fades are kept by their arguments, shared and prepared.
    auto shake = KeyFrameDataConfig::GetNewGameItemShakeAnim(1.0f, 1.0f);
    ASSERT_EQ(shake->size(), 8u);
    // Comparing pointers shows that equal arguments give the same kept array, and the next line
    // that one differing scale gives another.
    EXPECT_EQ(KeyFrameDataConfig::GetNewGameItemShakeAnim(1.0f, 1.0f), shake);
    EXPECT_NE(KeyFrameDataConfig::GetNewGameItemShakeAnim(1.0f, 0.5f), shake);
    EXPECT_FLOAT_EQ(shake->back()->total, LogicTime::OriFrameToTime(40));
    for (const auto& f : *shake) EXPECT_FALSE(f->needRecycle);
    auto scaled = KeyFrameDataConfig::GetNewGameItemShakeAnimSetScale(1.5f, 1.0f, 1.0f);
    EXPECT_FLOAT_EQ((*scaled)[1]->v, 1.3f);
    // This builder is not among the kept ones: its frames are pooled and belong to the one player
    // that consumes them.
    for (const auto& f : *scaled) EXPECT_TRUE(f->needRecycle);
    // Prepared frames are sorted by end time: look them up by what they do.
    auto find = [](const KeyFrameArray& a, KeyFrameType type, float start) -> const OneKeyFrameData* {
        // Start times are compared exactly, which works because 0.2f is precisely half of 0.4f in
        // binary. A duration whose parts round differently would need a tolerance here.
        for (const auto& f : a)
            if (f->type == type && f->t == start) return f.get();
        return nullptr;
    };
    auto in = KeyFrameDataConfig::GetGameItemFadeInAni(0.4f, 2.0f, 2.0f, false);
    ASSERT_EQ(in->size(), 6u);
    ASSERT_NE(find(*in, KeyFrameType::ScaleToX, 0.0f), nullptr);
    EXPECT_FLOAT_EQ(find(*in, KeyFrameType::ScaleToX, 0.0f)->v, 0.6f);
    ASSERT_NE(find(*in, KeyFrameType::OpacityTo, 0.2f), nullptr);
    EXPECT_FLOAT_EQ(find(*in, KeyFrameType::OpacityTo, 0.2f)->v, 1.0f);
    // The hidden-map flag is part of what a kept build is looked up by; without it, the two
    // variants would share one array.
    EXPECT_NE(KeyFrameDataConfig::GetGameItemFadeInAni(0.4f, 2.0f, 2.0f, true), in);
    auto hidden = KeyFrameDataConfig::NewGetGameItemFadeInAni(0.4f, 2.0f, 2.0f, true);
    ASSERT_NE(find(*hidden, KeyFrameType::ScaleToX, 0.2f), nullptr);
    EXPECT_FLOAT_EQ(find(*hidden, KeyFrameType::ScaleToX, 0.2f)->v, 0.9f);
    ASSERT_NE(find(*hidden, KeyFrameType::OpacityTo, 0.0f), nullptr);
    EXPECT_FLOAT_EQ(find(*hidden, KeyFrameType::OpacityTo, 0.0f)->dur, 0.4f);
    ASSERT_NE(find(*hidden, KeyFrameType::OpacityTo, 0.4f), nullptr);
    // One more opacity frame starts where the 0.4 s fade ends and lasts a single animation frame,
    // so this build runs slightly longer than the duration asked for.
    EXPECT_FLOAT_EQ(find(*hidden, KeyFrameType::OpacityTo, 0.4f)->dur, LogicTime::OriFrameToTime(1));
    for (std::size_t i = 1; i < hidden->size(); ++i) EXPECT_LE((*hidden)[i - 1]->total, (*hidden)[i]->total);
    auto out = KeyFrameDataConfig::GetGameItemFadeOutAni(0.4f, 1.0f, 1.0f);
    EXPECT_EQ((*out)[2]->type, KeyFrameType::ScaleTo);
    EXPECT_EQ(KeyFrameDataConfig::getSwapRotateTip()->size(), 4u);
    EXPECT_EQ(KeyFrameDataConfig::GetSwapLightItemAni()->size(), 4u);
}

TEST(KeyFrames, KeptBuildsPastCapacityArePooledForOnePlayer) {
    // Distinct lengths fill the fades' store; the builds after it are the old per-player kind.
    std::shared_ptr<KeyFrameArray> last;
    // Lengths run from 1.0 to 8.875 in steps of 0.125, which floats hold exactly, so no two
    // requests share a key. Nothing here empties the store again, which matters to a test added
    // after this one.
    for (int i = 0; i < 64; ++i) last = KeyFrameDataConfig::NewGetGameItemFadeInAni(1.0f + i * 0.125f, 1, 1, false);
    ASSERT_EQ(last->size(), 6u);
    EXPECT_TRUE(last->front()->needRecycle);
    EXPECT_FLOAT_EQ(last->front()->total, -1.0f);
    // Asking again for 8.875 builds a second array, as the first was never kept.
    EXPECT_NE(KeyFrameDataConfig::NewGetGameItemFadeInAni(1.0f + 63 * 0.125f, 1, 1, false), last);
    // These frames have no player to consume them, so the test returns them itself.
    for (auto& f : *last) f->destroy();
}

TEST(KeyFrames, ForceMapsReplaceOnlyTheKeysTheyRead) {
    KeyFrameMap map;
    KeyFrameDataConfig::InitRingForceAnim(map, std::vector<TestKeyFrame>{});
    EXPECT_TRUE(map.empty());
    TestKeyFrame a{1, {{0.0f, 1, 0.1f, 0.5f}}};
    TestKeyFrame b{2, {{0.0f, 2, 0.2f, 0.5f}, {0.1f, 3, 0.2f, 1.0f}}};
    KeyFrameDataConfig::InitRingForceAnim(map, std::vector<TestKeyFrame>{a, b});
    ASSERT_EQ(map.size(), 2u);
    EXPECT_EQ(map[2]->size(), 2u);
    EXPECT_FALSE((*map[2])[0]->needRecycle);
    // Filling a map does not prepare the frames: total is still -1 until a player runs
    // InitArrData.
    EXPECT_FLOAT_EQ((*map[2])[0]->total, -1.0f);
    TestKeyFrame a2{1, {{0.0f, 4, 0.3f, 2.0f}}, };
    TestKeyFrame a3{1, {{0.0f, 5, 0.3f, 2.0f}}, };
    // Key 1 is written twice, with type 4 and then 5, while key 2 is absent from this batch and
    // keeps its two frames.
    KeyFrameDataConfig::InitRingForceAnim(map, std::vector<TestKeyFrame>{a2, a3});
    EXPECT_EQ((*map[1])[0]->type, KeyFrameType::ScaleToY);  // the last record of a repeated key wins
    EXPECT_EQ(map[2]->size(), 2u);
    // A record without entries still gets an array, so GetForceAnim tells an empty animation from
    // an unknown key, which gives null.
    std::vector<TestKeyFrame> five{{-10002, {}}};
    KeyFrameDataConfig::InitRingForceAnim(KeyFrameDataConfig::FiveFiveRingForceAnim, five);
    EXPECT_NE(KeyFrameDataConfig::GetForceAnim(KeyFrameDataConfig::FiveFiveRingForceAnim, -10002), nullptr);
    EXPECT_EQ(KeyFrameDataConfig::GetForceAnim(KeyFrameDataConfig::FiveFiveRingForceAnim, 7), nullptr);
}

TEST(KeyFrames, LooselyTypedFrames) {
    // The type is stored as an int and the times and value as doubles, so the reader has to
    // convert from those exact types inside std::any.
    std::map<std::string, std::any> m{{"type", 7}, {"t", 0.5}, {"dur", 0.25}, {"v", 30.0}};
    auto f = OneKeyFrameData::DeserializeByTime(m);
    EXPECT_EQ(f->type, KeyFrameType::RotationBy);
    EXPECT_FLOAT_EQ(f->dur, 0.25f);
    EXPECT_FALSE(f->needRecycle);
    EXPECT_EQ(OneKeyFrameData::DeserializeArrByTime({m, m})->size(), 2u);
}

}  // namespace key_frame_data_config_test
}  // namespace
}  // namespace Core
