/*
 * Pins down what board items have in common: which changes reach the view, how hits lower the
 * level, how protection starts and ends, and how items are cloned, destroyed and returned to their
 * pool. A test sets up a small ItemLevel, acts on an item, often inside inFrame, and then reads
 * the item itself or the messages the level has queued. Hit rules are written into HitTables and
 * take effect with apply, so that comes before the hits. Where messages are counted exactly, drain
 * first throws away those of the set-up. Protection runs out by stepping frames, not by waiting.
 */
#include "match3/items/item.h"

#include <gtest/gtest.h>

#include "match3/core/match3_exception.h"
#include "match3/items/collect_items.h"
#include "match3/items/color_item.h"
#include "match3/items/delayed_burst_items.h"
#include "match3/items/special_items.h"
#include "match3/items/stack_items.h"
#include "match3/testing/item_fixture.h"

namespace Core {
namespace {
namespace item_test {

using testing::HitTables;
using testing::ItemLevel;
using testing::kFirst;
using testing::kLevel;
using testing::kSource;
using testing::kState;

// The hit id that the tests enter into the tables themselves, so damage and protection don't
// depend on the game's own configuration.
constexpr int32_t kHit = 1005;
const HitProperty kMatch(HitSource::Match, ColorType::None, HitSource::None, -1);

// Makes a piece at (0, 0) without putting it on the board, so a test can use it in a level that
// has no pieces. The caller's pointer is the handle to it.
std::shared_ptr<ColorItem> Piece(ColorType color = ColorType::Color1) {
    return ColorItem::GetItem(0, 0, color, DataIdSource::Init, false);
}

// A setter always stores its value, but it sends a snapshot only once initView has run and only if
// the value differs from the one held.
TEST(ItemBase, ViewValuesReachTheViewOnlyOnRealChangesOnceItsViewIsSetUp) {
    ItemLevel level({"#"});
    level.watchBaseData();
    auto piece = Piece();
    const int32_t hash = piece->GetHashCode();
    level.inFrame([&] { piece->setLevel(4); });
    EXPECT_TRUE(level.baseData(hash).empty());  // notification still off: a silent change
    EXPECT_EQ(piece->level(), 4);
    level.inFrame([&] {
        piece->initView();
        // Level 4 was stored silently above, so setting it again is no change. The -1 below sends
        // nothing either, as the item already holds it; only the step from 4 to 2 does.
        piece->setLevel(4);
        piece->setSecondCustomData(-1);
        piece->setLevel(2);
    });
    const auto snapshots = level.baseData(hash);
    ASSERT_EQ(snapshots.size(), 3u);  // Init, None, then the one real change
    EXPECT_EQ(snapshots[0][kState], static_cast<int32_t>(ItemState::Init));
    EXPECT_EQ(snapshots[1][kState], static_cast<int32_t>(ItemState::None));
    EXPECT_EQ(snapshots[2][kLevel], 2);
}

TEST(ItemBase, AHitShowsAsAnOnHitPulseAndAnEffectOnlySwapHitOnASpecialDoesNot) {
    ItemLevel level({"#"});
    auto piece = Piece();
    auto bomb = BombItem::getItem(0, 0, false, false);
    level.inFrame([&] {
        piece->initView();
        bomb->initView();
    });
    level.watchBaseData();
    // Clears what initView has queued, so the four snapshots counted below come from the hit
    // alone.
    level.drain();
    level.inFrame([&] { piece->execItemLogic(kMatch); });
    auto pulse = level.baseData(piece->GetHashCode());
    ASSERT_EQ(pulse.size(), 4u);  // source shown, OnHit, None, source cleared
    EXPECT_EQ(pulse[0][kSource], static_cast<int32_t>(HitSource::Match));
    EXPECT_EQ(pulse[1][kState], static_cast<int32_t>(ItemState::OnHit));
    EXPECT_EQ(pulse[2][kState], static_cast<int32_t>(ItemState::None));
    EXPECT_EQ(pulse[3][kSource], 0);

    // An EffectOnlySwap hit on a special shows its source and clears it again, which makes two
    // snapshots, but leaves out the OnHit and None pair between them.
    level.inFrame([&] { bomb->execItemLogic(HitProperty(HitSource::EffectOnlySwap, ColorType::None, HitSource::None, -1)); });
    auto swapOnly = level.baseData(bomb->GetHashCode());
    ASSERT_EQ(swapOnly.size(), 2u);
    for (const auto& s : swapOnly) EXPECT_NE(s[kState], static_cast<int32_t>(ItemState::OnHit));
    EXPECT_EQ(swapOnly.back()[kSource], 0);

    // A state already showing OnHit only goes back to None.
    level.inFrame([&] { piece->setItemState(ItemState::OnHit); });
    level.drain();
    // A default HitProperty adds no source snapshots, and OnHit is already showing, so of the
    // usual four only the return to None is left.
    level.inFrame([&] { piece->execItemLogic(HitProperty{}); });
    auto reset = level.baseData(piece->GetHashCode());
    ASSERT_EQ(reset.size(), 1u);
    EXPECT_EQ(reset[0][kState], static_cast<int32_t>(ItemState::None));
}

// One row of the hit table under test, with what two hits in a row must give. The first fields are
// the settings; levels, first, second, guidsListed and protectedAfter are the expected outcome.
struct HitCase {
    const char* name;
    bool canDamageMore;
    bool needSubLevel;
    int32_t damage;
    bool universal;  // a plain piece, or fireworks that end themselves
    int32_t hitProtection;
    bool newMatch;
    std::vector<int32_t> levels;  // after each of two hits under one guid, from level 2
    HitResult first, second;
    // Length of the item's guid list after both hits. A refused hit adds nothing, while an
    // accepted repeat lists the same guid again, so 2 means both hits counted.
    size_t guidsListed;
    bool protectedAfter;
};

TEST(ItemBase, OneGuidDamagesOnceAndTheLevelFollowsTheHitTables) {
    using R = HitResult;
    // Every case starts at level 2. With damage 1 and canDamageMore the level goes 2, 1, 0 and the
    // second hit destroys. Damage 3 gives 2 - 3 = -1, which is not raised to 0, and the second hit
    // is then refused although canDamageMore is set. Fireworks at -1 report Hited, not Destroyed.
    // Protection of 6 refuses the second hit even with canDamageMore.
    const HitCase cases[] = {
        {"once per guid", false, true, 1, true, 0, false, {1, 1}, R::Hited, R::None, 1, false},
        {"damaged again", true, true, 1, true, 0, false, {1, 0}, R::Hited, R::Destroyed, 2, false},
        {"no lower bound", true, true, 3, true, 0, false, {-1, -1}, R::Destroyed, R::None, 1, false},
        {"kind ends itself", true, true, 3, false, 0, false, {-1, -1}, R::Hited, R::None, 1, false},
        {"level kept", true, false, 1, true, 0, false, {2, 2}, R::Hited, R::Hited, 2, false},
        {"hit protection", true, true, 1, true, 6, false, {1, 1}, R::Hited, R::None, 1, true},
        {"new match arms none", false, true, 1, true, 6, true, {1, 1}, R::Hited, R::None, 1, false},
        {"none when destroyed", true, true, 2, true, 6, false, {0, 0}, R::Destroyed, R::None, 1, false},
    };
    for (const HitCase& c : cases) {
        SCOPED_TRACE(c.name);
        ItemLevel level({"#"});
        HitTables tables;
        tables.hit(kHit, c.damage);
        const ItemType type = c.universal ? ItemType::Color : ItemType::Fireworks;
        ItemHitData& row = tables.row(type, {kHit});
        row.canDamageMore = c.canDamageMore;
        row.needSubLevel = c.needSubLevel;
        row.hitProtection = c.hitProtection;
        tables.apply();
        // A static flag that outlives the level. It is put back after the hits, or later cases and
        // tests would run as if in a new match and arm no hit protection.
        GameLogic::isNewMatch = c.newMatch;
        std::shared_ptr<GameItem> item;
        if (c.universal)
            item = Piece();
        else
            item = std::static_pointer_cast<GameItem>(
                FireworksItem::newByDataId(286, DataIdSource::Init, &level.L(), 0, 0));
        item->setLevel(2);
        std::vector<HitResult> results;
        std::vector<int32_t> levels;
        // Both hits fall into one frame, so a protection armed by the first can't run out before
        // the second.
        level.inFrame([&] {
            for (int k = 0; k < 2; ++k) {
                // The fixed guid 77 makes the two calls parts of one hit. Whether the second one
                // counts is then up to canDamageMore, the level and the protection.
                results.push_back(item->subLevel(77, HitManager::getHitInfo(kHit), kMatch, RowCol(0, 0)));
                levels.push_back(item->level());
            }
        });
        GameLogic::isNewMatch = false;
        EXPECT_EQ(levels, c.levels);
        EXPECT_EQ(results, (std::vector<HitResult>{c.first, c.second}));
        EXPECT_EQ(item->isProtection(), c.protectedAfter);
        EXPECT_EQ(item->hitGuidList().size(), c.guidsListed);
    }
}

// The protection is armed when the piece is made, so the table row has to be applied before Piece
// is called.
TEST(ItemBase, GenerationProtectionRefusesHitsThatDoNotPassItUntilItsTimeEnds) {
    ItemLevel level({"#"});
    HitTables tables;
    tables.hit(kHit);
    tables.hit(2001, 1, 0, {1});  // passes generation protection
    tables.row(ItemType::Color, {kHit, 2001}).generateProtection = 30;
    tables.apply();
    std::shared_ptr<ColorItem> piece;
    level.inFrame([&] { piece = Piece(); });
    piece->setLevel(5);
    // In spite of its name getProtectCount returns the flags that are set, not how many
    // protections there are.
    EXPECT_EQ(piece->getProtectCount(), static_cast<int32_t>(ProtectEnum::GenerateProtect));
    EXPECT_FALSE(piece->canHit(kMatch, kHit, false));
    // The last argument lets the hit through the protection, whatever the hit id's own table entry
    // says.
    EXPECT_TRUE(piece->canHit(kMatch, kHit, true));
    EXPECT_TRUE(piece->canHit(kMatch, 2001, false));
    // A clone is never protected.
    EXPECT_FALSE(std::static_pointer_cast<GameItem>(piece->clone())->isProtection());
    // 30 frames are 500 ms: the 32nd logic step of 16 ms ends them.
    level.frames(31);
    // 31 steps of 16 ms make 496 ms, still short of 500; the next step reaches 512 and ends it.
    EXPECT_TRUE(piece->isProtection());
    level.frame();
    EXPECT_FALSE(piece->isProtection());
    EXPECT_TRUE(piece->canHit(kMatch, kHit, false));
}

TEST(ItemBase, AnyProtectionThatEndsClearsEveryFlagAndReArmingKeepsTheLongerTime) {
    ItemLevel level({"#"});
    HitTables tables;
    tables.row(ItemType::Color, {kHit});
    tables.apply();
    auto piece = Piece();
    level.inFrame([&] {
        piece->temporarySetProtect(6, ProtectEnum::GenerateProtect);
        piece->temporarySetProtect(30, ProtectEnum::HitProtect);
    });
    // Two different flags are set at once, and together they read as 10.
    EXPECT_EQ(piece->getProtectCount(), 10);
    // 6 frames are 100 ms, and 7 steps make 112. The hit protection had 500 ms to run, yet it goes
    // too, because an expiry resets the whole set of flags.
    level.frames(7);  // the 6-frame generation period ends
    EXPECT_EQ(piece->getProtectCount(), 0);

    // Ten frames of hit protection re-armed with four keep ten.
    auto other = Piece();
    level.inFrame([&] { other->temporarySetProtect(10, ProtectEnum::HitProtect); });
    level.inFrame([&] { other->temporarySetProtect(4, ProtectEnum::HitProtect); });
    level.frames(9);
    // Ten frames are about 167 ms and nine steps only 144, so the piece is still protected. Had
    // the four frames, about 67 ms, replaced the ten, it would be open by now.
    EXPECT_TRUE(other->isProtection());
    level.frames(3);
    // Three more steps pass 167 ms. If the times were added up, 14 frames or about 233 ms, the
    // piece would still be protected here.
    EXPECT_FALSE(other->isProtection());
    // No frames: nothing is armed.
    auto third = Piece();
    level.inFrame([&] { third->temporarySetProtect(0, ProtectEnum::HitProtect); });
    EXPECT_FALSE(third->isProtection());
}

TEST(ItemBase, DestroyingAnItemCancelsItsProtectionTimers) {
    ItemLevel level({"#"});
    auto piece = Piece();
    level.inFrame([&] { piece->temporarySetProtect(5, ProtectEnum::HitProtect); });
    // RunDestroy would set this status; here destroy is called directly, so the test sets it by
    // hand first.
    piece->SetCurItemStatus(GameItemStatus::Destroy);
    piece->recycleLockAdd();  // keep the object out of the pool to look at it
    level.inFrame([&] { piece->destroy(); });
    const int32_t flags = piece->getProtectCount();
    // Ten steps are 160 ms, well past the 5 frames, about 83 ms, that were armed. A timer still
    // alive would have changed the flags by then.
    level.frames(10);
    EXPECT_EQ(piece->getProtectCount(), flags);  // the expiry never ran
    piece->recycleLockSub();
}

TEST(ItemBase, ARecycleLockKeepsADestroyedItemOutOfItsPoolUntilTheLastHolderLetsGo) {
    ItemLevel level({"#"});
    auto& pool = ColorItem::ObjectPool();
    auto piece = Piece();
    // Counted after the piece was taken out, so its return shows as exactly one more.
    const int32_t idle = pool.Count();
    piece->recycleLockAdd();
    piece->recycleLockAdd();
    // Destruction runs in full and the status changes at once; the locks hold back only the return
    // to the pool.
    level.inFrame([&] { piece->RunDestroy(kMatch, false, false); });
    EXPECT_TRUE(piece->isStatus(GameItemStatus::Destroy));
    EXPECT_EQ(pool.Count(), idle);
    piece->recycleLockSub();
    EXPECT_EQ(pool.Count(), idle);
    piece->recycleLockSub();
    EXPECT_EQ(pool.Count(), idle + 1);
    try {
        // The count is checked before it is lowered: the call throws at 0 and leaves it at 0, not
        // at -1.
        piece->recycleLockSub();
        FAIL() << "a lock below zero must throw";
    } catch (const Match3Exception& e) {
        EXPECT_STREQ(e.what(), "回收锁错误");
    }
    // The refused release leaves the pooled piece as it was for its next user.
    EXPECT_EQ(piece->recycleLock(), 0);
}

// The clone takes over colour, level, marks and view values as its own copies, so later changes on
// one side don't show on the other.
TEST(ItemBase, ACloneSharesTheHashCodeButNotTheStateOfTheItemItCopies) {
    ItemLevel level({"#"});
    auto piece = Piece(ColorType::Color3);
    piece->setLevel(2);
    piece->fireflied = true;
    piece->SetItemGenMark(5);
    piece->SetItemGenMark(7);
    piece->viewDatabases.AddValue(ViewDatabasesKey::Level, 9);
    const int32_t before = level.L().GetItemCount(ItemType::Color);
    auto copy = std::static_pointer_cast<ColorItem>(piece->clone());
    EXPECT_TRUE(copy->isClone);
    EXPECT_EQ(copy->GetHashCode(), piece->GetHashCode());
    EXPECT_EQ(copy->color(), ColorType::Color3);
    EXPECT_EQ(copy->level(), 2);
    EXPECT_EQ(copy->itemStage(), ItemStage::DefaultStage);
    EXPECT_TRUE(copy->fireflied);
    EXPECT_EQ(copy->itemGenMarks(), (std::vector<int32_t>{5, 7}));
    int32_t viewLevel = 0;
    EXPECT_TRUE(copy->viewDatabases.TryGetValue(ViewDatabasesKey::Level, viewLevel));
    EXPECT_EQ(viewLevel, 9);
    EXPECT_EQ(level.L().GetItemCount(ItemType::Color), before);  // clones are not counted
    // Changes the clone only. The original must still read level 2 and view value 9, which fails
    // if the two share their view values.
    copy->setLevel(0);
    copy->viewDatabases.AddValue(ViewDatabasesKey::Level, 1);
    piece->viewDatabases.TryGetValue(ViewDatabasesKey::Level, viewLevel);
    EXPECT_EQ(piece->level(), 2);
    EXPECT_EQ(viewLevel, 9);
    // Back in the pool the firefly is gone; the clone flag with it.
    copy->SetCurItemStatus(GameItemStatus::Destroy);
    copy->destroy();
    auto again = ColorItem::GetItem(0, 0, ColorType::Color1, DataIdSource::Init, false);
    EXPECT_FALSE(again->fireflied);
    EXPECT_FALSE(again->isClone);
}

TEST(ItemBase, MovingAStackMovesEveryItemItHolds) {
    ItemLevel level({"#"});
    auto cage = std::static_pointer_cast<StackItem>(CageItem::newByDataId(5, DataIdSource::Init, &level.L(), 0, 0));
    auto piece = Piece();
    cage->setSubItem(piece.get());
    // The cage passes its position on to the item it holds, so the piece goes from (0, 0) to (3,
    // 4) without being moved itself.
    cage->setRow(3);
    cage->setCol(4);
    EXPECT_EQ(piece->getRowCol(), RowCol(3, 4));
}

TEST(ItemBase, DestructionRunsItsStepsInOrderAndReturnsThePiece) {
    ItemLevel level({"1"});
    GameItem* piece = level.piece(0, 0);
    std::vector<std::string> steps;
    level.L().gameEvents.onItemDestroy += [&](Item* item) {
        // Logs "event" only if the status is already Destroy when the listener runs, which fixes
        // the order: status first, then the event.
        steps.push_back(item == piece && item->isStatus(GameItemStatus::Destroy) ? "event" : "other");
    };
    // Hash and counts are read beforehand, because afterwards the piece is back in its pool and no
    // longer to be looked at.
    const int32_t hash = piece->GetHashCode();
    const int32_t idle = ColorItem::ObjectPool().Count();
    const int32_t counted = level.L().GetItemCount(ItemType::Color);
    level.drain();
    level.inFrame([&] { piece->RunDestroy(kMatch, false, true); });
    EXPECT_EQ(steps, std::vector<std::string>{"event"});
    EXPECT_TRUE(level.cell(0, 0)->isEmpty());
    EXPECT_EQ(level.L().GetItemCount(ItemType::Color), counted - 1);
    EXPECT_EQ(ColorItem::ObjectPool().Count(), idle + 1);
    auto destroyed = testing::TakeMessages<DestroyItemViewStruct>(level.L());
    ASSERT_EQ(destroyed.size(), 1u);
    EXPECT_EQ(destroyed[0].hashCode, hash);
}

TEST(ItemBase, APieceAGoalStillWantsFliesToItInsteadOfBreaking) {
    ItemLevel level({"1", "2"});
    // The only goal asks for the first piece. That one must leave with a remove message, while the
    // other breaks with a destroy message.
    level.goals.targets.push_back(Target{1, 5, 0});
    GameItem* wanted = level.piece(0, 0);
    GameItem* other = level.piece(1, 0);
    const int32_t wantedHash = wanted->GetHashCode();
    level.drain();
    level.inFrame([&] {
        wanted->RunDestroy(kMatch, false, true);
        other->RunDestroy(kMatch, false, true);
    });
    testing::MessageTrace trace(level.L());
    EXPECT_EQ(trace.Count<RemoveItemViewStruct>(), 1);
    EXPECT_EQ(trace.Count<DestroyItemViewStruct>(), 1);
    (void)wantedHash;
}

TEST(ItemBase, InTheSwapStateOnlyKindsThatMayRestThereAreAtLevelZero) {
    ItemLevel level({"#"});
    auto toy = ToyItem::GetItem(0, 0);
    auto piece = Piece();
    toy->setLevel(0);
    piece->setLevel(0);
    // Starts with some text, so that the empty log after a passing check proves that AssertState
    // clears it.
    std::string log = "x";
    EXPECT_TRUE(piece->AssertState(&level.L(), level.L().fallMatchState, log));
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(toy->AssertState(&level.L(), level.L().swapState, log));
    // The same piece at level 0 passed in the fall-match state. Only the swap state refuses it,
    // and the log then names the failed check and the item type.
    EXPECT_FALSE(piece->AssertState(&level.L(), level.L().swapState, log));
    EXPECT_EQ(log, "[AssertLevel] type Color");
}

TEST(ItemBase, GenerationMarksAndValuesByName) {
    auto piece = Piece();
    EXPECT_EQ(piece->GetItemGenMark(0), 0);
    piece->SetItemGenMark(5);
    piece->SetItemGenMark(7);
    EXPECT_EQ(piece->GetItemGenMark(1), 7);
    // Marks are kept in the order they were set, and an index past the end gives 0 instead of
    // failing.
    EXPECT_EQ(piece->GetItemGenMark(2), 0);
    // Setting 0 stores no mark; it empties the whole list.
    piece->SetItemGenMark(0);
    EXPECT_TRUE(piece->itemGenMarks().empty());
    EXPECT_EQ(piece->GetValue("itemType"), ToInt(ItemType::Color));
    EXPECT_EQ(piece->GetValue("recycleLock"), 0);
    // An unknown name gives an empty optional, which keeps it apart from a field whose value is 0,
    // such as recycleLock above.
    EXPECT_FALSE(piece->GetValue("noSuchField").has_value());
}

}  // namespace item_test
}  // namespace
}  // namespace Core
