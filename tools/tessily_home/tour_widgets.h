/*
 * Builds a small screen of feature widgets under one root object and plays pointer gestures on
 * them, so that a tour can run the farming, storage, board and popup features without a user. The
 * constructor wires the objects, hands some of them to the script and installs lookup hooks that
 * turn screen points into fields of the scene. The gesture methods then feed pointer events
 * straight to the widgets or call script functions, and Describe reads back what the widgets show.
 * Both kinds of method append text to one list of lines, which TakeLines empties for the caller.
 */
#pragma once
// The feature screens' widgets a home tour drives: the farming screen's seed
// cell and harvest tool with the planting effects and the warehouse counter,
// the edit mode's storage cell, the board-game room's cat piece and fund
// bubble, and the popups of the content's template (a building's progress
// widget, the fishing tip). The screens' script (FeatureScreens of the
// content's feature_screens.lua) binds the cells and plays the board; the
// tour stands in for the engine's pointer events. The tour has no camera:
// its screen positions are scene positions.

#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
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
#include "home/features/ui/fishing_prob_bubble.h"
#include "home/features/ui/extend_progress_item.h"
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
#include "services/lua/binding/lua_binding.h"
#include "ui/framework/reuse_scroll_rect.h"

namespace tour {

// Lives as the one holder of the global farm lookup: the constructor fills it with lambdas that
// capture this, and the destructor resets it. Two instances at the same time would overwrite each
// other's hooks, and the first to go would clear those of the other.
class TourWidgets {
public:
    // `edit`: the entry's edit controller of the toured scene world;
    // `popups`: the content's popups, taken over; `env`: the machine that
    // runs the screens' script.
    TourWidgets(std::function<home::SceneWorld*()> scene, home::IsoEditController* edit, const std::vector<int32_t>& cropIds,
                engine::GameObject* popups, const Lua::Env& env)
        : scene_(std::move(scene)), edit_(edit), env_(env) {
        // The widgets built below and the popups hang under this root, so the destructor has a
        // single object to destroy.
        root_ = engine::GameObject::Create("TourScreen");
        popups->transform()->SetParent(root_->transform());
        engine::GameObject* view = Child("FarmingView", root_);
        // The effect template is in place before the FarmingView component is added, so the
        // component can find it from its start. The warehouse counter below is built in the same
        // order, children first.
        EffectTemplate("Eff_Plant", view);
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
        engine::GameObject* tool = Child("HarvestTool", root_);
        tool->AddComponent<engine::CanvasGroup>();
        harvest_ = tool->AddComponent<home::FarmHarvestItem>();

        // The edit mode's storage list: a cell pulled out of it hands its
        // object to the edit controller.
        engine::GameObject* storage = Child("StorageList", root_);
        storage->AddComponent<engine::RectTransform>();
        storageScroll_ = storage->AddComponent<::ReuseScrollRect>();
        storageScroll_->content = Child("Content", storage)->AddComponent<engine::RectTransform>();
        // Counts drags that reach the list itself; DragStorage reports the number when the cell
        // was not pulled out.
        storageScroll_->onDrag = [this] { ++storageScrolled_; };
        engine::GameObject* storageCell = Child("StorageCell", storage);
        storageCell->AddComponent<engine::RectTransform>();
        storage_ = storageCell->AddComponent<home::StorageItem>();
        storage_->ScrollRect(storageScroll_);
        storage_->IsoEditController(edit_);
        storage_->onDrag = [this](engine::Vector3) { ++storageDrags_; };
        // Runs when the cell turns into an object for the edit controller. The ids and the count
        // are read back from the controller, not from the cell, so the line shows what was really
        // handed over. storageDrags_ tells how many drags the cell had reported up to then.
        storage_->onCreateObject = [this] {
            const auto ids = edit_->CreateObjectIds();
            lines_.push_back("StorageItem create " + std::to_string(ids.first) + " func " + std::to_string(ids.second) +
                             " count " + std::to_string(edit_->CreateNum()) + " after " + std::to_string(storageDrags_) +
                             " drags over the list");
        };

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

        // The button is searched under the progress widget, so a missing widget leaves the button
        // null too, and the single check below covers both.
        engine::Transform* progress = popups->transform()->Find("ExtendProgress");
        engine::Transform* button = progress != nullptr ? progress->Find("AccelerateBtn") : nullptr;
        engine::Transform* tip = popups->transform()->Find("FishingTip");
        progress_ = progress != nullptr ? progress->gameObject()->GetComponent<home::ExtendProgressItem>() : nullptr;
        tip_ = tip != nullptr ? tip->gameObject()->GetComponent<home::FishingProbBubble>() : nullptr;
        progressButton_ = button != nullptr ? button->gameObject()->GetComponent<engine::RectTransform>() : nullptr;
        if (progress_ == nullptr || tip_ == nullptr || progressButton_ == nullptr)
            throw std::runtime_error("the popups template lacks its progress widget, its button or its fishing tip");
        // The keys are the names by which the script's Open receives its objects. The button goes
        // in as its RectTransform, the others as game objects.
        Lua::LuaTable objects = env_.NewTable();
        objects.Set(std::string("seedCell"), cell);
        objects.Set(std::string("cat"), cat);
        objects.Set(std::string("fund"), fund);
        objects.Set(std::string("progress"), progress_->gameObject());
        objects.Set(std::string("accelerateBtn"), progressButton_);
        objects.Set(std::string("fishingTip"), tip_->gameObject());
        // The script must already have run in env_ at this point, since Script throws when
        // FeatureScreens or its function is absent. Open also comes before the other script calls,
        // because it hands over the cells they work on.
        Script("Open").Call(objects);

        // The screen's scripts keep the crop icons at hand; the sample has no art for them.
        if (home::IFarmingConfigManager* config = home::IHomeFeatureHost::Current().FarmingConfigManager())
            for (int32_t crop : cropIds)
                if (const std::string icon = config->GetFarmCropIconPath(crop); !icon.empty())
                    hud_->spriteCache.emplace(icon, std::make_shared<engine::Sprite>(icon));

        auto& lookup = home::FarmScreenLookup::Current();
        lookup.fieldAt = [this](engine::Vector2 p) { return FieldAt(p); };
        lookup.accelerateBtnScreenPos = [this](const home::InstanceObject& o) { return ObjectScreenPos(o); };
        // With no camera to move, a drag near the screen's edge has nothing to follow, so the hook
        // does nothing.
        lookup.followEdge = [](engine::Vector2) {};
    }
    ~TourWidgets() {
        // The hooks go first: they capture this and must not be called once the object is gone.
        home::FarmScreenLookup::Current() = {};
        engine::Object::DestroyImmediate(root_);
    }
    // The lambdas in the widgets and in the lookup hold this object's address, so a copy would
    // leave them pointing at the original.
    TourWidgets(const TourWidgets&) = delete;
    TourWidgets& operator=(const TourWidgets&) = delete;

