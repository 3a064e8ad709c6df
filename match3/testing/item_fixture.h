#pragma once
// Test helpers for item kinds (header only): hit tables written by the test,
// a small running level whose timed actions are stepped frame by frame, the
// base-data snapshots the view received, view parameters by item type, and
// stand-ins for the goals, item groups and effects installed from above.

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "match3/board/game_cell.h"
#include "match3/board/game_logic.h"
#include "match3/board/hit_manager.h"
#include "match3/board/level_mode.h"
#include "match3/bus/message_structs.h"
#include "match3/bus/message_share_data.h"
#include "match3/config/view_data_config.h"
#include "match3/items/game_item.h"
#include "match3/items/item_effects.h"
#include "match3/items/item_group.h"
#include "match3/config/level_data_view_config_generated.h"
#include "match3/states/game_states.h"
#include "match3/testing/base_data_clips.h"
#include "match3/testing/board_fixture.h"

namespace Core::testing {

// Hit tables of one test; emptied before and after it.
struct HitTables {
    HitTables() { HitManager::ClearTables(); }
    ~HitTables() { HitManager::ClearTables(); }
    HitTables(const HitTables&) = delete;
    HitTables& operator=(const HitTables&) = delete;

    // A hit kind: its damage, its rating, the protections it passes.
    void hit(int32_t id, int32_t damage = 1, int32_t downRating = 0, std::vector<int32_t> ignoreProtection = {},
             DamageType type = DamageType::Normal) {
        HitInfo h;
        h.id = id;
        h.damageMete = damage;
        h.downRating = downRating;
        h.ignoreProtection = std::move(ignoreProtection);
        h.damageType = type;
        HitManager::SetHitInfo(h);
    }
    // The row of a kind at a stage, taking the listed hits.
    ItemHitData& row(ItemType type, std::vector<int32_t> accepts, ItemStage stage = ItemStage::DefaultStage) {
        auto& r = rows_[{ToInt(type), static_cast<int32_t>(stage)}];
        r.damageInTypes = std::move(accepts);
        return r;
    }
    // Rows changed after row() take effect here.
    void apply() {
        for (const auto& [key, r] : rows_)
            HitManager::SetItemHitData(static_cast<ItemType>(key.first), static_cast<ItemStage>(key.second), r);
    }

private:
    std::map<std::pair<int32_t, int32_t>, ItemHitData> rows_;
};

// View parameters of item types for one test.
struct ViewParams {
    ViewParams() { ViewDataConfig::ResetForTests(); }
    ~ViewParams() { ViewDataConfig::ResetForTests(); }
    void set(ItemType type, const std::vector<std::pair<std::string, float>>& values) {
        using namespace LevelDataViewConfig;
        flatbuffers::FlatBufferBuilder b;
        std::vector<std::string> keys;
        std::vector<float> nums;
        for (const auto& [k, v] : values) {
            keys.push_back(k);
            nums.push_back(v);
        }
        b.Finish(CreateViewConfigTable(b, 0, 0, b.CreateVectorOfStrings(keys), b.CreateVector(nums)));
        // The type's level-zero clip table carries the values, as a loaded table would.
        auto config = std::make_shared<ViewConfig<ItemType>>(0, 0, "");
        config->viewType = type;
        config->isLoaded = true;
        config->viewConfigInfosLod[0] = std::make_shared<ViewConfigTableCache>(
            std::vector<uint8_t>(b.GetBufferPointer(), b.GetBufferPointer() + b.GetSize()));
        ViewDataConfig::ItemViewConfigDic.set(type, std::move(config));
    }
};

// Goals the test sets; the reports items make are recorded.
struct Goals : ILevelMode {
    std::vector<Target> targets;
    std::vector<const Item*> targetItems;
    int32_t stepsAdded = 0;
    std::vector<int32_t> changedTargets;
    int32_t ovenClosings = 0;
    int32_t cloudsNotTakenBack = 0;
    const std::vector<Target>& getCurrTargets() const override { return targets; }
    bool isSuccess() const override { return false; }
    bool isTargetItem(const Item* item) const override {
        for (const Item* t : targetItems)
            if (t == item) return true;
        return false;
    }
    int32_t usedSteps() const override { return 0; }
    int32_t movesLeft = 0;
    int32_t leftSteps() const override { return movesLeft; }
    bool toolHoldsSwap() const override { return false; }
    void pocketWatchAddStep(int32_t steps) override { stepsAdded += steps; }
    void targetChange(int32_t, const Target& target, Item*) override { changedTargets.push_back(target.id); }
    void setAllOvenClose() override { ++ovenClosings; }
    // What closing every colour-bottle maker does here; counted either way.
    std::function<void()> onMakersClose;
    int32_t makerClosings = 0;
    void setAllColorBottleMakerClose() override {
        ++makerClosings;
        if (onMakersClose) onMakersClose();
    }
    void cloudNeedSubAdd() override { ++cloudsNotTakenBack; }
};

// Groups the test builds, by kind.
struct Groups : IItemGroups {
    std::map<EItemGroup, std::vector<ItemGroup*>> byKind;
    std::vector<EItemGroup> ensured;
    ItemGroup* GetCurDicItemGroup(EItemGroup kind, int32_t index) override {
        auto it = byKind.find(kind);
        if (it == byKind.end() || index < 0 || index >= static_cast<int32_t>(it->second.size())) return nullptr;
        return it->second[static_cast<std::size_t>(index)];
    }
    const std::vector<ItemGroup*>* GetItemGroupByGroupType(EItemGroup kind) override {
        auto it = byKind.find(kind);
        return it == byKind.end() ? nullptr : &it->second;
    }
    bool isCropperCollectItem(GameItem*) override { return false; }
    ItemGroup* EnsureItemGroup(EItemGroup kind) override {
        ensured.push_back(kind);
        return GetCurDicItemGroup(kind, 0);
    }
};

// Records every effect a special or item starts, as "name" strings.
struct Effects : IItemEffects {
    std::vector<std::string> calls;
    std::vector<GameCell*> maxCells;
    void lineLogicExec(LineItem*, int32_t, int32_t, HitSource) override { calls.push_back("Line"); }
    void fourLogicExec(FourItem*, HitSource) override { calls.push_back("Four"); }
    void bombLogicExec(BombItem*, int32_t, int32_t, HitSource, int32_t) override { calls.push_back("Bomb"); }
    void fiveLogicExec(FiveItem*, ColorType, HitSource) override { calls.push_back("Five"); }
    void fiveLogicExecByHit(FiveItem*, float) override { calls.push_back("FiveByHit"); }
    void fiveOtherLogicExec(FiveItem*, GameItem*) override { calls.push_back("FiveOther"); }
    void bombBombLogicExec(GameItem*, GameItem*) override { calls.push_back("BombBomb"); }
    void bombLineLogicExec(GameItem*, GameItem*) override { calls.push_back("BombLine"); }
    void bombFourLogicExec(GameItem*, GameItem*) override { calls.push_back("BombFour"); }
    void lineLineLogicExec(GameItem*, GameItem*) override { calls.push_back("LineLine"); }
    void fourLineLogicExec(GameItem*, GameItem*) override { calls.push_back("FourLine"); }
    void fourFourLogicExec(GameItem*, GameItem*) override { calls.push_back("FourFour"); }
    void execBombRingRange(GameItem*, int32_t, int32_t, HitSource, HitProperty, int32_t range) override {
        calls.push_back("Ring" + std::to_string(range));
    }
    void fiveSwapCells(GameCell*, GameCell*) override { calls.push_back("FiveSwap"); }
    void superPinwheelSwapCells(GameCell*, GameCell*) override { calls.push_back("PinwheelSwap"); }
    bool superPinwheelIsCanDoubleClick() override { return false; }
    std::vector<GameCell*> fiveGetMaxCells() override { return maxCells; }
    void execHitWindMill(int32_t row, int32_t col, HitProperty, const EffectHitPositionConfig::OffsetRingMap&, float,
                         float, float) override {
        calls.push_back("WindMill" + std::to_string(row) + std::to_string(col));
    }
};

// A running level over an ASCII board (letters of board_fixture.h) whose timed
// actions are stepped one logic frame at a time.
struct ItemLevel {
    explicit ItemLevel(const std::vector<std::string>& rows,
                       const std::function<void(LevelData&)>& configure = nullptr)
        : record(MakeLevel(rows)) {
        if (configure) configure(*record);
        level = std::make_unique<RunningLevel>(record.get());
        L().levelMode = &goals;
        L().itemGroups = &groups;
        L().setFallRect(0, L().rows - 1, 0, L().cols - 1);
        // A move off the board: split placement neither keeps room for one
        // nor spares the cells of the shown one.
        L().swapTipSource = [] {
            return std::vector<SwapTip>{SwapTip(RowCol(-9, -9), {}, SwapTipDirection::Right, MatchType::Normal)};
        };
    }
    ~ItemLevel() {
        if (level && level->logic) {
            L().levelMode = nullptr;
            L().itemGroups = nullptr;
            L().itemEffects = nullptr;
        }
    }
    GameLogic& L() { return *level->logic; }
    GameCell* cell(int32_t r, int32_t c) { return level->cell(r, c); }
    GameItem* piece(int32_t r, int32_t c) { return cell(r, c)->item(); }

