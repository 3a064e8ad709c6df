/*
 * Builds a small tree of game objects in code, puts the real feature components on it, and plays
 * pointer events and calls into them so a tour can exercise them without a loaded screen. The
 * constructor wires the widgets to each other, to the edit controller and to the shared farm
 * lookup, which answers from whatever scene the callback returns at that moment. The drag, jump
 * and fund methods each act on one widget, while Describe reads what the widgets show afterwards.
 * Both append text to one list of lines, which TakeLines hands over and empties.
 */
#pragma once
// The feature screens' widgets a home tour drives: the farming screen's seed
// cell and harvest tool with the planting effects and the warehouse counter,
// the edit mode's storage cell, and the board-game room's cat piece and fund
// bubble. The tour has no
// camera: its screen positions are scene positions.

#include <cstdio>
#include <functional>
#include <memory>
#include <utility>
#include <string>
#include <vector>

#include "engine/event_system.h"
#include "engine/game_object.h"
#include "engine/object.h"
#include "engine/transform.h"
#include "engine/ui_graphics.h"
#include "home/features/farming_utils.h"
#include "home/features/field.h"
#include "home/features/home_feature_host.h"
#include "home/features/ui/farm_drag_item.h"
#include "home/features/ui/farm_seed_item.h"
#include "home/features/ui/effect_plant.h"
#include "home/features/ui/farming_view.h"
#include "home/features/ui/monopoly_fund_com.h"
#include "home/features/ui/monopoly_piece_cat_com.h"
#include "home/features/ui/storage_item.h"
#include "home/features/ui/warehouse_hud.h"
#include "home/edit/iso_edit_controller.h"
#include "home/render/instance_object.h"
#include "home/render/world_renderer.h"
#include "home/scene_world/scene_world.h"
#include "home/scene_world/scene_world_operator.h"
#include "home/world_data/world_data.h"
#include "runtime/input/skivan.h"
#include "ui/framework/reuse_scroll_rect.h"

