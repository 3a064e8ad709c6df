/*
 * Connects the merge board's manager with the event's scripts and runs the scene around it. Calls
 * to the scripts pass through Guard to an IMergeBridge, which LuaBridge implements on a Lua table.
 * Pieces that leave or enter the board travel as flights: Fly creates one, the view's tween ends
 * it through Land, and Update discards those that are done. Rewards wait in the cache of the box
 * at row 6, column 0 and move to its items as their flights land. DropFlights has to run before
 * the manager is torn down, because icon views go back through the manager's services.
 */
#include "merge/merge_main.h"

#include <algorithm>
#include <string>
#include <utility>

#include "engine/transform.h"

#include "runtime/logging/zb_debug.h"
#include "runtime/motion/quillet_manager.h"
#include "services/lua/binding/lua_call.h"

namespace merge {

namespace {

// Turns each bridge member into a call of the method with the same name on the script's table. It
// catches nothing itself; exceptions travel up to MergeMain::Guard.
class LuaBridge final : public IMergeBridge {
public:
    explicit LuaBridge(Lua::LuaTable t) : t_(std::move(t)) {}
    int32_t GetEnergyValue() override { return t_.CallMethod<int32_t>("GetEnergyValue"); }
    void SubEnergyValue(int32_t value) override { t_.CallMethod("SubEnergyValue", value); }
    void ShowEnergyView() override { t_.CallMethod("ShowEnergyView"); }
    void ShowItemDetails(MergeItem* item) override {
        // The item travels as its saved record: the scripts read "id" and "itemId".
        lua_State* L = t_.HostState();
        lua_createtable(L, 0, 2);
        // The handle is used after the pop, so it must hold the table independently of the stack
        // slot. The pop leaves the Lua stack at the height it had before.
        Lua::LuaTable record(L, -1);
        lua_pop(L, 1);
        // A null item leaves the record empty, so the script receives a table without fields
        // instead of nil.
        if (item) item->Serialize(record);
        t_.CallMethod("ShowItemDetails", record);
    }
    void GenOneMergeItem(int32_t itemId) override { t_.CallMethod("GenOneMergeItem", itemId); }
    void RemoveOneMergeItem(int32_t itemId, int32_t id) override { t_.CallMethod("RemoveOneMergeItem", itemId, id); }
    void SetMergeGameData() override { t_.CallMethod("SetMergeGameData"); }
    void GuideStepOver() override { t_.CallMethod("GuideStepOver"); }
    void GuideShopBoxClick() override { t_.CallMethod("GuideShopBoxClick"); }
    void GuideMergeItemFromOrder() override { t_.CallMethod("GuideMergeItemFromOrder"); }
    void GuideMergeItemFromShop() override { t_.CallMethod("GuideMergeItemFromShop"); }
    void GuideMergeGenBubble() override { t_.CallMethod("GuideMergeGenBubble"); }
    void GuideMergeGenRequire() override { t_.CallMethod("GuideMergeGenRequire"); }
    void GuideMergeProduceNoEnergy() override { t_.CallMethod("GuideMergeProduceNoEnergy"); }
    void GuideMergeGenTool() override { t_.CallMethod("GuideMergeGenTool"); }
    void NoEmptyGrid() override { t_.CallMethod("NoEmptyGrid"); }
    bool IsMergeGuideOver() override { return t_.CallMethod<bool>("IsMergeGuideOver"); }
    bool IsShopGuideTriggered() override { return t_.CallMethod<bool>("IsShopGuideTriggered"); }
    void OnMerge() override { t_.CallMethod("OnMerge"); }

private:
    Lua::LuaTable t_;
};

}  // namespace

// An invalid table gives null, which MergeMain accepts: it logs the absence once and then skips
// its bridge calls.
std::unique_ptr<IMergeBridge> LuaMergeBridge(Lua::LuaTable table) {
    if (!table.IsValid()) return nullptr;
    return std::make_unique<LuaBridge>(std::move(table));
}

MergeMain::MergeMain(std::unique_ptr<IMergeBridge> bridge, MergeManager& manager)
    : bridge_(std::move(bridge)), manager_(manager) {
    if (!bridge_) ZBDebug::LogError("merge scene: no \"MergeBridge\"; the board calls nothing back");
    instance_ = this;
    manager_.main = this;
}

MergeMain::~MergeMain() {
    DropFlights();
    // Both links are cleared only while they still point here, so a newer scene that has already
    // taken them over stays connected.
    if (manager_.main == this) manager_.main = nullptr;
    if (instance_ == this) instance_ = nullptr;
}

// A bridge call that fails must not leave a step half done: log the member and go on.
template <class F>
void MergeMain::Guard(const char* member, F&& call) {
    // Without a bridge the call does nothing, so the forwards that return a value keep their
    // starting one: energy 0, guide not over, shop guide not triggered.
    if (!bridge_) return;
    try {
        call(*bridge_);
    } catch (const std::exception& e) {
        ZBDebug::LogError(std::string("MergeBridge.") + member + " failed: " + e.what());
    }
}

bool MergeMain::Init(const IMergeGameData* mergeGameData, int64_t issue, bool isResetInfo) {
    if (isResetInfo) {
        _framesAllGame = 0;
        _allGameTime = 0.0f;
        costPowerCount = 0;
        // The answer comes from the script, so with no bridge or a failed call this becomes true.
        isFtue = !IsMergeGuideOver();
    }
    engine::Transform* icon = root != nullptr ? root->transform()->Find(kShopIconPath) : nullptr;
    _shopIcon = icon != nullptr ? icon->gameObject() : nullptr;
    selectImgActive = false;
    if (selectImg) selectImg->SetActive(false);
    return manager_.Init(mergeGameData, issue);
}

engine::GameObject* MergeMain::GetGridObject(const MergeItem* item) const {
    const PosCom* pos = item ? item->GetCom<PosCom>() : nullptr;
    // Cells are stored row by row: with 7 columns, row 2, column 3 would be index 17. A null item
    // or one without PosCom uses index 0.
    const int32_t index = pos ? pos->row * MergeConst::MaxCol + pos->col : 0;
    if (index < 0 || static_cast<size_t>(index) >= manager_.gridMap.size()) return nullptr;
    MergeGridView* view = manager_.gridMap[index]._mergeGridView;
    return view ? view->gameObject() : nullptr;
}

void MergeMain::Destroy() {
    DropFlights();
    manager_.Destroy();
}

void MergeMain::DropFlights() {
    for (auto& f : flights_) {
        // Marked done before the view goes back, so a tween callback fired by the return stops at
        // the top of Land. The flight's own land callback is not run here.
        f->done = true;
        IMergeItemView* v = std::exchange(f->view, nullptr);
        if (v && manager_.services.views) manager_.services.views->ReturnIconView(v);
    }
    flights_.clear();
    boxFlights_.clear();
}

void MergeMain::Update(float dt) {
    manager_.Update();
    // The first frame after a resume is left out of the frame statistics, and so is a frame of 5
    // or more: a dt of 0.02 adds one frame, a dt of 6 adds nothing.
    if (lostFrame)
        lostFrame = false;
    else if (dt < 5.0f) {
        ++_framesAllGame;
        _allGameTime += dt;
    }
    if (selectImg) {
        selectImg->SetActive(selectImgActive);
        if (selectImgActive) selectImg->transform()->SetPosition(selectImgPos);
    }
    // Flights move on the views' tweens; the landed ones are dropped here.
    std::erase_if(boxFlights_, [](const MergeFlight* f) { return f->done; });
    // This must come after the box list is pruned: that list holds plain pointers to flights owned
    // here, and its test reads them.
    std::erase_if(flights_, [](const std::unique_ptr<MergeFlight>& f) { return f->done; });
}

void MergeMain::OnApplicationPause(bool paused) {
    if (paused)
        ReturnBackHoldOnItem();
    else
        lostFrame = true;
}

// --- bridge forwards ---

void MergeMain::SetMergeGameData() { Guard("SetMergeGameData", [](IMergeBridge& b) { b.SetMergeGameData(); }); }
int32_t MergeMain::GetEnergyValue() {
    int32_t v = 0;
    Guard("GetEnergyValue", [&](IMergeBridge& b) { v = b.GetEnergyValue(); });
    return v;
}
void MergeMain::SubEnergyValue(int32_t value) {
    // Counted before the bridge is called, so the total grows even when the script fails.
    costPowerCount += value;
    Guard("SubEnergyValue", [&](IMergeBridge& b) { b.SubEnergyValue(value); });
}
void MergeMain::ShowEnergyView() { Guard("ShowEnergyView", [](IMergeBridge& b) { b.ShowEnergyView(); }); }
void MergeMain::ShowItemDetails(MergeItem* item) {
    Guard("ShowItemDetails", [&](IMergeBridge& b) { b.ShowItemDetails(item); });
}
void MergeMain::GenOneMergeItem(int32_t itemId) {
    Guard("GenOneMergeItem", [&](IMergeBridge& b) { b.GenOneMergeItem(itemId); });
}
void MergeMain::RemoveOneMergeItem(int32_t itemId, int32_t id) {
    Guard("RemoveOneMergeItem", [&](IMergeBridge& b) { b.RemoveOneMergeItem(itemId, id); });
}
void MergeMain::GuideStepOver() { Guard("GuideStepOver", [](IMergeBridge& b) { b.GuideStepOver(); }); }
void MergeMain::GuideShopBoxClick() { Guard("GuideShopBoxClick", [](IMergeBridge& b) { b.GuideShopBoxClick(); }); }
void MergeMain::GuideMergeItemFromOrder() {
    Guard("GuideMergeItemFromOrder", [](IMergeBridge& b) { b.GuideMergeItemFromOrder(); });
}
void MergeMain::GuideMergeItemFromShop() {
    Guard("GuideMergeItemFromShop", [](IMergeBridge& b) { b.GuideMergeItemFromShop(); });
}
void MergeMain::GuideMergeGenBubble() { Guard("GuideMergeGenBubble", [](IMergeBridge& b) { b.GuideMergeGenBubble(); }); }
void MergeMain::GuideMergeGenRequire() {
    Guard("GuideMergeGenRequire", [](IMergeBridge& b) { b.GuideMergeGenRequire(); });
}
void MergeMain::NoEmptyGrid() { Guard("NoEmptyGrid", [](IMergeBridge& b) { b.NoEmptyGrid(); }); }
void MergeMain::GuideMergeProduceNoEnergy() {
    Guard("GuideMergeProduceNoEnergy", [](IMergeBridge& b) { b.GuideMergeProduceNoEnergy(); });
}
void MergeMain::GuideMergeGenTool() { Guard("GuideMergeGenTool", [](IMergeBridge& b) { b.GuideMergeGenTool(); }); }
bool MergeMain::IsMergeGuideOver() {
    bool v = false;
    Guard("IsMergeGuideOver", [&](IMergeBridge& b) { v = b.IsMergeGuideOver(); });
    return v;
}
bool MergeMain::IsShopGuideTriggered() {
    bool v = false;
    Guard("IsShopGuideTriggered", [&](IMergeBridge& b) { v = b.IsShopGuideTriggered(); });
    return v;
}
// The one forward whose bridge member has a different name: scripts implement OnMerge.
void MergeMain::OnMergeItem() { Guard("OnMerge", [](IMergeBridge& b) { b.OnMerge(); }); }

// --- Lua operations ---

MergeItem* MergeMain::Box() const {
    // The box is looked up on each use and not remembered, since the piece in this cell can
    // change. boxPos names the same cell, so the two must be changed together.
    MergeItem* box = manager_.GetMergeItemByRowCol(6, 0);
    return box && box->HasCom<StackCom>() ? box : nullptr;
}

engine::Vector3 MergeMain::boxPos() const { return manager_.GetGridCenterXY(6, 0); }

// Starts one icon on its way and returns its record. The record lives on the heap, so the
// reference and the tween's capture stay valid while flights_ grows. Without a view factory the
// flight lands before this returns, so callers must be ready for land to run inside the call.
MergeFlight& MergeMain::Fly(int32_t itemId, engine::Vector3 from, engine::Vector3 to, std::function<void(bool)> land) {
    auto f = std::make_unique<MergeFlight>();
    f->itemId = itemId;
    f->from = from;
    f->to = to;
    f->land = std::move(land);
    MergeFlight& flight = *f;
    flights_.push_back(std::move(f));
    IMergeViewFactory* views = manager_.services.views;
    if (!views) {
        Land(flight, true);
        return flight;
    }
    flight.view = views->TakeIconView(manager_.GetMergeItemData(itemId));
    flight.view->SetPosition(from);
    flight.view->ShowFlyAni(to, flight.duration, [this, &flight](bool arrived) { Land(flight, arrived); });
    return flight;
}

void MergeMain::Land(MergeFlight& f, bool completed) {
    if (f.done) return;
    // Set before the callbacks, so a second arrival of the same flight does nothing.
    f.done = true;
    IMergeItemView* v = std::exchange(f.view, nullptr);
    if (f.land) f.land(completed);
    if (v && manager_.services.views) manager_.services.views->ReturnIconView(v);
}

// Pieces still flying land at once, without their completion step.
void MergeMain::LandBoxFlights() {
    std::vector<MergeFlight*> running;
    // Swapped out first, so landing callbacks find the member list empty and cannot disturb this
    // loop.
    running.swap(boxFlights_);
    for (MergeFlight* f : running) {
        // Killing the tween may already land the flight through its callback, hence the second
        // look at done before Land.
        if (!f->done && f->view) f->view->KillTweens();
        if (!f->done) Land(*f, false);
    }
}

// Sends what waits in the box's cache to the box. An entry stays in the cache until its flight
// lands, then moves to items. With a cache of 101, 101, 205 three flights start; the first opens
// the box if it was empty, and the third refreshes its view.
void MergeMain::FlyRewardToBox(engine::Vector3 start, std::function<void()> completed,
                               std::function<void()> nothingToFly) {
    MergeItem* box = Box();
    // Earlier flights still have their entries in the cache. Landing them first removes those
    // entries, which would otherwise fly a second time.
    LandBoxFlights();
    if (!box) {
        ZBDebug::LogError("merge scene: no reward box on row 6, column 0");
        return;
    }
    StackCom* stack = box->GetCom<StackCom>();
    const size_t n = stack->cache.size();
    if (n == 0) {
        if (nothingToFly) nothingToFly();
        return;
    }
    // A copy is needed because, without views, a flight lands inside Fly and erases from the cache
    // while this loop is running.
    std::vector<int32_t> pending = stack->cache;
    for (size_t i = 0; i < n; ++i) {
        const int32_t kind = pending[i];
        MergeManager* m = &manager_;
        MergeFlight& f = Fly(kind, start, boxPos(), [this, m, kind, i, n, completed](bool done) {
            MergeItem* b = Box();
            // The board may have been closed or the box removed during the flight; the landing
            // then changes nothing.
            if (!m->Inited || !b) return;
            StackCom* s = b->GetCom<StackCom>();
            if (i == 0 && s->items.empty()) b->Forward("ShowOpen");
            s->items.push_back(kind);
            // Erases a single match, so with two entries of kind 101 the second stays for the
            // flight still on its way.
            if (auto it = std::find(s->cache.begin(), s->cache.end(), kind); it != s->cache.end()) s->cache.erase(it);
            m->IsNeedRecord = true;
            if (i + 1 == n) b->Forward("InitView");
            // Flights cut short by LandBoxFlights arrive with false and skip this step.
            if (done && completed) completed();
        });
        boxFlights_.push_back(&f);
    }
}

void MergeMain::OnShopClose() {
    if (!IsShopGuideTriggered()) guideLock = true;
    engine::Vector3 from = shopIconPos;
    if (engine::GameObject* icon = _shopIcon.get())
        from = icon->transform()->position();
    else
        ZBDebug::LogWarning(std::string("MergeMain: no shop button at ") + kShopIconPath + "; shop rewards fly from (" +
                            std::to_string(from.x) + ", " + std::to_string(from.y) + ")");
    // The first callback belongs to arriving rewards; the second releases guideLock when the cache
    // is empty and nothing will fly.
    FlyRewardToBox(from, [this] { GuideMergeItemFromShop(); }, [this] { guideLock = false; });
}

void MergeMain::AddStackItem(int32_t itemId) {
    // The piece waits in the cache until FlyRewardToBox carries it into the box.
    if (MergeItem* box = Box()) box->GetCom<StackCom>()->cache.push_back(itemId);
    SetMergeGameData();
}

int32_t MergeMain::GetStackItemCount(int32_t itemId) {
    MergeItem* box = Box();
    if (!box) return 0;
    const StackCom* s = box->GetCom<StackCom>();
    // Counts both lists, so a piece is included before, during and after its flight: two of a kind
    // in items and one in cache give 3.
    return static_cast<int32_t>(std::count(s->items.begin(), s->items.end(), itemId) +
                                std::count(s->cache.begin(), s->cache.end(), itemId));
}

void MergeMain::CollectTarget(int32_t itemId, int32_t num, engine::Vector3 collectPos,
                              std::function<void()> overCallBack) {
    manager_.RemoveTargetId(itemId);
    std::vector<MergeItem*> list = manager_.GetNoCoverMergeItemList(itemId);
    // An order for 3 with 2 on the board takes 2, logs the shortage and calls back when the second
    // lands. With none on the board no flight would call back, so that happens directly below.
    const int32_t taken = std::min<int32_t>(num, static_cast<int32_t>(list.size()));
    if (taken < num)
        ZBDebug::LogWarning("merge scene: order asks for " + std::to_string(num) + " of kind " +
                            std::to_string(itemId) + ", the board has " + std::to_string(taken));
    if (taken == 0) {
        if (overCallBack) overCallBack();
        return;
    }
    for (int32_t i = 0; i < taken; ++i) {
        MergeItem* item = list[i];
        // Read before the removal, while the piece still has its place on the board.
        engine::Vector3 from = item->GetPosition();
        manager_.RemoveMergeItem(item, 0.0f);
        // The order is done when its last piece lands, even when the board had fewer than asked.
        Fly(itemId, from, collectPos, [i, taken, overCallBack](bool) {
            if (i + 1 == taken && overCallBack) overCallBack();
        });
    }
}

// The kind and number are not used: what flies is the box's cache, so rewards must be put there
// beforehand, for instance by AddStackItem.
void MergeMain::OnCollectTargetReward(int32_t, int32_t, engine::Vector3 collectPos) {
    FlyRewardToBox(collectPos, [this] { GuideMergeItemFromOrder(); }, {});
}

void MergeMain::SelectMergeItemByRowCol(int32_t row, int32_t col) {
    if (MergeItem* item = manager_.GetMergeItemByRowCol(row, col)) item->SelectItem();
}

void MergeMain::SelectMergeItem(MergeItem* item) {
    if (item) item->SelectItem();
}

engine::Vector3 MergeMain::GetGirdWorldPos(int32_t row, int32_t col) const {
    engine::Vector3 c = manager_.GetGridCenterXY(row, col);
    return {c.x, c.y, 0.0f};
}

void MergeMain::ReturnBackHoldOnItem() {
    if (!manager_.HasGroups()) return;
    // Works on a snapshot, because removing HoldOnCMDCom in the loop can change the group. Each
    // held piece must have a PosCom, which gives the cell it glides back to.
    ItemSnapshot held = manager_.GetGroup(GroupId::HoldOnCMDGroup).GetItems();
    for (MergeItem* item : *held) {
        if (!item->HasCom<HoldOnCMDCom>()) continue;
        item->RemoveCom<HoldOnCMDCom>();
        const PosCom* p = item->GetCom<PosCom>();
        item->ShowMoveAni(GetGirdWorldPos(p->row, p->col), 0.2f, false);
    }
}

void MergeMain::LogSize() const {
    const engine::Vector3 a = GetGirdWorldPos(0, 0), b = GetGirdWorldPos(0, 1), c = GetGirdWorldPos(1, 0);
    ZBDebug::Log("MergeSize width = " + std::to_string(a.x - b.x));
    ZBDebug::Log("MergeSize height = " + std::to_string(a.y - c.y));
}

void MergeMain::CollectAward(engine::Vector3 startPos, engine::Vector3 endPos, std::function<void()> overCallBack,
                             engine::GameObject* effectAward, bool isInverse) {
    if (effectAward == nullptr) {
        if (overCallBack) overCallBack();
        return;
    }
    effectAward->transform()->SetPosition(startPos);
    engine::TweenPtr flight = Core::Manager::QuilletManager::DOPath(
        effectAward, MergeUtility::getBazierPath(startPos, endPos, isInverse, manager_.random()), 0.5f);
    flight->SetEase(engine::Ease::Linear);
    // A reference is captured instead of the bare pointer, because the award may be destroyed by
    // others before the tween ends.
    engine::ObjectRef<engine::GameObject> award(effectAward);
    // Hooked to the kill and not to completion, so the award is destroyed and the callback runs
    // even when the tween is cut short. The landed flag limits this to one run.
    flight->OnKill([award, overCallBack, landed = false]() mutable {
        if (std::exchange(landed, true)) return;
        if (engine::GameObject* go = award.get()) engine::Object::Destroy(go);
        if (overCallBack) overCallBack();
    });
}

engine::GameObject* MergeMain::Template(std::string_view name) const {
    const std::pair<std::string_view, engine::GameObject*> named[] = {
        {"mergePieceTips", mergePieceTips},     {"Effect_Merge_Pieceloop", Effect_Merge_Pieceloop},
        {"Effect_Merge_Accelerator", Effect_Merge_Accelerator}, {"ConerCharging", ConerCharging},
        {"ConerLock", ConerLock},               {"ConerLightning", ConerLightning},
        {"Effect_Merge_Absorb", Effect_Merge_Absorb}, {"Effect_Merge_Release", Effect_Merge_Release}};
    for (const auto& [n, t] : named)
        if (n == name) return t;
    constexpr std::string_view kBreak = "BreakEffect_";
    if (name.starts_with(kBreak)) {
        const std::string_view id = name.substr(kBreak.size());
        size_t coverId = 0;
        for (char c : id) {
            // The limit is tested before each multiplication, so coverId never exceeds 10009 and
            // cannot overflow. For BreakEffect_12 it goes from 1 to 12.
            if (c < '0' || c > '9' || coverId > 1000) return nullptr;
            coverId = coverId * 10 + static_cast<size_t>(c - '0');
        }
        // A name that ends after the prefix would leave coverId at 0, so the empty case is
        // excluded to keep it from returning the first effect.
        return !id.empty() && coverId < CoverBreakEffects.size() ? CoverBreakEffects[coverId] : nullptr;
    }
    return nullptr;
}

}  // namespace merge
