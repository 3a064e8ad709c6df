/*
 * Runs a real MergeMain and MergeManager with no assets or screen: the tables and layout are built
 * as bytes in memory, and each outside service is a recorder or a value the test sets. SetUp wires
 * the services and creates the board, Start fills the tables and initialises it, and gestures and
 * frames come after that. What the board does shows up in calls, sounds and log, and the piece on
 * a cell is read back through At and Kind.
 */
#pragma once
// Test support: a merge board over tables and a layout built here, a bridge
// that records its calls, headless views, a clock the test sets and random
// draws the test scripts (the lowest value when none is queued).

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <stdexcept>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/log_console.h"
#include "merge/headless_merge_views.h"
#include "merge/merge_main.h"
#include "merge/merge_manager.h"
#include "tables/merge_game_table_generated.h"
#include "tables/table_test_support.h"

namespace merge::testing {

using Bytes = std::vector<uint8_t>;

// The fields have defaults so that a row can name just what it needs, as StandardItems does.
// Designated initialisers must keep the declaration order, so moving a field here breaks those
// rows.
struct ItemRow {
    int32_t id;
    // In the standard rows 1 marks the generators and 3 the tool; a row that names no type is a
    // plain piece with 2.
    int32_t type = 2;
    int32_t number = 0;       // GernerateNumber
    int32_t coolDown = 0;     // CoolDownTime
    std::vector<int32_t> generate = {};
    std::vector<int32_t> weights = {};
    std::vector<int32_t> required = {};
    std::vector<int32_t> guaranteed = {};
    int32_t times = 0;        // GenerateTimes
};
struct UpgradeRow {
    int32_t series, level, id, probability = 0;
};

Bytes ItemTable(const std::vector<ItemRow>& rows);
Bytes UpgradeTable(const std::vector<UpgradeRow>& rows);
Bytes LayoutBytes(const std::vector<std::vector<int32_t>>& rows);

// Kinds of the standard tables: the series 101 -> 102 -> 103, a plain
// generator 201 (3 per cycle, 600 s cool-down, draws 101), a generator 202
// that wants 102 and 103 first, a tool 301 (100 s) and the guide kind 520101.
std::vector<ItemRow> StandardItems();
std::vector<UpgradeRow> StandardUpgrades(int32_t probability = 0);

class ScriptedRandom final : public IMergeRandom {
public:
    // Draws are used up from the front, one for each integer Range call whose interval holds at
    // least one value.
    std::deque<int32_t> ints;
    int32_t Range(int32_t min, int32_t max) override {
        // An empty interval returns before the queue is looked at, so such a call uses up no
        // scripted draw.
        if (max <= min) return min;
        if (ints.empty()) return min;
        int32_t v = ints.front();
        ints.pop_front();
        // The upper bound is exclusive: a queued 7 asked for with Range(0, 3) comes out as 2.
        return std::clamp(v, min, max - 1);
    }
    // Float draws ignore the queue, so they can't shift the order of the scripted integers.
    float Range(float min, float) override { return min; }
};

class RecordingBridge final : public IMergeBridge {
public:
    // These three point into the fixture, so a test can change energy or failing in the middle of
    // a game and the next call sees it.
    std::vector<std::string>* calls;
    int32_t* energy;
    // Member names without arguments, such as "SubEnergyValue". A call to a listed member throws
    // after it has been recorded.
    std::set<std::string>* failing;
    bool guideOver = true, shopGuideTriggered = true;

