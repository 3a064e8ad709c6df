/*
 * Turns area states into which parts of each status button are active. The controller's Init
 * builds the button list from its children, gives the manager the areas of the current world and
 * resets the buttons; afterwards SetAreaStatus receives states while Update polls loading
 * progress. DLCStatusButtonManager is a separate step machine that dispatches the setup event and
 * later calls UpdateState. Buttons and their parts are held as raw pointers to scene objects,
 * which these classes do not own.
 */
#include "content/modules/dlc_status_button.h"

#include <stdexcept>
#include <string>

#include "content/modules/ab_dlc_manager.h"
#include "engine/canvas.h"
#include "engine/component_fields.h"
#include "engine/component_registry.h"
#include "engine/skeleton_animation.h"
#include "engine/transform.h"
#include "engine/ui_graphics.h"
#include "runtime/core/event_manager.h"
#include "runtime/core/game_event_def.h"
#include "runtime/core/singleton.h"

namespace AssetBundleMgr {

using Core::Event::EventManager;
using Core::Event::GameEventDef;

namespace {
// Gives null for a null parent or an index past the last child, so callers can probe for optional
// parts; i must not be negative.
engine::GameObject* Child(engine::GameObject* go, int i) {
    if (!go || go->transform()->childCount() <= i) return nullptr;
    return go->transform()->GetChild(i)->gameObject();
}
void Show(engine::GameObject* go, bool on) {
    if (go) go->SetActive(on);
}
AbDlcManager* RegistryManager() {
    return Global::Singleton::GetInstance<AbDlcManager>().get();
}
}  // namespace

void DLCStatusButtonItem::Init() {
    // The getters call Init each time, so the lookup normally runs once. While neither canvas has
    // been found it is repeated, which lets a DownLoading set later still take effect.
    if (_canvas_1 || _canvas_2) return;
    _canvas_1 = Child(DownLoading, 0);
    _canvas_2 = Child(DownLoading, 1);
    if (gameObject() && gameObject()->transform()->childCount() > 2) _maskObject = Child(gameObject(), 2);
}

AbDlcManager* DLCStatusButtonController::Manager() {
    // A null result is not kept as final: the next call asks the registry again.
    if (!_abDlcManager) _abDlcManager = RegistryManager();
    return _abDlcManager;
}

void DLCStatusButtonController::UpdateItems() {
    const int n = transform()->childCount();
    if (n == 0) return;
    hasItemList = true;
    if (static_cast<int>(ItemList.size()) == n) return;
    ItemList.clear();
    for (int i = 0; i < n; ++i) {
        engine::GameObject* child = Child(gameObject(), i);
        const std::string& name = child->name();
        const auto us = name.find('_');
        // Takes the text between the first and second "_": "area_10101_x" gives "10101". Without a
        // second "_", find returns npos and the huge length is cut by substr at the end of the
        // name.
        const std::string number = us == std::string::npos ? std::string() : name.substr(us + 1, name.find('_', us + 1) - us - 1);
        size_t used = 0;
        int32_t area = 0;
        try {
            area = std::stoi(number, &used);
        } catch (const std::exception&) {
            // stoi throws both for text without a leading number and for values too large for int;
            // both end in the refusal below.
            used = 0;
        }
        // An empty number needs its own test because used and size would both be 0. "12a" is
        // refused since only 2 of its 3 characters were read.
        if (number.empty() || used != number.size())
            throw std::invalid_argument("status button " + name + " has no area number after its first \"_\"");
        // The item is null when the child lacks the component; the entry is still listed, and
        // later steps skip it.
        ItemList.push_back({area, child->GetComponent<DLCStatusButtonItem>()});
    }
}

void DLCStatusButtonController::Init() {
    UpdateItems();
    AbDlcManager* m = Manager();
    const auto hooks = AbDlcManager::GetHooks();
    const int32_t world = hooks.currentWorldId ? hooks.currentWorldId() : 0;
    if (m) {
        m->ItemList.clear();
        m->hasItemList = true;
        // The area number divided by 100 is the world plus 100: for world 1, areas 10100 to 10199
        // match, such as 10101.
        for (const auto& d : ItemList)
            if (d.AreaID / 100 == world + 100) m->ItemList.push_back(d.AreaID);
    }
    ItemDic.clear();
    for (const auto& d : ItemList) {
        if (!ItemDic.emplace(d.AreaID, d.item).second)
            throw std::invalid_argument("two status buttons for area " + std::to_string(d.AreaID));
        if (!d.item) continue;
        d.item->Init();
        for (engine::GameObject* c : {d.item->canvas_1(), d.item->canvas_2()})
            if (c)
                for (auto* canvas : c->GetComponentsInChildren<engine::Canvas>(true)) canvas->sortingLayerName = kSortingLayer;
        // Uses the overload that takes an item, which leaves _completeList alone, so finished
        // areas stay remembered.
        SetAreaStatus(d.item, AreaStatus::None);
        if (d.item->Percent && d.item->Percent->gameObject()) d.item->Percent->gameObject()->SetActive(false);
    }
    // Comes last so that the manager's list and ItemDic are filled before NeedDownDLC can run.
    TryCheckAreaUnLock();
}

void DLCStatusButtonController::TryCheckAreaUnLock() {
    const auto hooks = AbDlcManager::GetHooks();
    AbDlcManager* m = Manager();
    if (!m) return;
    // Without a worldSwitched hook the world counts as already switched, and the manager is asked
    // at once.
    if (!hooks.worldSwitched || hooks.worldSwitched()) {
        m->NeedDownDLC();
        return;
    }
    // A nonzero id means an observer is already waiting; repeated calls must not add a second one.
    if (switchObserver_) return;
    // Fires once and then unregisters itself. The callback captures this, so OnDestroy has to
    // remove it if the event never came.
    switchObserver_ = EventManager::Instance()->RegisterObserver(GameEventDef::SwitchWorldAsyncOK, [this](auto&) {
        if (AbDlcManager* mgr = Manager()) mgr->NeedDownDLC();
        EventManager::Instance()->UnRegisterObserver(std::exchange(switchObserver_, 0));
    });
}

void DLCStatusButtonController::OnDestroy() {
    if (switchObserver_) EventManager::Instance()->UnRegisterObserver(std::exchange(switchObserver_, 0));
}

DLCStatusButtonItem* DLCStatusButtonController::GetButtonItem(int32_t areaId) const {
    auto it = ItemDic.find(areaId);
    return it == ItemDic.end() ? nullptr : it->second;
}

// Shows a finished download once per area. The first Downloaded records the area and is shown; a
// repeat is ignored as long as the manager confirms the download. Downloading removes the record,
// so finishing again is shown again. _completeList is static, so this memory is shared by all
// controllers and outlives each of them.
void DLCStatusButtonController::SetAreaStatus(int32_t areaId, AreaStatus status) {
    DLCStatusButtonItem* item = GetButtonItem(areaId);
    if (status == AreaStatus::Downloading) _completeList.erase(areaId);
    if (status == AreaStatus::Downloaded) {
        AbDlcManager* m = Manager();
        if (_completeList.count(areaId) && m && m->IsDownloaded(areaId)) return;
        _completeList.insert(areaId);
    }
    SetAreaStatus(item, status);
}

void DLCStatusButtonController::SetAreaStatus(DLCStatusButtonItem* item, AreaStatus status) {
    if (!item) return;
    item->status = status;
    switch (status) {
        case AreaStatus::Downloaded:
            Show(item->DownLoading, false);
            Show(item->DownLoaded, true);
            if (item->DownLoaded)
                if (auto* anim = item->DownLoaded->GetComponent<engine::SkeletonAnimation>()) anim->SetEnabled(true);
            break;
        case AreaStatus::Downloading:
            Show(item->DownLoading, true);
            Show(item->DownLoaded, false);
            // One canvas is for a download that has made progress, the other for one still
            // waiting; exactly one of the two is switched on.
            Show(item->canvas_1(), item->isDowning());
            Show(item->canvas_2(), !item->isDowning());
            break;
        case AreaStatus::None:
            Show(item->DownLoading, false);
            Show(item->DownLoaded, false);
            // Cleared so that the next Downloading starts with the waiting canvas again.
            item->setIsDowning(false);
            SetMask(item, false);
            break;
    }
}

void DLCStatusButtonController::SetMask(DLCStatusButtonItem* item, bool on) {
    // Item must not be null here; the caller has already checked it.
    item->maskNew = on;
    Show(item->maskObject(), on);
}

void DLCStatusButtonController::ResetAreaStatus() {
    for (const auto& d : ItemList) SetAreaStatus(d.AreaID, AreaStatus::None);
}

void DLCStatusButtonController::Update() {
    // The counter returns for 1 to 99 and polls on the 100th call, then starts over.
    if (++_time <= kPollFrames - 1) return;
    _time = 0;
    OnAreaLoadingPercent();
}

void DLCStatusButtonController::OnAreaLoadingPercent() {
    AbDlcManager* m = Manager();
    if (!m) return;
    for (const auto& [area, progress] : m->GetAreaLoadingPercent()) {
        DLCStatusButtonItem* item = GetButtonItem(area);
        // Progress may name areas without a button here, and only buttons already in the
        // downloading look are touched.
        if (!item || !item->DownLoading || !item->DownLoading->activeSelf()) continue;
        // The first progress above 0 swaps the canvases; the flag keeps later polls from repeating
        // it.
        if (progress > 0 && !item->isDowning()) {
            item->setIsDowning(true);
            Show(item->canvas_1(), true);
            Show(item->canvas_2(), false);
        }
        if (item->Percent) item->Percent->SetText("");
    }
}

AbDlcManager* DLCStatusButtonManager::Manager() {
    if (!_abDlcManager) _abDlcManager = RegistryManager();
    return _abDlcManager;
}

void DLCStatusButtonManager::Start() {
    AbDlcManager* m = Manager();
    if (!m || !m->IsValid()) return;
    m->NeedDownDLC();
    // Otherwise the step stays Idle and Update never does anything.
    if (DlcVersions::Instance().updatable()) step_ = Step::WaitConfig;
}

void DLCStatusButtonManager::Update() {
    const auto hooks = AbDlcManager::GetHooks();
    if (step_ == Step::WaitConfig) {
        // A hook that is not set counts as satisfied, here and for the view below.
        if (hooks.appConfigInited && !hooks.appConfigInited()) return;
        EventManager::Instance()->DispatchEvent(GameEventDef::SetupDLCStatusButton, gameObject());
        step_ = Step::WaitView;
        // Returning here leaves the view check to a later Update, after the setup event has been
        // dispatched.
        return;
    }
    if (step_ == Step::WaitView) {
        if (hooks.isViewOpen && !hooks.isViewOpen(kWaitedView)) return;
        // Set before the manager is checked, so this step runs once even when there is no valid
        // manager.
        step_ = Step::Done;
        if (AbDlcManager* m = Manager(); m && m->IsValid()) m->UpdateState();
    }
}

void RegisterDlcStatusButtonKinds() {
    using engine::ComponentFields;
    using engine::ComponentRegistry;
    // One name stands for all three kinds, because they are registered together here.
    if (ComponentRegistry::Has("DLCStatusButtonItem")) return;
    ComponentRegistry::Register<DLCStatusButtonItem>("DLCStatusButtonItem");
    ComponentFields::Add("DLCStatusButtonItem", "DownLoading", &DLCStatusButtonItem::DownLoading);
    ComponentFields::Add("DLCStatusButtonItem", "DownLoaded", &DLCStatusButtonItem::DownLoaded);
    ComponentFields::Add("DLCStatusButtonItem", "Percent", &DLCStatusButtonItem::Percent);
    ComponentFields::Add("DLCStatusButtonItem", "unlock", &DLCStatusButtonItem::unlock);
    ComponentFields::Add("DLCStatusButtonItem", "areaLoading", &DLCStatusButtonItem::areaLoading);
    ComponentRegistry::Register<DLCStatusButtonController>("DLCStatusButtonController");
    ComponentRegistry::Register<DLCStatusButtonManager>("DLCStatusButtonManager");
}

}  // namespace AssetBundleMgr