namespace tour {

// Callbacks stored in the widgets and in the shared farm lookup capture `this`, so the object must
// stay at one address; hence no copying. The lookup is one shared object that the constructor
// overwrites and the destructor resets, so keep one instance alive at a time.
class TourWidgets {
public:
    // `edit`: the entry's edit controller of the toured scene world.
    TourWidgets(std::function<home::SceneWorld*()> scene, home::IsoEditController* edit, const std::vector<int32_t>& cropIds)
        : scene_(std::move(scene)), edit_(edit) {
        // Everything below hangs under this root, so destroying it in the destructor takes the
        // whole tree along.
        root_ = engine::GameObject::Create("TourScreen");
        engine::GameObject* view = Child("FarmingView", root_);
        EffectTemplate("Eff_Plant", view);
        // Added after its effect template, as the warehouse counter is after its children, so a
        // lookup by name made while the component is being added finds them.
        farmingView_ = view->AddComponent<home::FarmingView>();

        engine::GameObject* hud = Child("WarehouseHud", root_);
        hud->AddComponent<engine::RectTransform>();
        Child("iconImg", hud);
        EffectTemplate("Eff_PlantHarvest", hud);
        engine::GameObject* bar = Child("Slider", Child("SliderPH", hud));
        bar->AddComponent<engine::Slider>();
        Child("sliderText", bar)->AddComponent<engine::Text>();
        hud_ = hud->AddComponent<home::WarehouseHud>();

        engine::GameObject* list = Child("SeedList", root_);
        list->AddComponent<engine::RectTransform>();
        scroll_ = list->AddComponent<::ReuseScrollRect>();
        scroll_->content = Child("Content", list)->AddComponent<engine::RectTransform>();
        engine::GameObject* cell = Child("SeedCell", list);
        cell->AddComponent<engine::RectTransform>();
        cell->AddComponent<engine::CanvasGroup>();
        seed_ = cell->AddComponent<home::FarmSeedItem>();
        // The flag tells which way the drag was decided: true leaves a "scroll" line, false a
        // "plant" line.
        seed_->onConfirmDragDirection = [this](bool scroll) {
            lines_.push_back(std::string("FarmSeedItem ") + (scroll ? "scroll" : "plant"));
        };
        engine::GameObject* tool = Child("HarvestTool", root_);
        tool->AddComponent<engine::CanvasGroup>();
        harvest_ = tool->AddComponent<home::FarmHarvestItem>();

        // The edit mode's storage list: a cell pulled out of it hands its
        // object to the edit controller.
        engine::GameObject* storage = Child("StorageList", root_);
        storage->AddComponent<engine::RectTransform>();
        storageScroll_ = storage->AddComponent<::ReuseScrollRect>();
        storageScroll_->content = Child("Content", storage)->AddComponent<engine::RectTransform>();
        storageScroll_->onDrag = [this] { ++storageScrolled_; };
        engine::GameObject* storageCell = Child("StorageCell", storage);
        storageCell->AddComponent<engine::RectTransform>();
        storage_ = storageCell->AddComponent<home::StorageItem>();
        storage_->ScrollRect(storageScroll_);
        storage_->IsoEditController(edit_);
        storage_->onDrag = [this](engine::Vector3) { ++storageDrags_; };
        // Reads the ids and the count back from the edit controller, so the line shows what
        // reached it and not what DragStorage passed in. `edit_` must be valid whenever this
        // fires.
        storage_->onCreateObject = [this] {
            const auto ids = edit_->CreateObjectIds();
            lines_.push_back("StorageItem create " + std::to_string(ids.first) + " func " + std::to_string(ids.second) +
                             " count " + std::to_string(edit_->CreateNum()) + " after " + std::to_string(storageDrags_) +
                             " drags over the list");
        };

        // The board's components get their parts by direct assignment; the bubble's animation sits
        // on the object whose active flag Describe later reads.
        engine::GameObject* board = Child("Board", root_);
        engine::GameObject* cat = Child("Cat", board);
        cat_ = cat->AddComponent<home::MonopolyPieceCatCom>();
        cat_->piece = Child("piece", cat);
        engine::GameObject* fund = Child("Fund", board);
        engine::GameObject* bubble = Child("bubble", fund);
        fund_ = fund->AddComponent<home::MonopolyFundCom>();
        fund_->bubbleAni = bubble->AddComponent<engine::Animation>();
        fund_->numText = Child("num", bubble)->AddComponent<engine::Text>();
        fund_->descText = Child("desc", bubble)->AddComponent<engine::Text>();

        // The screen's scripts keep the crop icons at hand; the sample has no art for them.
        if (home::IFarmingConfigManager* config = home::IHomeFeatureHost::Current().FarmingConfigManager())
            for (int32_t crop : cropIds)
                if (const std::string icon = config->GetFarmCropIconPath(crop); !icon.empty())
                    hud_->spriteCache.emplace(icon, std::make_shared<engine::Sprite>(icon));

        // From here the farm code's lookups run through this object: a screen point to the field
        // under it, and a field back to its screen point.
        auto& lookup = home::FarmScreenLookup::Current();
        lookup.fieldAt = [this](engine::Vector2 p) { return FieldAt(p); };
        lookup.accelerateBtnScreenPos = [this](home::Field& f) { return FieldScreenPos(f); };
        // An empty function, not an unset one, so calling it does nothing.
        lookup.followEdge = [](engine::Vector2) {};
    }
    ~TourWidgets() {
        // Cleared before the tree goes, since these functions hold `this` and would otherwise
        // outlive it.
        home::FarmScreenLookup::Current() = {};
        engine::Object::DestroyImmediate(root_);
    }
    TourWidgets(const TourWidgets&) = delete;
    TourWidgets& operator=(const TourWidgets&) = delete;

    // Lines of what the widgets did since the last call.
    std::vector<std::string> TakeLines() { return std::exchange(lines_, {}); }

    // A seed dragged out of the list, up past the planting distance, then over the screen point.
    void DragSeed(int32_t plantId, engine::Vector2 over) {
        seed_->Init(plantId, std::make_shared<engine::Sprite>("seed" + std::to_string(plantId)), scroll_);
        // Counted before and after the gesture, so the line reports the change in effects in use,
        // not the pool's total.
        const size_t before = Active(farmingView_->effectPlantObjPool->CreatedCount(), farmingView_->effectPlantObjPool->IdleCount());
        // The press lies 200 below the target. For a target of (300, 500) it is at (300, 300), and
        // the two drag events follow at (300, 380) and (300, 500).
        const engine::Vector2 start{over.x, over.y - 200};
        engine::PointerEventData e;
        e.position = start;
        seed_->OnPointerDown(e);
        seed_->OnBeginDrag(e);
        for (const engine::Vector2 p : {engine::Vector2{start.x, start.y + 80}, over}) {
            e.position = p;
            seed_->OnDrag(e);
        }
        seed_->OnEndDrag(e);
        seed_->OnPointerUp(e);
        const size_t after = Active(farmingView_->effectPlantObjPool->CreatedCount(), farmingView_->effectPlantObjPool->IdleCount());
        lines_.push_back("FarmingView effects " + std::to_string(after - before));
    }

