#pragma once
// Test helper (header only): records every cell and border hit the hit
// manager delivers, with the logic time of the test level, and passes each
// on to the level's board.

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "match3/board/hit_manager.h"
#include "match3/core/hit_board.h"

namespace Core::testing {

struct RecordedHit {
    int32_t id = 0;
    int32_t row = 0, col = 0;
    int32_t timeMs = 0;
    int32_t guid = 0;
    HitSource source = HitSource::None;
    HitSource lastSource = HitSource::None;
    int32_t borderDir = 0;  // 0 for a cell hit
    bool operator==(const RecordedHit&) const = default;
};

class HitRecorder : public HitSystem::IHitBoard {
public:
    explicit HitRecorder(const int32_t* clockMs) : clock_(clockMs), inner_(HitManager::Board()) {
        HitManager::SetBoard(this);
    }
    ~HitRecorder() override { HitManager::SetBoard(inner_); }
    HitRecorder(const HitRecorder&) = delete;
    HitRecorder& operator=(const HitRecorder&) = delete;

    bool hasHitCell(const RowCol& pos) const override { return inner_ != nullptr && inner_->hasHitCell(pos); }
    void hitCell(const RowCol& pos, int32_t hitGuid, const HitInfo& info, const HitProperty& prop) override {
        hits.push_back({info.id, pos.row, pos.col, *clock_, hitGuid, prop.hitSource, prop.lastHitSource, 0});
        if (inner_ != nullptr) inner_->hitCell(pos, hitGuid, info, prop);
    }
    void hitCellBorders(const RowCol& pos, int32_t hitGuid, const HitInfo& info, const HitProperty& prop,
                        int32_t dir) override {
        hits.push_back({info.id, pos.row, pos.col, *clock_, hitGuid, prop.hitSource, prop.lastHitSource, dir});
        if (inner_ != nullptr) inner_->hitCellBorders(pos, hitGuid, info, prop, dir);
    }
    void hitAllBorders(int32_t hitGuid, const HitInfo& info, const HitProperty& prop) override {
        hits.push_back({info.id, -1, -1, *clock_, hitGuid, prop.hitSource, prop.lastHitSource, -1});
        if (inner_ != nullptr) inner_->hitAllBorders(hitGuid, info, prop);
    }

    // (row, col, time) of the cell hits of one hit id, in delivery order.
    std::vector<std::tuple<int32_t, int32_t, int32_t>> cells(int32_t id) const {
        std::vector<std::tuple<int32_t, int32_t, int32_t>> out;
        for (const RecordedHit& h : hits)
            if (h.id == id && h.borderDir == 0) out.emplace_back(h.row, h.col, h.timeMs);
        return out;
    }
    std::vector<RecordedHit> hits;

private:
    const int32_t* clock_;
    HitSystem::IHitBoard* inner_;
};

}  // namespace Core::testing
