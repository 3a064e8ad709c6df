#pragma once
// Test helpers for the special effects (header only): a running level over an
// ASCII board with hit tables that deliver (but do not damage) the hits the
// effects use, a recorder of every hit with its logic time, and stepping
// until the effect's timed steps have all run.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "match3/items/map_items.h"
#include "match3/testing/hit_recorder.h"
#include "match3/testing/item_fixture.h"

namespace Core::testing {

struct EffectBoard {
    // hitRows adds item hit rows before the board is built (items read them when made).
    explicit EffectBoard(const std::vector<std::string>& rows,
                         const std::function<void(HitTables&)>& hitRows = nullptr,
                         const std::function<void(LevelData&)>& configure = nullptr)
        : prepared(Prepare(tables, hitRows)), level(rows, configure), recorder(&clock) {
        level.L().fsm.setCurrentState(level.L().fallMatchRunner);
    }
    static bool Prepare(HitTables& tables, const std::function<void(HitTables&)>& hitRows) {
        for (int32_t id : {1005, 1006, 2001, 2002, 2003, 2004, 2005, 2006, 2008, 2009, 3004, 3006}) tables.hit(id);
        if (hitRows) hitRows(tables);
        tables.apply();
        return true;
    }
    GameLogic& L() { return level.L(); }
    GameCell* cell(int32_t r, int32_t c) { return level.cell(r, c); }

    // Runs fn at the current time inside an open frame.
    void now(const std::function<void()>& fn) { level.inFrame(fn); }
    // One logic frame: 16 ms later, the timers advance.
    void frame() {
        clock += 16;
        level.time = clock;
        level.inFrame([&] {
            L().logicRunner.updateAction();
            L().fallMatchRunner->updateAction();
        });
    }
    // Frames until the fall-and-match state has no timed step left (at most `limit`).
    int run(int limit = 2000) {
        int n = 0;
        while (L().fallMatchRunner->hasPendingAction() && n < limit) {
            frame();
            ++n;
        }
        EXPECT_LT(n, limit) << "effect never settled";
        return n;
    }
    void wet(int32_t r, int32_t c) {
        if (auto* water = dynamic_cast<WaterMapItem*>(cell(r, c)->getItemByType(ItemType::WaterMap)))
            water->hasCreateView = true;
    }
    // Fall holds of every cell, row by row.
    std::vector<int32_t> fallHolds() {
        std::vector<int32_t> out;
        for (int32_t r = 0; r < L().rows; ++r)
            for (int32_t c = 0; c < L().cols; ++c)
                if (GameCell* g = cell(r, c)) out.push_back(g->forbidFall);
        return out;
    }

    int32_t clock = 0;
    HitTables tables;
    bool prepared = false;
    ViewParams params;
    ItemLevel level;
    HitRecorder recorder;
};

}  // namespace Core::testing
