/*
 * Fires single specials and swapped pairs on a fixed 5 x 5 board and compares the cell hits, with
 * their ids and times, and the planes sent out with a table. Tuning and SetViewParams fix the
 * delays first, the case places its pieces and starts the effect, run() plays it out, and the
 * recorder is read afterwards. ExpectBalanced then checks that locks and copies taken on the way
 * were given back. A separate test removes a target in mid-effect and checks the same balance and
 * the error log. The tuning is global, so it is put back when a test ends.
 */
#include "match3/effects/special_effects.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "match3/bridge/match3_log_bridge.h"
#include "match3/config/effect_hit_position_config.h"
#include "match3/config/game_config.h"
#include "match3/effects/bomb_logic.h"
#include "match3/effects/five_logic.h"
#include "match3/effects/five_other_logic.h"
#include "match3/effects/four_logic.h"
#include "match3/items/fly_items.h"
#include "match3/effects/line_logic.h"
#include "match3/effects/super_pinwheel_logic.h"
#include "match3/items/special_items.h"
#include "match3/testing/effect_fixture.h"

namespace Core {
namespace {
namespace special_effects_test {

using testing::EffectBoard;
// (hit id, row, col, time in ms) of every cell hit.
using Timeline = std::vector<std::tuple<int32_t, int32_t, int32_t, int32_t>>;

// Ring tables and timing values of the fixture: every step a whole number of
// frames.
struct Tuning {
    // One frame is 16 ms, so 0.016f, 0.032f and 0.048f are one, two and three frames. The times in
    // the table below are all multiples of 16.
    Tuning() {
        using C = EffectHitPositionConfig;
        // The tables are static; emptying them first keeps a ring left by an earlier test from
        // adding hits.
        C::ClearRings();
        // In the "bomb" case ring 1 comes out as the four side neighbours and ring 2 as the four
        // diagonal ones. The order inside a ring is the order of its hits, which the timelines
        // check too, so reordering a ring breaks cases.
        C::BombHitPositionRing.set(1, {1, 8, 15, 22});
        C::BombHitPositionRing.set(2, {29, 36, 127, 134});
        // Two bombs take both of those rings as one: all eight neighbours at 160 ms, then the four
        // cells two steps away at 192.
        C::BombBombHitPositionRing.set(1, {1, 8, 15, 22, 29, 36, 127, 134});
        C::BombBombHitPositionRing.set(2, {2, 9, 16, 23});
        C::FourHitPositionRing.set(1, {1, 8, 15, 22});
        C::FourFourHitPositionRing.set(1, {1, 8, 15, 22});
        C::FourFourHitPositionRing.set(2, {29, 36, 127, 134});
        // Offsets written as (row, col). Around (2, 2) ring 1 gives (2, 1), (2, 3), (1, 2) and (3,
        // 2), and ring 2 gives (2, 0) and (2, 4). The centre is in neither ring, so two colour
        // bombs leave (2, 2) without a hit.
        C::FiveFiveHitPositionRing.set(1, {RowCol(0, -1), RowCol(0, 1), RowCol(-1, 0), RowCol(1, 0)});
        C::FiveFiveHitPositionRing.set(2, {RowCol(0, -2), RowCol(0, 2)});
        // A pair waits for the swap and then for its animation: two bombs, or bomb and rocket,
        // make their first hit at 32 + 16 = 48 ms.
        GameConfig::EffectSwapDelayTime = 0.032f;
        GameConfig::LineLineAniTime = GameConfig::BombBombAniTime = GameConfig::BombLineAniTime =
            GameConfig::BombFourAniTime = GameConfig::FourFourAniTime = GameConfig::FourLineAniTime = 0.016f;
        // Step of the cross of two rockets: the cells beside the centre are hit at 64 ms and those
        // two away at 64 + 16 = 80.
        GameConfig::LineLineDelayTimeRow = GameConfig::LineLineDelayTimeCol = 0.016f;
        // Step of the three-line sweeps of bomb and rocket or bomb and Four: columns 1 to 3 at 48
        // ms, columns 0 and 4 at 48 + 32 = 80. A lone row rocket steps by 16 instead, which it
        // takes from the view parameters.
        GameConfig::LineDelayTimeRow = GameConfig::LineDelayTimeCol = 0.032f;
        GameConfig::FourLineDelayTimeRow = GameConfig::FourLineDelayTimeCol = 0.016f;
        // Gap from one ring to the next: 160 to 192 ms for two bombs, 80 to 112 for two Fours.
        GameConfig::BombBombDelayTime = GameConfig::FourFourDelayTime = 0.032f;
        // Wait between the row sweeps and the column sweeps: rows start at 48 ms and columns at 48
        // + 48 = 96, after the last row step at 80.
        GameConfig::BombLineDelayTime = GameConfig::BombFourDelayTime = 0.048f;
    }
    // These settings are static and outlive the test, so anything left behind would shift the hits
    // of later tests in the same process.
    ~Tuning() {
        EffectHitPositionConfig::ClearRings();
        for (float* f :
             {&GameConfig::EffectSwapDelayTime, &GameConfig::LineLineAniTime, &GameConfig::BombBombAniTime,
              &GameConfig::BombLineAniTime, &GameConfig::BombFourAniTime, &GameConfig::FourFourAniTime,
              &GameConfig::FourLineAniTime, &GameConfig::LineLineDelayTimeRow, &GameConfig::LineLineDelayTimeCol,
              &GameConfig::LineDelayTimeRow, &GameConfig::LineDelayTimeCol, &GameConfig::FourLineDelayTimeRow,
              &GameConfig::FourLineDelayTimeCol, &GameConfig::BombBombDelayTime, &GameConfig::FourFourDelayTime,
              &GameConfig::BombLineDelayTime, &GameConfig::BombFourDelayTime})
            *f = 0;
        // Plane() turns this on for some cases; left on, the cases after them would play by the
        // plane rules.
        GameLogic::isNewMatch = false;
    }
};

// The colour at (r, c) is (r + c) % 4 + 1, so side neighbours differ and no match stands at the
// start. Colour 1 has seven cells and the other three have six; a special placed on (2, 2)
// replaces a 1 and leaves six of each.
const std::vector<std::string> kBoard = {"12341", "23412", "34123", "41234", "12341"};

// Values looked up by piece type in the board's params, not in GameConfig. LineDelayTimeRow is
// 0.016 here and 0.032 there, and the 16 ms steps of the row rocket show which one it uses.
void SetViewParams(EffectBoard& b) {
    b.params.set(ItemType::Bomb, {{"BombDelayTime", 0.032f}, {"BombFallForbidTime", 0.016f}});
    b.params.set(
        ItemType::Line,
        {{"LineLogicExecRowOrColDelayTime", 0.016f}, {"LineDelayTimeRow", 0.016f}, {"LineDelayTimeCol", 0.032f}});
    // Separates the Four's own cell, hit at 0 ms, from the four cells around it at 32.
    b.params.set(ItemType::Four, {{"FourDelayTime", 0.032f}});
    // With a rocket as partner the targets go off one frame apart: seven for the colour bomb, from
    // 192 to 192 + 6 * 16 = 288 ms, and thirteen for the super pinwheel, from 288 to 288 + 12 * 16
    // = 480. The super pinwheel with a bomb sets off all thirteen at 288.
    b.params.set(ItemType::Five, {{"EffectSwapDelayTime", 0.032f},
                                  {"FiveSelectDelayTime", 0.016f},
                                  {"FiveAdditionSpinningTime", 0.016f},
                                  {"FiveGenEffectItemTime", 0.032f},
                                  {"FiveFiveAniTime", 0.016f},
                                  {"FiveFiveDelayTime", 0.032f},
                                  {"FiveEffectTriggerDelayTime", 0.016f}});
}

// Border hits carry a direction and are left out. The recorder's order is kept, so cells hit in
// the same frame must also come in the listed order.
Timeline CellHits(const EffectBoard& b) {
    Timeline out;
    for (const auto& h : b.recorder.hits)
        if (h.borderDir == 0) out.emplace_back(h.id, h.row, h.col, h.timeMs);
    return out;
}

// Prints in the brace form of the table below, so a failed case can be compared with it entry by
// entry.
std::string Show(const Timeline& t) {
    std::ostringstream s;
    for (const auto& [id, r, c, ms] : t) s << "{" << id << ", " << r << ", " << c << ", " << ms << "}, ";
    return s.str();
}

// Every hold lifted, every copy back in its pool, every piece's recycle lock
// released.
void ExpectBalanced(EffectBoard& b) {
    EXPECT_EQ(Effects::LiveClones(), 0);
    for (int32_t r = 0; r < b.L().rows; ++r)
        for (int32_t c = 0; c < b.L().cols; ++c) {
            GameCell* cell = b.cell(r, c);
            // Holds are counted, so the test for zero catches both slips: one that was never
            // lifted leaves the count above zero, and one lifted twice takes it past zero.
            EXPECT_EQ(cell->forbidFall, 0) << r << "," << c;
            EXPECT_EQ(cell->forbidMatch, 0) << r << "," << c;
            EXPECT_EQ(cell->forbidFourFlyHit, 0) << r << "," << c;
            EXPECT_FALSE(cell->isFiveItemSelected) << r << "," << c;
            // A cell can be empty after the run, and then there is no recycle lock to read.
            if (GameItem* item = cell->item()) {
                EXPECT_EQ(item->recycleLock(), 0) << r << "," << c;
            }
        }
}

// A plane sent out: the cell it leaves, its direction and the type of the special it carries
// (None for none), in launch order.
using Planes = std::vector<std::tuple<int32_t, int32_t, int32_t, ItemType>>;

// Reads the static list of PlaneFourLogic, so it has to be called before that list is cleared.
Planes Launched() {
    Planes out;
    for (const auto& p : PlaneFourLogic::launchedPlanes())
        out.emplace_back(p->row(), p->col(), p->dir, p->item != nullptr ? p->item->itemType : ItemType::None);
    return out;
}

std::string Show(const Planes& planes) {
    std::ostringstream s;
    for (const auto& [r, c, dir, type] : planes) s << "{" << r << ", " << c << ", " << dir << ", " << ToInt(type) << "}, ";
    return s.str();
}

struct Case {
    const char* name;
    // Places the pieces and starts the effect but does not run the board; the test body does that.
    // A case for the plane rules also turns them on here.
    std::function<void(EffectBoard&)> fire;
    Timeline expected;
    Planes planes = {};  // every case without the plane rules sends none
};

class SpecialTimelineTest : public ::testing::TestWithParam<Case> {};

TEST_P(SpecialTimelineTest, HitsEachCellAtItsTime) {
    // Declared before the board and so destroyed after it: the settings stay in place for as long
    // as the board lives.
    Tuning tuning;
    // Plain pieces can be aimed at and only their own match hit destroys them.
    EffectBoard b(kBoard, [](testing::HitTables& t) { t.row(ItemType::Color, {1005}); });
    SetViewParams(b);
    // Pieces set off in the course of an effect reach the effect logic through this pointer, so it
    // is installed before anything fires.
    b.L().itemEffects = &SpecialEffects::Instance();
    // The list outlives boards; a plane left from an earlier test would be counted as one of this
    // case.
    PlaneFourLogic::launchedPlanes().clear();
    GetParam().fire(b);
    b.run();
    const Timeline got = CellHits(b);
    EXPECT_EQ(got, GetParam().expected) << Show(got);
    const Planes planes = Launched();
    EXPECT_EQ(planes, GetParam().planes) << Show(planes);
    PlaneFourLogic::launchedPlanes().clear();
    ExpectBalanced(b);
}

template <class T>
T* Put(EffectBoard& b, std::shared_ptr<T> item, int32_t r, int32_t c) {
    // The board receives the shared pointer and a plain one comes back, which does not keep the
    // piece alive.
    return b.level.place(std::move(item), r, c);
}

GameItem* Rocket(EffectBoard& b, LineType t, int32_t r, int32_t c) {
    return Put(b, LineItem::getItem(t, r, c, false, false), r, c);
}
GameItem* Bomb(EffectBoard& b, int32_t r, int32_t c) { return Put(b, BombItem::getItem(r, c, false, false), r, c); }
GameItem* Four(EffectBoard& b, int32_t r, int32_t c) { return Put(b, FourItem::getItem(r, c, false, false), r, c); }
FiveItem* Five(EffectBoard& b, int32_t r, int32_t c) { return Put(b, FiveItem::getItem(r, c, false, false), r, c); }
FiveItem* Pinwheel(EffectBoard& b, int32_t r, int32_t c) {
    // The super pinwheel is a switch on the level, not on the piece: the same FiveItem acts as one
    // while this is set. A board therefore cannot hold a plain colour bomb and a super pinwheel
    // side by side.
    b.L().isSuperPinwheel = true;
    return Five(b, r, c);
}

// A pair: item1 stands at (2, 2), where the swap moved it; its partner at (2,
// 3).
template <class Fn>
std::function<void(EffectBoard&)> Pair(GameItem* (*first)(EffectBoard&, int32_t, int32_t),
                                       GameItem* (*second)(EffectBoard&, int32_t, int32_t), Fn exec) {
    // Captures the two makers and exec by value, since the case table exists before any board
    // does; the pieces are made when the case fires. They are placed ahead of now(), and the
    // effect alone starts inside it.
    return [=](EffectBoard& b) {
        GameItem* a = first(b, 2, 2);
        GameItem* p = second(b, 2, 3);
        b.now([&] { exec(a, p); });
    };
}
// Pair takes function pointers of one exact type, and Rocket has a LineType argument too many, so
// the direction is fixed in these two wrappers.
GameItem* RowRocket(EffectBoard& b, int32_t r, int32_t c) { return Rocket(b, LineType::Row, r, c); }
GameItem* ColRocket(EffectBoard& b, int32_t r, int32_t c) { return Rocket(b, LineType::Column, r, c); }
// A function returning FiveItem* does not convert to a pointer to one returning GameItem*,
// although the objects themselves do. Hence these wrappers; the cases cast back to FiveItem* for
// FiveOtherLogic::exec.
GameItem* AnyFive(EffectBoard& b, int32_t r, int32_t c) { return Five(b, r, c); }
GameItem* AnyPinwheel(EffectBoard& b, int32_t r, int32_t c) { return Pinwheel(b, r, c); }
void Plane(EffectBoard&) { GameLogic::isNewMatch = true; }

// A cell crossed by two sweeps is listed twice: two rockets both hit (2, 2) at 64 ms, and bomb
// with rocket hits the inner nine cells at 48 by row and again at 96 by column. Which of bomb and
// rocket comes first makes no difference to the list.
const std::vector<Case> kCases = {
    {"bomb",
     [](EffectBoard& b) {
         GameItem* bomb = Bomb(b, 2, 2);
         // The centre falls at 0 ms, ring 1 at 112 and ring 2 one BombDelayTime later, at 112 + 32
         // = 144.
         b.now([&] { BombLogic::exec(bomb, nullptr, 2, 2, HitSource::Swap, 0); });
     },
     {{2002, 2, 2, 0},
      {2002, 2, 1, 112},
      {2002, 2, 3, 112},
      {2002, 1, 2, 112},
      {2002, 3, 2, 112},
      {2002, 1, 1, 144},
      {2002, 1, 3, 144},
      {2002, 3, 1, 144},
      {2002, 3, 3, 144}}},
    {"row rocket",
     [](EffectBoard& b) {
         auto* r = static_cast<LineItem*>(RowRocket(b, 2, 1));
         // After a first wait of 16 ms the start cell and its neighbours on both sides are hit
         // together. From there each cell takes another 16, so (2, 3) falls at 32 and (2, 4) at
         // 48; the left half is over at once, because (2, 0) is the edge.
         b.now([&] { LineLogic::exec(r, nullptr, 2, 1, HitSource::Swap); });
     },
     {{2002, 2, 1, 16}, {2002, 2, 0, 16}, {2002, 2, 2, 16}, {2002, 2, 3, 32}, {2002, 2, 4, 48}}},
    {"column rocket",
     [](EffectBoard& b) {
         auto* r = static_cast<LineItem*>(ColRocket(b, 1, 2));
         // A column steps by 32 ms where a row steps by 16: going down from row 1 the hits fall at
         // 16, 48 and 80. The upper half has just (0, 2).
         b.now([&] { LineLogic::exec(r, nullptr, 1, 2, HitSource::Swap); });
     },
     {{2002, 1, 2, 16}, {2002, 0, 2, 16}, {2002, 2, 2, 16}, {2002, 3, 2, 48}, {2002, 4, 2, 80}}},
    {"rocket and rocket",
     Pair(RowRocket, ColRocket, [](GameItem* a, GameItem* p) { LineLineLogic::exec(a, p); }),
     {{2002, 2, 2, 64},
      {2002, 2, 1, 64},
      {2002, 2, 3, 64},
      {2002, 2, 2, 64},
      {2002, 1, 2, 64},
      {2002, 3, 2, 64},
      {2002, 2, 0, 80},
      {2002, 2, 4, 80},
      {2002, 0, 2, 80},
      {2002, 4, 2, 80}}},
    {"bomb and bomb",
     Pair(Bomb, Bomb, [](GameItem* a, GameItem* p) { BombBombLogic::exec(a, p); }),
     {{2002, 2, 2, 48},
      {2002, 2, 1, 160},
      {2002, 2, 3, 160},
      {2002, 1, 2, 160},
      {2002, 3, 2, 160},
      {2002, 1, 1, 160},
      {2002, 1, 3, 160},
      {2002, 3, 1, 160},
      {2002, 3, 3, 160},
      {2002, 2, 0, 192},
      {2002, 2, 4, 192},
      {2002, 0, 2, 192},
      {2002, 4, 2, 192}}},
    {"bomb and rocket",
     Pair(Bomb, RowRocket, [](GameItem* a, GameItem* p) { BombLineLogic::exec(a, p); }),
     {{2002, 1, 2, 48},  {2002, 1, 1, 48},  {2002, 1, 3, 48},  {2002, 2, 2, 48},  {2002, 2, 1, 48},
      {2002, 2, 3, 48},  {2002, 3, 2, 48},  {2002, 3, 1, 48},  {2002, 3, 3, 48},  {2002, 1, 0, 80},
      {2002, 1, 4, 80},  {2002, 2, 0, 80},  {2002, 2, 4, 80},  {2002, 3, 0, 80},  {2002, 3, 4, 80},
      {2002, 2, 1, 96},  {2002, 1, 1, 96},  {2002, 3, 1, 96},  {2002, 2, 2, 96},  {2002, 1, 2, 96},
      {2002, 3, 2, 96},  {2002, 2, 3, 96},  {2002, 1, 3, 96},  {2002, 3, 3, 96},  {2002, 0, 1, 128},
      {2002, 4, 1, 128}, {2002, 0, 2, 128}, {2002, 4, 2, 128}, {2002, 0, 3, 128}, {2002, 4, 3, 128}}},
    {"rocket and bomb",
     Pair(RowRocket, Bomb, [](GameItem* a, GameItem* p) { BombLineLogic::exec(a, p); }),
     {{2002, 1, 2, 48},  {2002, 1, 1, 48},  {2002, 1, 3, 48},  {2002, 2, 2, 48},  {2002, 2, 1, 48},
      {2002, 2, 3, 48},  {2002, 3, 2, 48},  {2002, 3, 1, 48},  {2002, 3, 3, 48},  {2002, 1, 0, 80},
      {2002, 1, 4, 80},  {2002, 2, 0, 80},  {2002, 2, 4, 80},  {2002, 3, 0, 80},  {2002, 3, 4, 80},
      {2002, 2, 1, 96},  {2002, 1, 1, 96},  {2002, 3, 1, 96},  {2002, 2, 2, 96},  {2002, 1, 2, 96},
      {2002, 3, 2, 96},  {2002, 2, 3, 96},  {2002, 1, 3, 96},  {2002, 3, 3, 96},  {2002, 0, 1, 128},
      {2002, 4, 1, 128}, {2002, 0, 2, 128}, {2002, 4, 2, 128}, {2002, 0, 3, 128}, {2002, 4, 3, 128}}},
    {"bomb and four",
     Pair(Bomb, Four, [](GameItem* a, GameItem* p) { BombFourLogic::exec(a, p); }),
     {{2002, 1, 2, 48},  {2002, 1, 1, 48},  {2002, 1, 3, 48},  {2002, 2, 2, 48},  {2002, 2, 1, 48},
      {2002, 2, 3, 48},  {2002, 3, 2, 48},  {2002, 3, 1, 48},  {2002, 3, 3, 48},  {2002, 1, 0, 80},
      {2002, 1, 4, 80},  {2002, 2, 0, 80},  {2002, 2, 4, 80},  {2002, 3, 0, 80},  {2002, 3, 4, 80},
      {2002, 2, 1, 96},  {2002, 1, 1, 96},  {2002, 3, 1, 96},  {2002, 2, 2, 96},  {2002, 1, 2, 96},
      {2002, 3, 2, 96},  {2002, 2, 3, 96},  {2002, 1, 3, 96},  {2002, 3, 3, 96},  {2002, 0, 1, 128},
      {2002, 4, 1, 128}, {2002, 0, 2, 128}, {2002, 4, 2, 128}, {2002, 0, 3, 128}, {2002, 4, 3, 128}}},
    {"bomb and four, planes",
     [](EffectBoard& b) {
         // The rules must be on before the pair fires. Bomb and Four then make no row and column
         // sweeps and wait for no swap: the centre is hit at 0 ms and its four sides at 32, and
         // the bomb's effect leaves with the plane.
         Plane(b);
         Pair(Bomb, Four, [](GameItem* a, GameItem* p) { BombFourLogic::exec(a, p); })(b);
     },
     {{2002, 2, 2, 0}, {2002, 2, 1, 32}, {2002, 2, 3, 32}, {2002, 1, 2, 32}, {2002, 3, 2, 32}},
     // One plane from the swap's cell, carrying the bomb.
     {{2, 2, 0, ItemType::Bomb}}},
    {"four",
     [](EffectBoard& b) {
         GameItem* f = Four(b, 2, 2);
         b.now([&] { FourLogic::exec(f, HitSource::Swap); });
     },
     {{2002, 2, 2, 0}, {2002, 2, 1, 32}, {2002, 2, 3, 32}, {2002, 1, 2, 32}, {2002, 3, 2, 32}}},
    {"four, planes",
     [](EffectBoard& b) {
         // Cell hits are the same as without the plane rules; the one difference is the plane,
         // which carries nothing.
         Plane(b);
         GameItem* f = Four(b, 2, 2);
         b.now([&] { FourLogic::exec(f, HitSource::Swap); });
     },
     {{2002, 2, 2, 0}, {2002, 2, 1, 32}, {2002, 2, 3, 32}, {2002, 1, 2, 32}, {2002, 3, 2, 32}},
     {{2, 2, 0, ItemType::None}}},
    {"four and four",
     Pair(Four, Four, [](GameItem* a, GameItem* p) { FourFourLogic::exec(a, p); }),
     {{2002, 2, 2, 48},
      {2002, 2, 1, 80},
      {2002, 2, 3, 80},
      {2002, 1, 2, 80},
      {2002, 3, 2, 80},
      {2002, 1, 1, 112},
      {2002, 1, 3, 112},
      {2002, 3, 1, 112},
      {2002, 3, 3, 112}}},
    {"four and four, planes",
     [](EffectBoard& b) {
         // Compared with the case before, the 48 ms wait and the diagonal ring are gone, and the
         // hits are those of a single Four.
         Plane(b);
         Pair(Four, Four, [](GameItem* a, GameItem* p) { FourFourLogic::exec(a, p); })(b);
     },
     {{2002, 2, 2, 0}, {2002, 2, 1, 32}, {2002, 2, 3, 32}, {2002, 1, 2, 32}, {2002, 3, 2, 32}},
     // Two propellers: three planes from the swap's cell, straight on, then to either side.
     {{2, 2, 0, ItemType::None}, {2, 2, -1, ItemType::None}, {2, 2, 1, ItemType::None}}},
    {"four and rocket",
     Pair(Four, RowRocket, [](GameItem* a, GameItem* p) { FourLineLogic::exec(a, p); }),
     {{2002, 2, 2, 64},
      {2002, 2, 1, 64},
      {2002, 2, 3, 64},
      {2002, 2, 2, 64},
      {2002, 1, 2, 64},
      {2002, 3, 2, 64},
      {2002, 2, 0, 80},
      {2002, 2, 4, 80},
      {2002, 0, 2, 80},
      {2002, 4, 2, 80}}},
    {"four and rocket, planes",
     [](EffectBoard& b) {
         // The cross of the case before is replaced by a single Four's hits and a plane that
         // carries the rocket.
         Plane(b);
         Pair(Four, RowRocket, [](GameItem* a, GameItem* p) { FourLineLogic::exec(a, p); })(b);
     },
     {{2002, 2, 2, 0}, {2002, 2, 1, 32}, {2002, 2, 3, 32}, {2002, 1, 2, 32}, {2002, 3, 2, 32}},
     {{2, 2, 0, ItemType::Line}}},
    {"colour bomb swapped with colour 1",
     [](EffectBoard& b) {
         FiveItem* f = Five(b, 2, 2);
         // The six 1s left on the board each get a 1005, followed by a 1006 on their side
         // neighbours inside the board: four around (1, 3), two around the corner (0, 0). A
         // neighbour shared by two of them is hit for each, as (2, 3) is for the bomb's own cell
         // and for (1, 3). Everything lands in one frame.
         b.now([&] { FiveLogic::exec(f, ColorType::Color1, HitSource::Swap); });
     },
     {{2009, 2, 2, 608}, {1006, 1, 2, 608}, {1006, 3, 2, 608}, {1006, 2, 3, 608}, {1006, 2, 1, 608}, {1005, 1, 3, 608},
      {1006, 0, 3, 608}, {1006, 2, 3, 608}, {1006, 1, 2, 608}, {1006, 1, 4, 608}, {1005, 3, 1, 608}, {1006, 2, 1, 608},
      {1006, 4, 1, 608}, {1006, 3, 0, 608}, {1006, 3, 2, 608}, {1005, 0, 0, 608}, {1006, 1, 0, 608}, {1006, 0, 1, 608},
      {1005, 0, 4, 608}, {1006, 1, 4, 608}, {1006, 0, 3, 608}, {1005, 4, 0, 608}, {1006, 3, 0, 608}, {1006, 4, 1, 608},
      {1005, 4, 4, 608}, {1006, 3, 4, 608}, {1006, 4, 3, 608}}},
    {"colour bomb tapped",
     [](EffectBoard& b) {
         FiveItem* f = Five(b, 2, 2);
         // No colour is given, so the logic picks one. All four colours have six pieces left here,
         // and the table expects that tie to go to colour 1, which gives the same list as the swap
         // above.
         b.now([&] { FiveLogic::exec(f, ColorType::None, HitSource::DoubleClick); });
     },
     {{2009, 2, 2, 608}, {1006, 1, 2, 608}, {1006, 3, 2, 608}, {1006, 2, 3, 608}, {1006, 2, 1, 608}, {1005, 1, 3, 608},
      {1006, 0, 3, 608}, {1006, 2, 3, 608}, {1006, 1, 2, 608}, {1006, 1, 4, 608}, {1005, 3, 1, 608}, {1006, 2, 1, 608},
      {1006, 4, 1, 608}, {1006, 3, 0, 608}, {1006, 3, 2, 608}, {1005, 0, 0, 608}, {1006, 1, 0, 608}, {1006, 0, 1, 608},
      {1005, 0, 4, 608}, {1006, 1, 4, 608}, {1006, 0, 3, 608}, {1005, 4, 0, 608}, {1006, 3, 0, 608}, {1006, 4, 1, 608},
      {1005, 4, 4, 608}, {1006, 3, 4, 608}, {1006, 4, 3, 608}}},
    {"colour bomb hit by another effect",
     [](EffectBoard& b) {
         FiveItem* f = Five(b, 2, 2);
         // The same six targets as for a tap but in another order, from (4, 4) to (3, 1), and 256
         // ms later: 864 instead of 608.
         b.now([&] { FiveLogic::execByHit(f, 0.032f); });
     },
     {{2009, 2, 2, 864}, {1006, 1, 2, 864}, {1006, 3, 2, 864}, {1006, 2, 3, 864}, {1006, 2, 1, 864}, {1005, 4, 4, 864},
      {1006, 3, 4, 864}, {1006, 4, 3, 864}, {1005, 1, 3, 864}, {1006, 0, 3, 864}, {1006, 2, 3, 864}, {1006, 1, 2, 864},
      {1006, 1, 4, 864}, {1005, 0, 0, 864}, {1006, 1, 0, 864}, {1006, 0, 1, 864}, {1005, 4, 0, 864}, {1006, 3, 0, 864},
      {1006, 4, 1, 864}, {1005, 0, 4, 864}, {1006, 1, 4, 864}, {1006, 0, 3, 864}, {1005, 3, 1, 864}, {1006, 2, 1, 864},
      {1006, 4, 1, 864}, {1006, 3, 0, 864}, {1006, 3, 2, 864}}},
    {"colour bomb and colour bomb",
     Pair(AnyFive, AnyFive, [](GameItem* a, GameItem* p) { FiveOtherLogic::exec(static_cast<FiveItem*>(a), p); }),
     {{2002, 2, 1, 80}, {2002, 2, 3, 80}, {2002, 1, 2, 80}, {2002, 3, 2, 80}, {2002, 2, 0, 112}, {2002, 2, 4, 112}}},
    {"colour bomb and rocket",
     Pair(AnyFive, RowRocket, [](GameItem* a, GameItem* p) { FiveOtherLogic::exec(static_cast<FiveItem*>(a), p); }),
     {{2002, 2, 3, 192},
      {2002, 1, 3, 208},
      {2002, 3, 1, 224},
      {2002, 0, 0, 240},
      {2002, 0, 4, 256},
      {2002, 4, 0, 272},
      {2002, 4, 4, 288}}},
    {"colour bomb and bomb",
     Pair(AnyFive, Bomb, [](GameItem* a, GameItem* p) { FiveOtherLogic::exec(static_cast<FiveItem*>(a), p); }),
     {{2002, 2, 3, 192},
      {2002, 1, 3, 208},
      {2002, 3, 1, 224},
      {2002, 0, 0, 240},
      {2002, 0, 4, 256},
      {2002, 4, 0, 272},
      {2002, 4, 4, 288}}},
    {"colour bomb and four",
     Pair(AnyFive, Four, [](GameItem* a, GameItem* p) { FiveOtherLogic::exec(static_cast<FiveItem*>(a), p); }),
     {{2002, 2, 3, 192},
      {2002, 1, 3, 208},
      {2002, 3, 1, 224},
      {2002, 0, 0, 240},
      {2002, 0, 4, 256},
      {2002, 4, 0, 272},
      {2002, 4, 4, 288}}},
    {"super pinwheel tapped",
     [](EffectBoard& b) {
         FiveItem* f = Pinwheel(b, 2, 2);
         // Takes two colours, first the six 4s and then the six 3s. The neighbours of (2, 2) are
         // hit along with them at 704 ms, but the 2009 on its own cell comes last, at 1008,
         // whereas a plain colour bomb has it first.
         b.now([&] { FiveLogic::exec(f, ColorType::None, HitSource::DoubleClick); });
     },
     {{1006, 1, 2, 704}, {1006, 3, 2, 704}, {1006, 2, 3, 704}, {1006, 2, 1, 704}, {1005, 1, 2, 704}, {1006, 0, 2, 704},
      {1006, 2, 2, 704}, {1006, 1, 1, 704}, {1006, 1, 3, 704}, {1005, 2, 1, 704}, {1006, 1, 1, 704}, {1006, 3, 1, 704},
      {1006, 2, 0, 704}, {1006, 2, 2, 704}, {1005, 0, 3, 704}, {1006, 1, 3, 704}, {1006, 0, 2, 704}, {1006, 0, 4, 704},
      {1005, 3, 0, 704}, {1006, 2, 0, 704}, {1006, 4, 0, 704}, {1006, 3, 1, 704}, {1005, 3, 4, 704}, {1006, 2, 4, 704},
      {1006, 4, 4, 704}, {1006, 3, 3, 704}, {1005, 4, 3, 704}, {1006, 3, 3, 704}, {1006, 4, 2, 704}, {1006, 4, 4, 704},
      {1005, 1, 1, 704}, {1006, 0, 1, 704}, {1006, 2, 1, 704}, {1006, 1, 0, 704}, {1006, 1, 2, 704}, {1005, 3, 3, 704},
      {1006, 2, 3, 704}, {1006, 4, 3, 704}, {1006, 3, 2, 704}, {1006, 3, 4, 704}, {1005, 0, 2, 704}, {1006, 1, 2, 704},
      {1006, 0, 1, 704}, {1006, 0, 3, 704}, {1005, 2, 0, 704}, {1006, 1, 0, 704}, {1006, 3, 0, 704}, {1006, 2, 1, 704},
      {1005, 2, 4, 704}, {1006, 1, 4, 704}, {1006, 3, 4, 704}, {1006, 2, 3, 704}, {1005, 4, 2, 704}, {1006, 3, 2, 704},
      {1006, 4, 1, 704}, {1006, 4, 3, 704}, {2009, 2, 2, 1008}}},
    {"super pinwheel hit by another effect",
     [](EffectBoard& b) {
         FiveItem* f = Pinwheel(b, 2, 2);
         // Here the 2009 shares the frame of the targets, 1152 ms, and stands in front of them.
         // The targets are the same twelve cells as for a tap, in another order.
         b.now([&] { FiveLogic::execByHit(f, 0.032f); });
     },
     {{2009, 2, 2, 1152}, {1006, 1, 2, 1152}, {1006, 3, 2, 1152}, {1006, 2, 3, 1152}, {1006, 2, 1, 1152},
      {1005, 3, 0, 1152}, {1006, 2, 0, 1152}, {1006, 4, 0, 1152}, {1006, 3, 1, 1152}, {1005, 2, 1, 1152},
      {1006, 1, 1, 1152}, {1006, 3, 1, 1152}, {1006, 2, 0, 1152}, {1006, 2, 2, 1152}, {1005, 1, 2, 1152},
      {1006, 0, 2, 1152}, {1006, 2, 2, 1152}, {1006, 1, 1, 1152}, {1006, 1, 3, 1152}, {1005, 4, 3, 1152},
      {1006, 3, 3, 1152}, {1006, 4, 2, 1152}, {1006, 4, 4, 1152}, {1005, 0, 3, 1152}, {1006, 1, 3, 1152},
      {1006, 0, 2, 1152}, {1006, 0, 4, 1152}, {1005, 3, 4, 1152}, {1006, 2, 4, 1152}, {1006, 4, 4, 1152},
      {1006, 3, 3, 1152}, {1005, 2, 0, 1152}, {1006, 1, 0, 1152}, {1006, 3, 0, 1152}, {1006, 2, 1, 1152},
      {1005, 0, 2, 1152}, {1006, 1, 2, 1152}, {1006, 0, 1, 1152}, {1006, 0, 3, 1152}, {1005, 3, 3, 1152},
      {1006, 2, 3, 1152}, {1006, 4, 3, 1152}, {1006, 3, 2, 1152}, {1006, 3, 4, 1152}, {1005, 2, 4, 1152},
      {1006, 1, 4, 1152}, {1006, 3, 4, 1152}, {1006, 2, 3, 1152}, {1005, 4, 2, 1152}, {1006, 3, 2, 1152},
      {1006, 4, 1, 1152}, {1006, 4, 3, 1152}, {1005, 1, 1, 1152}, {1006, 0, 1, 1152}, {1006, 2, 1, 1152},
      {1006, 1, 0, 1152}, {1006, 1, 2, 1152}}},
    {"super pinwheel and rocket",
     Pair(AnyPinwheel, RowRocket, [](GameItem* a, GameItem* p) { FiveOtherLogic::exec(static_cast<FiveItem*>(a), p); }),
     {{2002, 1, 2, 288},
      {2009, 2, 2, 288},
      {2002, 2, 1, 304},
      {2002, 2, 3, 320},
      {2002, 0, 3, 336},
      {2002, 3, 0, 352},
      {2002, 3, 4, 368},
      {2002, 4, 3, 384},
      {2002, 1, 1, 400},
      {2002, 3, 3, 416},
      {2002, 0, 2, 432},
      {2002, 2, 0, 448},
      {2002, 2, 4, 464},
      {2002, 4, 2, 480}}},
    {"super pinwheel and bomb",
     Pair(AnyPinwheel, Bomb, [](GameItem* a, GameItem* p) { FiveOtherLogic::exec(static_cast<FiveItem*>(a), p); }),
     {{2002, 1, 2, 288},
      {2002, 2, 1, 288},
      {2002, 2, 3, 288},
      {2002, 0, 3, 288},
      {2002, 3, 0, 288},
      {2002, 3, 4, 288},
      {2002, 4, 3, 288},
      {2002, 1, 1, 288},
      {2002, 3, 3, 288},
      {2002, 0, 2, 288},
      {2002, 2, 0, 288},
      {2002, 2, 4, 288},
      {2002, 4, 2, 288},
      {2009, 2, 2, 288}}},
    {"super pinwheel and four",
     Pair(AnyPinwheel, Four, [](GameItem* a, GameItem* p) { FiveOtherLogic::exec(static_cast<FiveItem*>(a), p); }),
     {{2002, 1, 2, 288},
      {2009, 2, 2, 288},
      {2002, 2, 1, 304},
      {2002, 2, 3, 320},
      {2002, 0, 3, 336},
      {2002, 3, 0, 352},
      {2002, 3, 4, 368},
      {2002, 4, 3, 384},
      {2002, 1, 1, 400},
      {2002, 3, 3, 416},
      {2002, 0, 2, 432},
      {2002, 2, 0, 448},
      {2002, 2, 4, 464},
      {2002, 4, 2, 480}}},
};

INSTANTIATE_TEST_SUITE_P(Specials, SpecialTimelineTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             std::string n = info.param.name;
                             // googletest allows letters, digits and underscores in these names
                             // and needs them to be unique; "four, planes" becomes four__planes.
                             // The cast is needed because isalnum has no defined result for a
                             // negative char.
                             for (char& ch : n)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return n;
                         });

// A target whose piece is gone before the colour bomb marks it drops out of the
// run: its locks are let go then and not a second time at the set-off.
// Under the plane rules a bomb partner sets every target off in one step and reports a
// target still held that lost its bomb; one that dropped out at marking is no fault.
TEST(FiveOtherLogicTest, TargetEmptiedBeforeMarkingReleasesItsLocksOnce) {
    struct Partner {
        GameItem* (*make)(EffectBoard&, int32_t, int32_t);
        bool planes;
    };
    std::vector<std::string> errors;
    // The sink refers to the local vector, so it is taken out again at the end of the test, before
    // the vector goes out of scope.
    Match3LogBridge::SetLogError([&errors](std::string_view m) { errors.emplace_back(m); });
    // Two kinds of colour bomb with three partners make six passes. Each pass builds its own
    // Tuning and board, so no lock or setting carries over to the next.
    for (FiveItem* (*make)(EffectBoard&, int32_t, int32_t) : {Five, Pinwheel})
    for (Partner partner : {Partner{RowRocket, false}, Partner{Bomb, false}, Partner{Bomb, true}}) {
        SCOPED_TRACE(std::string(make == Five ? "colour bomb" : "pinwheel") + (partner.make == Bomb ? " and bomb" : " and rocket") +
                     (partner.planes ? ", planes" : ""));
        Tuning tuning;
        EffectBoard b(kBoard, [](testing::HitTables& t) { t.row(ItemType::Color, {1005}); });
        SetViewParams(b);
        b.L().itemEffects = &SpecialEffects::Instance();
        GameLogic::isNewMatch = partner.planes;
        FiveItem* five = make(b, 2, 2);
        // Holds the partner in general: in two of the three pairings it is a bomb.
        GameItem* rocket = partner.make(b, 2, 3);
        // The start and the removal share one step, because the targets are selected by the time
        // exec returns but not yet marked. Removing the piece in a later step could miss that gap.
        b.now([&] {
            FiveOtherLogic::exec(five, rocket);
            GameCell* target = nullptr;
            // Takes the first selected cell in row order. The partner's own cell can be a target
            // as well and is passed over, since removing the partner would test something else.
            for (int32_t r = 0; r < b.L().rows && target == nullptr; ++r)
                for (int32_t c = 0; c < b.L().cols && target == nullptr; ++c)
                    if (b.cell(r, c)->isFiveItemSelected && b.cell(r, c)->item() != rocket) target = b.cell(r, c);
            // A failed ASSERT leaves the lambda but not the test, so the board still runs and the
            // log sink is still reset.
            ASSERT_NE(target, nullptr);
            GameItem* piece = target->item();
            // Keeps the piece alive after the cell lets go of it; the calls below still use the
            // plain pointer.
            std::shared_ptr<Item> keep = piece->self();
            target->removeItem(piece, false);
            piece->SetCurItemStatus(GameItemStatus::Destroy, true);
            piece->destroy();
        });
        b.run();
        // A second release at the set-off would take a hold on the emptied cell past zero, and a
        // release that never came would leave it above.
        ExpectBalanced(b);
        EXPECT_EQ(errors, std::vector<std::string>{});
        // Emptied for each pass, so an error is reported under its own trace and does not fail the
        // passes after it.
        errors.clear();
    }
    Match3LogBridge::SetLogError(nullptr);
}

}  // namespace special_effects_test
}  // namespace
}  // namespace Core
