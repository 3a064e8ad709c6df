#pragma once
// Test helpers for the item groups (header only): a running level whose
// groups the real group manager builds from the records the test adds, a
// stand-in for the between-moves queue, and member items that record what
// their groups tell them.

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "match3/core/data_buff_streams_manager.h"
#include "match3/effects/item_group_manager.h"
#include "match3/items/group_member_items.h"
#include "match3/items/pooled_item.h"
#include "match3/testing/item_fixture.h"

namespace Core::testing {

// Adds a record of the type; its id counts the type's records from 1.
template <class Record = itemData>
Record& AddRecord(LevelData& d, ItemType type, std::vector<RowCol> path) {
    auto r = std::make_unique<Record>();
    auto& list = d.itemDataDic[ToInt(type)];
    r->id = static_cast<int32_t>(list.size()) + 1;
    r->row = path.empty() ? 0 : path[0].row;
    r->col = path.empty() ? 0 : path[0].col;
    r->path = std::move(path);
    Record& out = *r;
    list.push_back(std::move(r));
    return out;
}

// A rainbow tube head or pipe that records what its group told it.
template <ItemType Type>
struct FakeTubePart : FixedItem<FakeTubePart<Type>, Type>, IRainbowTubePart, IRainbowTubeHead {
    bool isEnd = false, isOver = false, isLastOne = false;
    std::vector<bool> headHits;
    int32_t direction = 0;
    void SetIsEnd(bool v) override { isEnd = v; }
    void SetIsOver() override {
        isOver = true;
        this->setLevel(0);
    }
    void setIsLastOne(bool v) override { isLastOne = v; }
    void RainbowTubeItemOnHit(bool isLast) override { headHits.push_back(isLast); }
    void reuse() override {
        isEnd = isOver = isLastOne = false;
        headHits.clear();
        FixedItem<FakeTubePart<Type>, Type>::reuse();
    }
};
using FakeTubeHead = FakeTubePart<ItemType::RainbowTube>;
using FakePipe = FakeTubePart<ItemType::RainbowTubePipe>;

struct FakeBlanket : FixedItem<FakeBlanket, ItemType::HardBlanket> {
    int32_t direction = 0;
};

// The member makers of the fakes for one test.
struct FakeMembers {
    FakeMembers() {
        GroupMemberMakers::rainbowTube = [](ItemType type, RowCol at, int32_t dir, int32_t level,
                                            ColorType color) -> std::shared_ptr<Item> {
            auto make = [&](auto part) {
                part->setColor(color);
                part->direction = dir;
                return std::static_pointer_cast<Item>(part);
            };
            if (type == ItemType::RainbowTube) return make(FakeTubeHead::getItem(at.row, at.col, level));
            return make(FakePipe::getItem(at.row, at.col, level));
        };
        GroupMemberMakers::hardBlanket = [](RowCol at, int32_t dir, int32_t level) -> std::shared_ptr<Item> {
            auto b = FakeBlanket::getItem(at.row, at.col, level);
            b->direction = dir;
            return b;
        };
    }
    ~FakeMembers() {
        GroupMemberMakers::rainbowTube = nullptr;
        GroupMemberMakers::hardBlanket = nullptr;
    }
};

// A level whose groups come from the real manager.
struct GroupLevel : ItemLevel {
    GroupLevel(const std::vector<std::string>& rows, const std::function<void(LevelData&)>& configure)
        : ItemLevel(rows, configure) {
        L().itemGroups = &ItemGroupManager::GetInstance();
    }
    ~GroupLevel() {
        inFrame([] { ItemGroupManager::GetInstance().OnDestroy(); });
    }
    template <class Group>
    Group* group(EItemGroup kind, int32_t index) {
        return dynamic_cast<Group*>(ItemGroupManager::GetInstance().GetCurDicItemGroup(kind, index));
    }
    // One between-moves phase the way the queue runs it: indices in order,
    // each actor started when it is idle and may act; the every-time actors
    // are refreshed at its end.
    void stablePhase() {
        std::vector<IStableItem*> items = DataBuffStreamsManager::Instance().stableItems();
        std::stable_sort(items.begin(), items.end(),
                         [](IStableItem* a, IStableItem* b) { return a->GetIndex() < b->GetIndex(); });
        inFrame([&] {
            for (IStableItem* s : items)
                if (s->CurExecuteState() == StableExeState::ESESNull && s->CanExeStableEffect()) s->StableEffect();
        });
        for (IStableItem* s : items)
            if (!s->isOneTime()) s->RefreshStatus();
    }
    // The swap of the next move: the once-per-move actors are refreshed.
    void nextSwap() {
        for (IStableItem* s : DataBuffStreamsManager::Instance().stableItems())
            if (s->isOneTime()) s->RefreshStatus();
    }
    void useStep() {
        inFrame([&] { L().gameEvents.onUseStep.invoke(); });
    }
};

}  // namespace Core::testing
