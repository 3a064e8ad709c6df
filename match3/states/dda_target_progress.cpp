/*
 * Measures how far a goal has come, as a fraction, for the difficulty code. A factory picks a
 * tracker by goal id, and its InitAllProgress compares the goal's needNum with what the board
 * holds. If the two agree, isTriggerSpecial is set and GetProgress uses a finer ratio; otherwise
 * it falls back on hasNum / needNum. The windmill tracker sums what CollectNum reports, while the
 * other finer trackers keep no counts and read the level's live groups at each query.
 * InitAllProgress therefore has to run before GetProgress for a finer ratio to show.
 */
#include "match3/states/dda_target_progress.h"

#include <algorithm>
#include <vector>

#include "match3/board/game_cell.h"
#include "match3/board/game_logic.h"
#include "match3/effects/groups/cat_item_group.h"
#include "match3/effects/groups/cover_item_groups.h"
#include "match3/effects/groups/curtain_item_group.h"
#include "match3/effects/groups/hard_blanket_item_group.h"
#include "match3/effects/groups/linked_item_groups.h"
#include "match3/items/color_keyed_items.h"
#include "match3/items/group_member_interfaces.h"
#include "match3/items/item_group.h"

namespace Core {

float DefaultTargetProgress(const Target& target) {
    if (target.needNum == 0) return 1.0f;
    // The casts come before the division, since whole-number division would give 0 until the goal
    // is full: 3 of 4 is 0.75.
    return static_cast<float>(target.hasNum) / static_cast<float>(target.needNum);
}

namespace {

// Looked up afresh at each call, so no tracker holds on to the groups of a level that has ended.
// Null means no level is set.
IItemGroups* Groups() {
    GameLogic* level = GameLogic::Instance;
    return level != nullptr ? level->itemGroups : nullptr;
}

// A missing group and a group of another class both come back as null from the cast, so callers
// need a single test.
template <class G>
G* CurrentGroup(EItemGroup kind) {
    IItemGroups* groups = Groups();
    return groups != nullptr ? dynamic_cast<G*>(groups->GetCurDicItemGroup(kind, 0)) : nullptr;
}

const std::vector<ItemGroup*>* GroupList(EItemGroup kind) {
    IItemGroups* groups = Groups();
    return groups != nullptr ? groups->GetItemGroupByGroupType(kind) : nullptr;
}

// Sums (done, total) over the groups of a kind; the default when the list is
// gone or the total is 0.
template <class G, class F>
float OverGroups(EItemGroup kind, const Target& target, F&& part) {
    const std::vector<ItemGroup*>* list = GroupList(kind);
    if (list == nullptr) return DefaultTargetProgress(target);
    // The parts are summed before dividing, so larger groups weigh more: 3 of 4 and 0 of 8 give 3
    // / 12 = 0.25, not the mean of the two ratios, 0.375.
    int64_t done = 0, total = 0;
    for (ItemGroup* g : *list)
        if (auto* group = dynamic_cast<G*>(g)) part(*group, done, total);
    // Also reached when the list is empty or holds no group of class G, and it keeps the division
    // below from being by zero.
    if (total == 0) return DefaultTargetProgress(target);
    return static_cast<float>(done) / static_cast<float>(total);
}

class TargetProgress final : public IDDATargetProgress {
public:
    void InitAllProgress(const Target&) override {}
    void CollectNum(int32_t) override {}
    float GetProgress(const Target& target) override { return DefaultTargetProgress(target); }
};

class SpecialProgress : public IDDATargetProgress {
public:
    void CollectNum(int32_t) override {}
    // Final, so that a subclass can supply Finer but can't bypass the isTriggerSpecial choice.
    float GetProgress(const Target& target) final {
        return isTriggerSpecial ? Finer(target) : DefaultTargetProgress(target);
    }
    // False until InitAllProgress sets it, so an uninitialised tracker reports the plain ratio.
    bool isTriggerSpecial = false;

protected:
    virtual float Finer(const Target& target) = 0;
};

// Counts unlit and lit lamps together, so the total stays the same when a lamp moves from one list
// to the other. Null counts as no lamps, which lets callers pass a failed lookup straight in.
int32_t Lamps(const StreetLampGroup* g) {
    return g == nullptr ? 0
                        : static_cast<int32_t>(g->GetNoActiveStreetLampItemList().size() +
                                               g->GetActiveStreetLampItemList().size());
}

class StreetLampTargetProgress final : public SpecialProgress {
public:
    void InitAllProgress(const Target& target) override {
        auto* g = CurrentGroup<StreetLampGroup>(EItemGroup::EIStreetLamp);
        // The null test matters when needNum is 0: a missing group also counts 0 lamps and would
        // otherwise match.
        isTriggerSpecial = g != nullptr && Lamps(g) == target.needNum;
    }

private:
    float Finer(const Target& target) override {
        auto* g = CurrentGroup<StreetLampGroup>(EItemGroup::EIStreetLamp);
        // The group is looked up again here, since it may have gone since InitAllProgress ran.
        if (g == nullptr || Lamps(g) == 0) return DefaultTargetProgress(target);
        return static_cast<float>(g->GetActiveStreetLampItemList().size()) / static_cast<float>(Lamps(g));
    }
};

class StreetLampNewTargetProgress final : public SpecialProgress {
public:
    void InitAllProgress(const Target& target) override {
        isTriggerSpecial = Lamps(CurrentGroup<StreetLampGroup>(EItemGroup::EIStreetLampNew)) == target.needNum;
    }

private:
    // Adds up both lamp kinds before dividing: 2 lit of 4 in one and 1 of 2 in the other give 3 /
    // 6 = 0.5.
    float Finer(const Target& target) override {
        int64_t lit = 0, all = 0;
        for (EItemGroup kind : {EItemGroup::EIStreetLampNew, EItemGroup::EIStreetLamp})
            if (auto* g = CurrentGroup<StreetLampGroup>(kind)) {
                lit += static_cast<int64_t>(g->GetActiveStreetLampItemList().size());
                all += Lamps(g);
            }
        if (all == 0) return DefaultTargetProgress(target);
        return static_cast<float>(lit) / static_cast<float>(all);
    }
};

class WindMillTargetProgress final : public SpecialProgress {
public:
    void InitAllProgress(const Target& target) override {
        GameLogic* level = GameLogic::Instance;
        int32_t roots = 0;
        if (level != nullptr)
            for (int32_t row = 0; row < level->rows; ++row)
                for (int32_t col = 0; col < level->cols; ++col) {
                    GameCell* cell = level->getCell(row, col);
                    auto* mill = cell != nullptr ? dynamic_cast<WindMillItem*>(cell->getItemByType(ItemType::WindMill))
                                                 : nullptr;
                    // More than one cell can return the same windmill. Counting it just at its own
                    // row and col adds it once to roots and its blades once to totalNum.
                    if (mill == nullptr || mill->row() != row || mill->col() != col) continue;
                    ++roots;
                    // Adds to the current value, so InitAllProgress is to be called once per
                    // tracker.
                    totalNum += static_cast<int32_t>(mill->windMillColors.size());
                }
        isTriggerSpecial = roots == target.needNum;
    }
    // Counts whether or not the finer measure is on; Finer alone reads the sum.
    void CollectNum(int32_t count) override { hasNum += count; }
    int32_t totalNum = 0;
    int32_t hasNum = 0;

private:
    // A cat lights every blade, lit or not, and each is reported, so the
    // count can pass the blades: a windmill is done at 1.
    float Finer(const Target&) override {
        // With 8 blades, 6 reports give 0.75 and 9 are cut to 1. No blades at all counts as done
        // and avoids a division by zero.
        return totalNum == 0 ? 1.0f : std::min(1.0f, static_cast<float>(hasNum) / static_cast<float>(totalNum));
    }
};

class ReelTargetProgress final : public SpecialProgress {
public:
    void InitAllProgress(const Target& target) override {
        const auto* list = GroupList(EItemGroup::EIGReel);
        isTriggerSpecial = list != nullptr && static_cast<int32_t>(list->size()) == target.needNum;
    }

private:
    float Finer(const Target& target) override {
        return OverGroups<ReelItemGroup>(EItemGroup::EIGReel, target, [](ReelItemGroup& g, int64_t& d, int64_t& t) {
            // A reel's level falls from originLength to 0 as it is used up: length 5 at level 2
            // adds 3 done of 5.
            d += g.originLength - g.level();
            t += g.originLength;
        });
    }
};

class HardBlanketTargetProgress final : public SpecialProgress {
public:
    void InitAllProgress(const Target& target) override {
        const auto* list = GroupList(EItemGroup::EIGHardBlanket);
        isTriggerSpecial = list != nullptr && static_cast<int32_t>(list->size()) == target.needNum;
    }

private:
    float Finer(const Target& target) override {
        return OverGroups<HardBlanketItemGroup>(EItemGroup::EIGHardBlanket, target,
                                                [](HardBlanketItemGroup& g, int64_t& d, int64_t& t) {
                                                    // A group whose blanket is gone counts as level 0,
                                                    // so its whole originLength is done.
                                                    const int32_t level = g.blanket() != nullptr ? g.blanket()->level() : 0;
                                                    d += g.originLength - level;
                                                    t += g.originLength;
                                                });
    }
};

class CurtainTargetProgress final : public SpecialProgress {
public:
    void InitAllProgress(const Target& target) override {
        auto* g = CurrentGroup<CurtainItemGroup>(EItemGroup::EIGCurtain);
        // One group holds the curtains, so its inner list is compared with the goal, not the
        // number of groups.
        isTriggerSpecial = g != nullptr && static_cast<int32_t>(g->getCurtainList().size()) == target.needNum;
    }

private:
    float Finer(const Target& target) override {
        auto* g = CurrentGroup<CurtainItemGroup>(EItemGroup::EIGCurtain);
        if (g == nullptr) return DefaultTargetProgress(target);
        int64_t has = 0, need = 0;
        for (const ICurtainItem* c : g->getCurtainList()) {
            has += c->collectedNum();
            need += c->needNum();
        }
        if (need == 0) return DefaultTargetProgress(target);
        return static_cast<float>(has) / static_cast<float>(need);
    }
};

class CatTargetProgress final : public SpecialProgress {
public:
    void InitAllProgress(const Target& target) override {
        const auto* list = GroupList(EItemGroup::EICat);
        isTriggerSpecial = list != nullptr && static_cast<int32_t>(list->size()) == target.needNum;
    }

private:
    float Finer(const Target& target) override {
        return OverGroups<CatItemGroup>(EItemGroup::EICat, target, [](CatItemGroup& g, int64_t& d, int64_t& t) {
            // A path of n cells has n - 1 steps: on 5 cells, a cat at index 2 has done 2 of 4.
            const int64_t walk = static_cast<int64_t>(g.Path().size()) - 1;
            // Once the cat has its ball the full walk counts, whatever its index says.
            d += g.hasGetBall ? walk : g.currentPathIndex;
            t += walk;
        });
    }
};

}  // namespace

// Never returns null, as unlisted ids get the plain tracker. The caller owns the result and must
// still call InitAllProgress on it.
std::unique_ptr<IDDATargetProgress> MakeDDATargetProgress(int32_t targetId) {
    switch (targetId) {
        case 18: return std::make_unique<StreetLampTargetProgress>();
        case 45: return std::make_unique<StreetLampNewTargetProgress>();
        case 33: return std::make_unique<WindMillTargetProgress>();
        case 32: return std::make_unique<ReelTargetProgress>();
        case 79: return std::make_unique<HardBlanketTargetProgress>();
        case 36: return std::make_unique<CurtainTargetProgress>();
        case 37: return std::make_unique<CatTargetProgress>();
        default: return std::make_unique<TargetProgress>();
    }
}

}  // namespace Core