    // Lines of what the widgets did since the last call.
    std::vector<std::string> TakeLines() { return std::exchange(lines_, {}); }

    // A seed dragged out of the list, up past the planting distance, then over the screen point.
    void DragSeed(int32_t plantId, engine::Vector2 over) {
        // The cell is bound to the plant and its list before the press, so the gesture acts on the
        // requested seed.
        Script("BindSeed").Call(plantId, std::make_shared<engine::Sprite>("seed" + std::to_string(plantId)), scroll_);
        // Effects in use are counted before and after the gesture, and the difference is what the
        // gesture left running. With 3 in use before and 5 after, the line says 2.
        const size_t before = Active(farmingView_->effectPlantObjPool->CreatedCount(), farmingView_->effectPlantObjPool->IdleCount());
        // The press lies 200 below the target, and the drag goes up in two steps. For a target of
        // (300, 500) the press is at (300, 300), then the drags are at (300, 380) and (300, 500).
        // The release happens at the target, as the event keeps its last position.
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
        // Takes the script's lines first, so they stand before the effects line of the same
        // gesture.
        Heard();
        const size_t after = Active(farmingView_->effectPlantObjPool->CreatedCount(), farmingView_->effectPlantObjPool->IdleCount());
        lines_.push_back("FarmingView effects " + std::to_string(after - before));
    }