    RecordingBridge(std::vector<std::string>* c, int32_t* e, std::set<std::string>* f) : calls(c), energy(e), failing(f) {}
    void Rec(const std::string& s);
    int32_t GetEnergyValue() override;
    void SubEnergyValue(int32_t value) override;
    void ShowEnergyView() override { Rec("ShowEnergyView"); }
    // A null item is recorded as 0, so clearing the details can be told from showing a kind.
    void ShowItemDetails(MergeItem* item) override { Rec("ShowItemDetails " + std::to_string(item ? item->itemId : 0)); }
    void GenOneMergeItem(int32_t itemId) override { Rec("GenOneMergeItem " + std::to_string(itemId)); }
    void RemoveOneMergeItem(int32_t itemId, int32_t id) override {
        Rec("RemoveOneMergeItem " + std::to_string(itemId) + " " + std::to_string(id));
    }
    void SetMergeGameData() override { Rec("SetMergeGameData"); }
    void GuideStepOver() override { Rec("GuideStepOver"); }
    void GuideShopBoxClick() override { Rec("GuideShopBoxClick"); }
    void GuideMergeItemFromOrder() override { Rec("GuideMergeItemFromOrder"); }
    void GuideMergeItemFromShop() override { Rec("GuideMergeItemFromShop"); }
    void GuideMergeGenBubble() override { Rec("GuideMergeGenBubble"); }
    void GuideMergeGenRequire() override { Rec("GuideMergeGenRequire"); }
    void GuideMergeProduceNoEnergy() override { Rec("GuideMergeProduceNoEnergy"); }
    void GuideMergeGenTool() override { Rec("GuideMergeGenTool"); }
    void NoEmptyGrid() override { Rec("NoEmptyGrid"); }
    // The question itself is recorded too, so an expected list from Take must include it.
    bool IsMergeGuideOver() override {
        Rec("IsMergeGuideOver");
        return guideOver;
    }
    bool IsShopGuideTriggered() override {
        Rec("IsShopGuideTriggered");
        return shopGuideTriggered;
    }
    void OnMerge() override { Rec("OnMerge"); }
};

class MergeBoardTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts a board over the odd-numbered event tables and the layout rows
    // (cell values v = kind * 10 + cover).
    void Start(const std::vector<std::vector<int32_t>>& layout, std::vector<ItemRow> items = StandardItems(),
               std::vector<UpgradeRow> upgrades = StandardUpgrades());
    // One frame: the board update, then the views move on dt seconds.
    void Frame(float dt = 0.02f);
    // Lets every running move end.
    void Settle() {
        // Thirty frames of 0.05 s make 1.5 s of realtime. The clock in now stands still, so no
        // cool-down passes here.
        for (int i = 0; i < 30; ++i) Frame(0.05f);
    }
    MergeItem* At(int32_t row, int32_t col) { return manager.GetMergeItemByRowCol(row, col); }
    // The cast holds because SetUp hands the manager the headless views. The item must not be
    // null.
    HeadlessMergeView* View(MergeItem* item) { return static_cast<HeadlessMergeView*>(item->transform); }
    // The cell must hold a piece: the result of At is used without a check.
    void Tap(int32_t row, int32_t col) { At(row, col)->OnTap(); }
    // Drags the piece on (row, col) over the cell (toRow, toCol) and lets go.
    void Drag(int32_t row, int32_t col, int32_t toRow, int32_t toCol);
    // Calls since the last Take.
    std::vector<std::string> Take();
    // Compares the whole recorded text, arguments included: "GenOneMergeItem 101" is counted under
    // exactly that string, not under "GenOneMergeItem".
    int32_t Count(const std::string& call) const;
    int32_t Kind(int32_t row, int32_t col) {
        MergeItem* i = At(row, col);
        // A free cell reads as kind 0.
        return i ? i->itemId : 0;
    }

    ::tables::testing::TableFolder folder;
    ::tables::testing::KeyedTableLoader layouts;
    ScriptedRandom random;
    HeadlessMergeViews views;
    MergeManager manager;
    std::unique_ptr<MergeMain> main;
    std::vector<std::string> calls;
    std::vector<int32_t> sounds;
    std::set<std::string> failing;
    int32_t energy = 100;
    // What validTime returns. Frame doesn't move it; a test that needs a cool-down to pass adds to
    // it, for example 601 for the 600 s of generator 201.
    int32_t now = 1000;
    float realtime = 0.0f;
    // Not owned: it points at the bridge handed to main and is of no use after TearDown.
    RecordingBridge* bridge = nullptr;
    engine::ScopedLogCapture log;
};

// --- definitions ---



// The cell size and offsets back at the layout's, after a board that scaled them.
inline void ResetCellGeometry() {
    // These are static values shared by every board in the process, so a scaled size would carry
    // over into the next test.
    MergeConst::CellWidth = MergeConst::layoutCellWidth;
    MergeConst::CellHeight = MergeConst::layoutCellHeight;
    MergeConst::OffSetX = MergeConst::layoutOffSetX;
    MergeConst::OffSetY = MergeConst::layoutOffSetY;
}

inline Bytes ItemTable(const std::vector<ItemRow>& rows) {
    flatbuffers::FlatBufferBuilder fbb;
    std::vector<flatbuffers::Offset<ActivityMergeEvent::MergeItemData>> out;
    // An empty list is passed as null, which leaves the field out of the row instead of writing a
    // list of length zero.
    for (const ItemRow& r : rows)
        out.push_back(ActivityMergeEvent::CreateMergeItemDataDirect(fbb, r.type, r.id, 0, 0, "Merge/Item", nullptr, r.times,
                                                r.required.empty() ? nullptr : &r.required,
                                                r.generate.empty() ? nullptr : &r.generate,
                                                r.weights.empty() ? nullptr : &r.weights,
                                                r.guaranteed.empty() ? nullptr : &r.guaranteed, r.number, r.coolDown));
    fbb.Finish(ActivityMergeEvent::CreateMergeItemDataTableDirect(fbb, &out));
    // The builder owns its buffer and ends with this function, so the bytes are copied out.
    return Bytes(fbb.GetBufferPointer(), fbb.GetBufferPointer() + fbb.GetSize());
}

inline Bytes UpgradeTable(const std::vector<UpgradeRow>& rows) {
    flatbuffers::FlatBufferBuilder fbb;
    std::vector<flatbuffers::Offset<ActivityMergeEvent::MergeUpgradeData>> out;
    for (const UpgradeRow& r : rows) out.push_back(ActivityMergeEvent::CreateMergeUpgradeData(fbb, r.series, r.level, r.id, r.probability));
    fbb.Finish(ActivityMergeEvent::CreateMergeUpgradeDataTableDirect(fbb, &out));
    return Bytes(fbb.GetBufferPointer(), fbb.GetBufferPointer() + fbb.GetSize());
}