    // The harvest tool dragged over the screen point.
    void DragHarvest(engine::Vector2 over) {
        engine::PointerEventData e;
        // One position serves the whole gesture, so the tool is over the target from the press on.
        e.position = over;
        harvest_->OnPointerDown(e);
        harvest_->OnBeginDrag(e);
        harvest_->OnDrag(e);
        harvest_->OnEndDrag(e);
        harvest_->OnPointerUp(e);
        lines_.push_back("FarmHarvestItem drag");
    }

    // A storage cell pressed at the screen point and dragged by `move`; the
    // list covers the 60 pixels above the press, the world lies past them.
    void DragStorage(uint64_t objectId, uint64_t funcId, int32_t count, engine::Vector2 from, engine::Vector2 move) {
        storage_->SetIds(objectId, funcId, count);
        // Both counters start from zero for each drag, because the lines written below and in
        // onCreateObject quote them.
        storageDrags_ = storageScrolled_ = 0;
        Core::TouchSystem::Skivan* touch = Core::TouchSystem::Skivan::Instance();
        auto overUi = std::exchange(touch->overUiTest, [from](engine::Vector2 p) { return p.y < from.y + 60; });
        engine::PointerEventData e;
        e.position = from;
        storage_->OnPointerDown(e);
        // The drag begins a tenth of the way along, and the loop adds the other nine tenths. With
        // a move of (0, 400) it begins 40 above the press, still over the list, and the first loop
        // step at 80 is already over the world.
        e.position = {from.x + move.x * 0.1f, from.y + move.y * 0.1f};
        storage_->OnBeginDrag(e);
        // Read right after the drag begins, so the later drag and release events cannot change the
        // answer.
        const bool pulled = storage_->PullingOut();
        for (int i = 2; i <= 10; ++i) {
            e.position = {from.x + move.x * 0.1f * static_cast<float>(i), from.y + move.y * 0.1f * static_cast<float>(i)};
            storage_->OnDrag(e);
        }
        storage_->OnEndDrag(e);
        storage_->OnPointerUp(e);
        touch->overUiTest = std::move(overUi);
        // Only a drag that did not pull the cell out is reported here; a pulled one is reported by
        // onCreateObject if that fires.
        if (!pulled) lines_.push_back("StorageItem scroll " + std::to_string(storageScrolled_));
    }

    void JumpPiece(engine::Vector3 to, int32_t dir) {
        // `dir` is cast unchecked, so the caller must pass a valid PieceDir number.
        cat_->PlayJump(to, static_cast<home::PieceDir>(dir));
        lines_.push_back("MonopolyPieceCatCom jump " + std::to_string(cat_->GetPieceJumpTime()));
    }
    void OpenFund(int64_t start, int64_t end) {
        fund_->ShowBubbleOpenAni(start, end, false);
        lines_.push_back("MonopolyFundCom from " + std::to_string(start));
    }