    // The harvest tool dragged over the screen point.
    void DragHarvest(engine::Vector2 over) {
        // The whole gesture stays on one point, as the tool is placed directly over the target.
        // The line written at the end tells that the gesture was played, not that something was
        // harvested.
        engine::PointerEventData e;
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
        // Both counters start from zero for each gesture, so the reported numbers belong to this
        // drag alone.
        storageDrags_ = storageScrolled_ = 0;
        Core::TouchSystem::Skivan* touch = Core::TouchSystem::Skivan::Instance();
        // Replaces the touch system's UI test for the length of the gesture and keeps the old one
        // to put back. A press at y 100 makes points below y 160 count as list. With a move of (0,
        // 200) the drags at 120 and 140 are over the list, and the one at 160 is the first past
        // it.
        auto overUi = std::exchange(touch->overUiTest, [from](engine::Vector2 p) { return p.y < from.y + 60; });
        engine::PointerEventData e;
        e.position = from;
        storage_->OnPointerDown(e);
        e.position = {from.x + move.x * 0.1f, from.y + move.y * 0.1f};
        storage_->OnBeginDrag(e);
        // Read right after the drag begins, before the later drags and the release can change the
        // cell's state.
        const bool pulled = storage_->PullingOut();
        for (int i = 2; i <= 10; ++i) {
            // Each point is computed from the press, not from the previous point, so rounding does
            // not add up and the tenth step ends at from plus move.
            e.position = {from.x + move.x * 0.1f * static_cast<float>(i), from.y + move.y * 0.1f * static_cast<float>(i)};
            storage_->OnDrag(e);
        }
        storage_->OnEndDrag(e);
        storage_->OnPointerUp(e);
        touch->overUiTest = std::move(overUi);
        // A cell that was pulled out is reported by its onCreateObject callback instead.
        if (!pulled) lines_.push_back("StorageItem scroll " + std::to_string(storageScrolled_));
    }

    void JumpPiece(engine::Vector3 to, int32_t dir) {
        // Only x and y reach the script; z is dropped.
        Script("JumpPiece").Call(to.x, to.y, dir);
        Heard();
    }
    void OpenFund(int64_t start, int64_t end) {
        Script("OpenFund").Call(start, end);
        Heard();
    }