    // Runs fn inside an open message frame.
    void inFrame(const std::function<void()>& fn) {
        L().beginProducerFrame(0, time);
        fn();
        L().endProducerFrame();
    }
    // One logic frame of the logic runner's and the fall-and-match state's actions.
    void frame() {
        inFrame([&] {
            L().logicRunner.updateAction();
            L().fallMatchRunner->updateAction();
        });
        time += 16;
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // Puts the item in the cell in place of the cell's game item (which goes back to its pool).
    template <class T>
    T* place(std::shared_ptr<T> item, int32_t r, int32_t c) {
        GameCell* at = cell(r, c);
        inFrame([&] {
            if (GameItem* old = at->item()) {
                std::shared_ptr<Item> keep = old->self();
                at->removeItem(old, false);
                // Leaves the level's counts and goes back to its pool.
                old->SetCurItemStatus(GameItemStatus::Destroy, true);
                old->destroy();
            }
            item->setRow(r);
            item->setCol(c);
            at->addItem(item.get());
            item->initData();
            item->initView();
        });
        return item.get();
    }
    // Hits a cell with a hit id under a fresh guid.
    void hit(int32_t hitId, int32_t r, int32_t c, HitProperty prop = HitProperty(HitSource::Match, ColorType::None,
                                                                                  HitSource::None, -1)) {
        inFrame([&] { HitManager::execHitInfo(hitId, RowCol(r, c), prop, HitManager::GenHitGuid()); });
    }
    void enterState(BaseState* state) {
        inFrame([&] { L().fsm.setCurrentState(state); });
    }
    // From here on every base-data change of an item reaches the view as a
    // data-change record that names the watched values (base_data_clips.h);
    // after the view parameters of the test, which it keeps.
    void watchBaseData(std::vector<int> positions = {0, 1, 4}) {
        clips = std::make_unique<BaseDataClips>(std::move(positions));
    }
    // The base values of every data-change record the view received for the
    // hash code (drains the frames); needs watchBaseData.
    std::vector<std::array<int32_t, 8>> baseData(int32_t hashCode) {
        std::vector<std::array<int32_t, 8>> out;
        if (!clips) ADD_FAILURE() << "baseData needs watchBaseData";
        GameLogic& logic = L();
        DrainChannel(LogicToView(logic), [&](const FrameMessage&, const MessageLocation& loc, MessagePoolObjectHandle& h) {
            OnItemBaseDataExecClipStruct m;
            if (!h.Get(loc, m) || m.hashCode != hashCode) return;
            auto share = ReadShareData<OnItemBaseDataExecClipShareData>(logic, m.shareDataInstanceId);
            BaseDataClips::Values values{};
            if (share && BaseDataClips::Decode(*share, values)) out.push_back(values);
        });
        return out;
    }
    void drain() { DrainChannel(LogicToView(L()), [](const FrameMessage&, const MessageLocation&, MessagePoolObjectHandle&) {}); }

    int32_t time = 0;
    Goals goals;
    Groups groups;
    std::unique_ptr<LevelData> record;
    std::unique_ptr<RunningLevel> level;
    std::unique_ptr<BaseDataClips> clips;
};

// Base value positions.
constexpr int kState = 0, kLevel = 1, kColor = 2, kStage = 3, kSource = 4, kFirst = 5, kSecond = 6, kThird = 7;

}  // namespace Core::testing