    // What the touched widgets show after the step, where it changed.
    void Describe() {
        // Skipped only when the state is 4 and the object is inactive; either one alone still
        // gives a line.
        if (hud_->showState != 4 || hud_->gameObject()->activeSelf())
            Shown(0, "WarehouseHud state " + std::to_string(hud_->showState) +
                         (hud_->sliderText != nullptr ? " bar " + hud_->sliderText->text : std::string()));
        if (cat_->jumpTween) Shown(1, "MonopolyPieceCatCom yaw " + Number(cat_->degree));
        // The harvested crop's icon in the air, where its flight has it.
        if (engine::Transform* pool = hud_->transform()->Find("EffectEffectHarvestFlyObjPool"))
            for (engine::Transform* t : pool->children())
                if (t->gameObject()->activeSelf() && t->gameObject()->GetComponent<home::EffectHarvestFly>() != nullptr) {
                    const engine::Vector3 p = t->position();
                    char at[64];
                    // One decimal also sets how fine a move counts as a change: 12.31 and 12.34
                    // both print 12.3 and add no second line.
                    std::snprintf(at, sizeof at, "%.1f,%.1f", p.x, p.y);
                    Shown(3, std::string("EffectHarvestFly at ") + at);
                }
        // The ", hidden" ending is part of the compared text, so hiding the bubble gives a new
        // line even when the number stays the same.
        if (!fund_->numText->text.empty())
            Shown(2, "MonopolyFundCom shows " + fund_->numText->text +
                         (fund_->bubbleAni->gameObject()->activeSelf() ? "" : ", hidden"));
    }

private:
    // Adds a line only when it differs from the last one in the same slot. TakeLines leaves the
    // slots alone, so an unchanged state is not repeated after the lines are taken. `widget` must
    // be below 4, the size of `shown_`.
    void Shown(size_t widget, std::string line) {
        if (shown_[widget] == line) return;
        shown_[widget] = line;
        lines_.push_back(std::move(line));
    }
    static size_t Active(size_t created, size_t idle) { return created - idle; }
    // std::to_string gives six decimals, and the trailing zeros go first, then a bare point:
    // 12.500000 becomes 12.5, and 90.000000 becomes "90." and then 90. The point stops the
    // stripping, so whole tens keep their zeros.
    static std::string Number(float v) {
        std::string s = std::to_string(v);
        s.erase(s.find_last_not_of('0') + 1);
        if (!s.empty() && s.back() == '.') s.pop_back();
        return s;
    }
    static engine::GameObject* Child(const char* name, engine::GameObject* parent) {
        engine::GameObject* go = engine::GameObject::Create(name);
        go->transform()->SetParent(parent->transform());
        return go;
    }
    static void EffectTemplate(const char* name, engine::GameObject* parent) {
        Child("seedImg", Child(name, parent))->AddComponent<engine::Image>();
    }
    // Goes from screen point to logic position to grid cell, then asks for Build objects in that
    // single cell: cell (3, 5) queries {3, 5, 4, 6}. Null when the scene or any part it needs is
    // absent.
    home::Field* FieldAt(engine::Vector2 p) const {
        home::SceneWorld* s = scene_();
        if (s == nullptr || s->Operator() == nullptr || s->WorldData() == nullptr || s->Renderer() == nullptr) return nullptr;
        const home::int2 g = s->WorldData()->Setting().LogicPosToLogicGrid(s->Renderer()->ScreenPosToLogicPos({p.x, p.y, 0}));
        return home::FarmingUtils::GetFieldByInstanceObjDatas(
            s->Operator()->QueryArea(home::ObjectBlockType::Build, {g.x, g.y, g.x + 1, g.y + 1}));
    }
    engine::Vector2 FieldScreenPos(home::Field& f) const {
        home::SceneWorld* s = scene_();
        if (s == nullptr || s->Renderer() == nullptr || f.InstanceObject() == nullptr) return {};
        const home::int4 a = f.InstanceObject()->Data().data.aabb;
        // The middle of the field's box, halved as floats so odd sums keep their half: {3, 5, 4,
        // 6} gives (3.5, 5.5).
        const engine::Vector3 p = s->Renderer()->LogicPosToScreenPos({(a.x + a.z) * 0.5f, (a.y + a.w) * 0.5f});
        return {p.x, p.y};
    }

    // Asked again at each lookup and never cached, so the scene may change or be null between
    // steps.
    std::function<home::SceneWorld*()> scene_;
    // The widget pointers below point into this tree and are not freed separately.
    engine::GameObject* root_ = nullptr;
    home::FarmingView* farmingView_ = nullptr;
    home::WarehouseHud* hud_ = nullptr;
    ::ReuseScrollRect* scroll_ = nullptr;
    home::FarmSeedItem* seed_ = nullptr;
    home::FarmHarvestItem* harvest_ = nullptr;
    ::ReuseScrollRect* storageScroll_ = nullptr;
    // Borrowed from the caller and not released here; it must outlive the storage drags.
    home::IsoEditController* edit_ = nullptr;
    home::StorageItem* storage_ = nullptr;
    int storageDrags_ = 0, storageScrolled_ = 0;
    home::MonopolyPieceCatCom* cat_ = nullptr;
    home::MonopolyFundCom* fund_ = nullptr;
    std::vector<std::string> lines_;
    // Last line per slot: 0 warehouse counter, 1 cat piece, 2 fund bubble, 3 flying harvest icons,
    // which share one slot.
    std::string shown_[4];
};

}  // namespace tour