    // What the touched widgets show after the step, where it changed.
    void Describe() {
        // State 4 with the counter inactive adds no line; any other state, or an active counter,
        // is described.
        if (hud_->showState != 4 || hud_->gameObject()->activeSelf())
            Shown(0, "WarehouseHud state " + std::to_string(hud_->showState) +
                         (hud_->sliderText != nullptr ? " bar " + hud_->sliderText->text : std::string()));
        if (cat_->jumpTween) Shown(1, "MonopolyPieceCatCom yaw " + Number(cat_->degree));
        // The harvested crop's icon in the air, where its flight has it.
        if (engine::Transform* pool = hud_->transform()->Find("EffectEffectHarvestFlyObjPool"))
            for (engine::Transform* t : pool->children())
                if (t->gameObject()->activeSelf() && t->gameObject()->GetComponent<home::EffectHarvestFly>() != nullptr) {
                    // Flights share slot 3, so with several in the air each line is compared with
                    // the one shown just before it.
                    const engine::Vector3 p = t->position();
                    char at[64];
                    // One decimal is kept, so a move too small to change the rounded text adds no
                    // new line.
                    std::snprintf(at, sizeof at, "%.1f,%.1f", p.x, p.y);
                    Shown(3, std::string("EffectHarvestFly at ") + at);
                }
        // The progress widget and its button where they stand over their building.
        if (progress_->TargetObj() != nullptr) {
            const engine::Vector2 p = progress_->gameObject()->GetComponent<engine::RectTransform>()->anchoredPosition;
            const engine::Vector2 b = progressButton_->anchoredPosition;
            char at[96];
            std::snprintf(at, sizeof at, "%.1f,%.1f button %.1f,%.1f", p.x, p.y, b.x, b.y);
            Shown(4, std::string("ExtendProgressItem at ") + at);
        } else if (!shown_[4].empty()) {
            // Written only if the widget had been described before; a building's widget that never
            // appeared stays unmentioned. The tip below follows the same rule.
            Shown(4, "ExtendProgressItem off");
        }
        if (tip_->gameObject()->activeSelf() || !shown_[5].empty())
            Shown(5, std::string("FishingProbBubble ") + (tip_->gameObject()->activeSelf() ? "shown" : "hidden"));
        if (!fund_->numText->text.empty())
            Shown(2, "MonopolyFundCom shows " + fund_->numText->text +
                         (fund_->bubbleAni->gameObject()->activeSelf() ? "" : ", hidden"));
    }

private:
    // Adds a line only when it differs from the last one in the same slot. "FishingProbBubble
    // shown" twice in a row gives one line, and a later "hidden" gives a second.
    void Shown(size_t widget, std::string line) {
        if (shown_[widget] == line) return;
        shown_[widget] = line;
        lines_.push_back(std::move(line));
    }
    static size_t Active(size_t created, size_t idle) { return created - idle; }
    // A function of the screens' script.
    Lua::LuaFunction Script(const char* name) const {
        // Looked up afresh at each call, so a function replaced in the environment takes effect at
        // once. A missing table, a missing function or an invalid one ends in the same exception,
        // which names the function.
        const auto screens = env_.Global().TryGet<Lua::LuaTable>(std::string("FeatureScreens"));
        const auto fn = screens && screens->IsValid() ? screens->TryGet<Lua::LuaFunction>(std::string(name)) : std::nullopt;
        if (!fn || !fn->IsValid()) throw std::runtime_error(std::string("the feature screens' script has no ") + name);
        return *fn;
    }
    // What the script's widgets said since the last call.
    void Heard() {
        for (std::string& line : Script("TakeLines").Call<std::vector<std::string>>()) lines_.push_back(std::move(line));
    }
    static std::string Number(float v) {
        std::string s = std::to_string(v);
        // std::to_string writes six decimals, so 12.5 comes as "12.500000" and is cut to "12.5".
        // The cut stops at the point, which protects the zeros before it: "90.000000" becomes
        // "90." and then "90".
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
        // Gives the template a child named seedImg that carries the Image.
        Child("seedImg", Child(name, parent))->AddComponent<engine::Image>();
    }
    home::Field* FieldAt(engine::Vector2 p) const {
        home::SceneWorld* s = scene_();
        // The scene or one of its parts may be absent; the answer is then null, meaning no field
        // under the point.
        if (s == nullptr || s->Operator() == nullptr || s->WorldData() == nullptr || s->Renderer() == nullptr) return nullptr;
        // Goes from screen to logic position to grid cell, then asks for the buildings in an area
        // of one cell. Cell (4, 7) gives the area {4, 7, 5, 8}.
        const home::int2 g = s->WorldData()->Setting().LogicPosToLogicGrid(s->Renderer()->ScreenPosToLogicPos({p.x, p.y, 0}));
        return home::FarmingUtils::GetFieldByInstanceObjDatas(
            s->Operator()->QueryArea(home::ObjectBlockType::Build, {g.x, g.y, g.x + 1, g.y + 1}));
    }
    engine::Vector2 ObjectScreenPos(const home::InstanceObject& o) const {
        home::SceneWorld* s = scene_();
        if (s == nullptr || s->Renderer() == nullptr) return {};
        const home::int4 a = o.Data().data.aabb;
        // The middle of the object's box: x and z bound it one way, y and w the other. Multiplying
        // by 0.5f keeps the half of an odd sum, so 3 and 4 give 3.5. Without a scene or renderer
        // the method returns a default point instead.
        const engine::Vector3 p = s->Renderer()->LogicPosToScreenPos({(a.x + a.z) * 0.5f, (a.y + a.w) * 0.5f});
        return {p.x, p.y};
    }

    // Asked again at each lookup, so the scene may change or be absent between steps; callers
    // check for null.
    std::function<home::SceneWorld*()> scene_;
    engine::GameObject* root_ = nullptr;
    home::FarmingView* farmingView_ = nullptr;
    home::WarehouseHud* hud_ = nullptr;
    ::ReuseScrollRect* scroll_ = nullptr;
    home::FarmSeedItem* seed_ = nullptr;
    home::FarmHarvestItem* harvest_ = nullptr;
    ::ReuseScrollRect* storageScroll_ = nullptr;
    // Not owned. The storage cell and its callback use it, so it must stay valid as long as
    // gestures are played.
    home::IsoEditController* edit_ = nullptr;
    home::StorageItem* storage_ = nullptr;
    int storageDrags_ = 0, storageScrolled_ = 0;
    home::MonopolyPieceCatCom* cat_ = nullptr;
    home::MonopolyFundCom* fund_ = nullptr;
    home::ExtendProgressItem* progress_ = nullptr;
    engine::RectTransform* progressButton_ = nullptr;
    home::FishingProbBubble* tip_ = nullptr;
    // Held by reference, so the environment must outlive this object.
    const Lua::Env& env_;
    std::vector<std::string> lines_;
    // The last line per slot, by the index passed to Shown: 0 counter, 1 cat, 2 fund, 3 harvest
    // flight, 4 progress widget, 5 fishing tip. An empty string means that nothing has been shown
    // there yet. A new kind of line needs its own index and a larger array.
    std::string shown_[6];
};

}  // namespace tour