// Each inner list becomes one row of the grid with its cell values unchanged; 2010, for instance,
// stands for kind 201 with cover 0.
inline Bytes LayoutBytes(const std::vector<std::vector<int32_t>>& rows) {
    flatbuffers::FlatBufferBuilder fbb;
    std::vector<flatbuffers::Offset<MergeGame::MergeRowGrid>> grids;
    for (const auto& r : rows) grids.push_back(MergeGame::CreateMergeRowGridDirect(fbb, &r));
    fbb.Finish(MergeGame::CreateMergeGridMapDirect(fbb, &grids));
    return Bytes(fbb.GetBufferPointer(), fbb.GetBufferPointer() + fbb.GetSize());
}

inline std::vector<ItemRow> StandardItems() {
    return {
        {.id = 101},
        {.id = 102},
        {.id = 103},
        {.id = 201, .type = 1, .number = 3, .coolDown = 600, .generate = {101}, .weights = {10}},
        {.id = 202, .type = 1, .number = 2, .coolDown = 60, .generate = {101}, .weights = {10}, .required = {102, 103}},
        {.id = 301, .type = 3, .coolDown = 100},
        {.id = 520101},
    };
}

inline std::vector<UpgradeRow> StandardUpgrades(int32_t probability) {
    // One series with levels 1 to 3. The same probability goes into each row, and 103 has no level
    // above it.
    return {{1, 1, 101, probability}, {1, 2, 102, probability}, {1, 3, 103, probability}};
}

// Records before it throws, so a scripted failure still appears in calls. The name checked is the
// text up to the first space: "SubEnergyValue 5" is looked up as "SubEnergyValue".
inline void RecordingBridge::Rec(const std::string& s) {
    calls->push_back(s);
    std::string member = s.substr(0, s.find(' '));
    if (failing->count(member)) throw std::runtime_error("scripted failure");
}

inline int32_t RecordingBridge::GetEnergyValue() {
    Rec("GetEnergyValue");
    return *energy;
}

inline void RecordingBridge::SubEnergyValue(int32_t value) {
    // Recorded first, so when this member is set to fail the energy stays as it was.
    Rec("SubEnergyValue " + std::to_string(value));
    *energy -= value;
}

inline void MergeBoardTest::SetUp() {
    manager.services.tables = &folder.manager;
    manager.services.layouts = &layouts;
    manager.services.random = &random;
    manager.services.validTime = [this] { return now; };
    manager.services.realtime = [this] { return realtime; };
    manager.services.views = &views;
    manager.services.playSound = [this](int32_t id) { sounds.push_back(id); };
    auto b = std::make_unique<RecordingBridge>(&calls, &energy, &failing);
    // The plain pointer must be taken before the move below empties b.
    bridge = b.get();
    main = std::make_unique<MergeMain>(std::move(b), manager);
}

inline void MergeBoardTest::TearDown() {
    main->Destroy();
    // The board goes here and not with the fixture's members: calls and failing are declared after
    // main, so they would be destroyed first while the bridge still points at them.
    main.reset();
}

inline void MergeBoardTest::Start(const std::vector<std::vector<int32_t>>& layout, std::vector<ItemRow> items,
                           std::vector<UpgradeRow> upgrades) {
    folder.Put(::tables::MergeTables::ItemTableName(1), ItemTable(items));
    folder.Put(::tables::MergeTables::UpgradeTableName(1), UpgradeTable(upgrades));
    // The layout is filed under the manager's current level, so a test that wants another level
    // sets it before Start. A level without a layout path can't be used, as the result is
    // dereferenced.
    layouts.Put(*::tables::MergeGridLayout::LayoutPath(manager.level), LayoutBytes(layout));
    // A failed assertion leaves Start but not the test that called it.
    ASSERT_TRUE(main->Init(nullptr, 1, false));
}

inline void MergeBoardTest::Frame(float dt) {
    // Time moves first so the update sees the new value, and the views come last so a move the
    // update starts already advances in this frame.
    realtime += dt;
    main->Update(dt);
    views.Advance(dt);
}

// A whole gesture with one 0.02 s frame while the piece is held. Moves started by the release are
// still running on return; Settle lets them end.
inline void MergeBoardTest::Drag(int32_t row, int32_t col, int32_t toRow, int32_t toCol) {
    MergeItem* item = At(row, col);
    item->OnBeginDrag();
    item->OnDrag(manager.GetGridCenterXY(toRow, toCol));
    Frame();
    item->OnEndDrag();
}

inline std::vector<std::string> MergeBoardTest::Take() {
    std::vector<std::string> out;
    // The swap also empties calls, so the next Take starts from here.
    out.swap(calls);
    return out;
}

inline int32_t MergeBoardTest::Count(const std::string& call) const {
    return static_cast<int32_t>(std::count(calls.begin(), calls.end(), call));
}

}  // namespace merge::testing
