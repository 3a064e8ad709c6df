/*
 * Publishes the home widgets to Lua, one script class per component type, and converts values on
 * the way across. A script obtains a widget through its class's static Get, then reads and writes
 * members, calls methods and assigns functions to callback members. Script functions are wrapped
 * as they come in, so an error inside one ends in the log and not in the widget that fired it.
 * Positions and sprites pass through small helpers because the scripts' form differs from the one
 * the widgets hold. The engine classes are bound first, then the farming, warehouse and board
 * groups.
 */
#include "home/features/ui/widget_bindings.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/animation.h"
#include "engine/game_object.h"
#include "engine/particle_system.h"
#include "engine/renderer.h"
#include "engine/ui_graphics.h"
#include "home/features/ui/circle_layout_group.h"
#include "home/features/ui/extend_progress_item.h"
#include "home/features/ui/farm_drag_item.h"
#include "home/features/ui/farm_seed_item.h"
#include "home/features/ui/farming_view.h"
#include "home/features/ui/fishing_prob_bubble.h"
#include "home/features/ui/image_drag_item.h"
#include "home/features/ui/monopoly_battery_com.h"
#include "home/features/ui/monopoly_catch_cash_item.h"
#include "home/features/ui/monopoly_fund_com.h"
#include "home/features/ui/monopoly_grid_com.h"
#include "home/features/ui/monopoly_piece_cat_com.h"
#include "home/features/ui/storage_item.h"
#include "home/features/ui/warehouse_hud.h"
#include "home/edit/iso_edit_controller.h"
#include "home/render/instance_object.h"
#include "home/scene_world/scene_world_controller.h"
#include "home/scene_world/scene_world_manager.h"
#include "runtime/core/singleton.h"
#include "runtime/logging/zb_debug.h"
#include "services/lua/binding/lua_binding.h"

namespace home {

namespace {

using Table = std::optional<Lua::LuaTable>;
using Fn = std::optional<Lua::LuaFunction>;

// Positions cross as {x =, y =, z =} tables and come back as {x, y, z} lists.
engine::Vector3 Vec(const Table& t) {
    // A nil or invalid table gives a default vector, so the bindings below pass optional positions
    // on without a check of their own.
    if (!t || !t->IsValid()) return {};
    // Each key is looked up alone and falls back to 0, so {x = 2, z = 5} becomes (2, 0, 5). Script
    // numbers arrive as double and are narrowed to float here.
    auto c = [&t](const char* k) { return static_cast<float>(t->TryGet<double>(std::string(k)).value_or(0.0)); };
    return {c("x"), c("y"), c("z")};
}
// The element order x, y, z is what scripts index by. Vec looks up named keys instead, so a list
// handed out here has to be rebuilt with x, y and z before it is passed back in.
std::vector<double> List(engine::Vector3 v) { return {v.x, v.y, v.z}; }
std::vector<double> VecOut(engine::Vector3 v) { return List(v); }

// Sprites cross as the bound sprite class; the widgets keep them read-only.
std::shared_ptr<engine::Sprite> SpriteOut(const std::shared_ptr<const engine::Sprite>& s) {
    // No sprite is copied: the result shares ownership with the widget's pointer, and null stays
    // null. The const has to go because the Lua class is bound for the non-const type.
    return std::const_pointer_cast<engine::Sprite>(s);
}
std::vector<std::shared_ptr<engine::Sprite>> SpritesOut(const std::vector<std::shared_ptr<const engine::Sprite>>& set) {
    // The list is built anew on each call, with order and null entries kept. A script that changes
    // its list leaves the widget's own set as it was.
    std::vector<std::shared_ptr<engine::Sprite>> out;
    for (const auto& s : set) out.push_back(SpriteOut(s));
    return out;
}

// A script callback as the widget's; a failing call is logged with its
// member instead of leaving through the pointer event that raised it.
template <class... A>
std::function<void(A...)> Callback(const Fn& fn, std::string member) {
    // Nil becomes an empty std::function. That is how assigning nil clears a callback and why the
    // getters below can report "set" with a plain bool test.
    if (!fn || !fn->IsValid()) return nullptr;
    // The closure takes its own copy of the Lua function, since fn refers to the setter's
    // parameter, which is gone by the time the widget fires the event.
    return [f = *fn, member = std::move(member)](A... args) {
        try {
            f.Call<void>(args...);
        } catch (const std::exception& e) {
            // With member "StorageItem.onDrag" the line reads "StorageItem.onDrag callback: "
            // followed by the exception's text.
            ZBDebug::LogError(member + " callback: " + e.what());
        }
    };
}
std::function<void(engine::Vector3)> PositionCallback(const Fn& fn, std::string member) {
    auto call = Callback<std::vector<double>>(fn, std::move(member));
    // Without this test a nil function would be wrapped in a non-empty lambda around an empty
    // call: the getter would report a callback as set, and firing it would throw
    // std::bad_function_call.
    if (!call) return nullptr;
    return [call](engine::Vector3 v) { call(List(v)); };
}

// Opens the Lua class for T with the two members all widgets here share; the caller chains the
// rest onto the returned handle. T needs a gameObject() and must be a type GetComponent can look
// up.
template <class T>
Lua::Class<T> Widget(Lua::Env& env, const char* name) {
    Lua::Class<T> c(env, name);
    // The null test comes first because a script may pass nil for the object. The result is a raw
    // pointer, so holding it in a script does not by itself keep the widget alive.
    c.Static("Get", [](engine::GameObject* go) -> T* { return go != nullptr ? go->GetComponent<T>() : nullptr; })
        .Property("gameObject", [](T* w) { return w->gameObject(); });
    return c;
}

// A plain callback member, set from a script function (nil clears it).
template <class T, class B>
void Action(Lua::Class<T>& c, const std::string& cls, const char* name, std::function<void()> B::*member) {
    // B is deduced apart from T because &T::member has the type of the class that declares the
    // member, which for an inherited one is the base. Reading the property tells a script only
    // whether a callback is set, not which function it is. The label, such as
    // "FarmSeedItem.onEndDrag", is built once at install time and stored in the setter.
    c.Property(
        name, [member](T* w) { return static_cast<bool>(w->*member); },
        [member, where = cls + "." + name](T* w, Fn fn) { w->*member = Callback<>(fn, where); });
}
template <class T, class B>
void PositionAction(Lua::Class<T>& c, const std::string& cls, const char* name,
                    std::function<void(engine::Vector3)> B::*member) {
    // Differs from Action in the setter: the script function receives one {x, y, z} list as its
    // single argument, not three numbers.
    c.Property(
        name, [member](T* w) { return static_cast<bool>(w->*member); },
        [member, where = cls + "." + name](T* w, Fn fn) { w->*member = PositionCallback(fn, where); });
}

// Looked up anew on each call, so the answer follows the scene world that is current at that
// moment. It is null while the manager has no scene world controller.
IsoEditController* ShownEditController() {
    SceneWorldController* c = Global::Singleton::GetInstance<SceneWorldManager>()->GetSceneWorldController();
    return c != nullptr ? c->gameObject()->GetComponent<IsoEditController>() : nullptr;
}

// The counterpart of SpriteOut: it adds const for the widget's side and shares ownership with the
// script's pointer.
std::shared_ptr<const engine::Sprite> Constant(const std::shared_ptr<engine::Sprite>& s) { return s; }

// Binds the dragging flags and callbacks common to the drag widgets. The flags are declared in a
// base, so &T::isLongTap is a pointer to a base member and the casts turn it into one of T, as
// Field expects. The handle comes by value, so what is added here must land in the Lua class
// behind it and not in the copy; InstallBoard keeps extending its own handle after this call.
template <class T>
void DragItem(Lua::Class<T> c, const std::string& cls) {
    // The members of a base, as the class's own.
    c.Field("isLongTap", static_cast<bool T::*>(&T::isLongTap))
        .Field("isMoved", static_cast<bool T::*>(&T::isMoved))
        .Field("cancelDrag", static_cast<bool T::*>(&T::cancelDrag));
    Action(c, cls, "onBeginDrag", &T::onBeginDrag);
    Action(c, cls, "onEndDrag", &T::onEndDrag);
    Action(c, cls, "onMoved", &T::onMoved);
    PositionAction(c, cls, "onDrag", &T::onDrag);
}
// Adds the two long-tap callbacks to the drag set. ImageDragItem uses DragItem directly and so has
// the isLongTap flag but not these callbacks.
template <class T>
void FarmTool(Lua::Class<T> c, const std::string& cls) {
    DragItem(c, cls);
    Action(c, cls, "onLongTap", &T::onLongTap);
    Action(c, cls, "onLongTapOver", &T::onLongTapOver);
}

void InstallFarming(Lua::Env& env) {
    auto view = Widget<FarmingView>(env, "FarmingView");
    // Inst is read through a function at each access, so scripts see the static member's present
    // value and not the one it had when the bindings were installed.
    view.StaticProperty("Inst", [] { return FarmingView::Inst; })
        .Method("PlayPlantingSeedsEff", [](FarmingView* v, std::shared_ptr<engine::Sprite> sprite, Table pos) {
            v->PlayPlantingSeedsEff(Constant(sprite), Vec(pos));
        });

    auto seed = Widget<FarmSeedItem>(env, "FarmSeedItem");
    // Init is wrapped only to make the sprite const. plantId and Planting have getters alone, so a
    // script sets the plant through Init and not by assignment.
    seed.Method("Init",
                [](FarmSeedItem* s, int32_t plantId, std::shared_ptr<engine::Sprite> sprite, ::ReuseScrollRect* scroll) {
                    s->Init(plantId, Constant(sprite), scroll);
                })
        .Property("plantId", [](FarmSeedItem* s) { return s->_plantId; })
        .Property("Planting", [](FarmSeedItem* s) { return s->Planting(); })
        .Property(
            "onConfirmDragDirection", [](FarmSeedItem* s) { return static_cast<bool>(s->onConfirmDragDirection); },
            [](FarmSeedItem* s, Fn fn) {
                // This callback carries a bool, which Action's void() form cannot, so the property
                // is written out and its log label spelled by hand.
                s->onConfirmDragDirection = Callback<bool>(fn, "FarmSeedItem.onConfirmDragDirection");
            });
    PositionAction(seed, "FarmSeedItem", "onDrag", &FarmSeedItem::onDrag);
    Action(seed, "FarmSeedItem", "onEndDrag", &FarmSeedItem::onEndDrag);
    Action(seed, "FarmSeedItem", "onPointerDown", &FarmSeedItem::onPointerDown);
    Action(seed, "FarmSeedItem", "onPointerUp", &FarmSeedItem::onPointerUp);

    auto locked = Widget<FarmLockedSeedItem>(env, "FarmLockedSeedItem");
    // A locked seed takes just the scroll rect, and of the seed's callbacks it offers only pointer
    // down and up: there is no plant, sprite or drag to bind.
    locked.Method("Init", [](FarmLockedSeedItem* s, ::ReuseScrollRect* scroll) { s->Init(scroll); });
    Action(locked, "FarmLockedSeedItem", "onPointerDown", &FarmLockedSeedItem::onPointerDown);
    Action(locked, "FarmLockedSeedItem", "onPointerUp", &FarmLockedSeedItem::onPointerUp);

    // Both tools share one member set, hence the template. The name is passed twice, once for the
    // Lua class and once for the log labels, and the two should stay equal.
    FarmTool(Widget<FarmDragItem>(env, "FarmDragItem"), "FarmDragItem");
    FarmTool(Widget<FarmHarvestItem>(env, "FarmHarvestItem"), "FarmHarvestItem");
}

void InstallWarehouse(Lua::Env& env) {
    auto hud = Widget<WarehouseHud>(env, "WarehouseHud");
    // Methods whose arguments the binding can carry are given as plain member pointers; those that
    // deal in positions are wrapped in lambdas that use Vec or List.
    hud.StaticProperty("Inst", [] { return WarehouseHud::Inst; })
        .Method("SetWarehouseIconPosAnchor", [](WarehouseHud* h, engine::Transform* t) { h->SetWarehouseIconPosAnchor(t); })
        .Method("GetWarehouseIconPos", [](WarehouseHud* h) { return List(h->GetWarehouseIconPos()); })
        .Method("PlaySliderAnim", &WarehouseHud::PlaySliderAnim)
        .Method("PlayShowAnim", &WarehouseHud::PlayShowAnim)
        .Method("PlyPunchScale", &WarehouseHud::PlyPunchScale)
        .Method("PlayHideAnim", &WarehouseHud::PlayHideAnim)
        .Method("PlayHarvestEff",
                [](WarehouseHud* h, std::string sprite, Table from, int32_t start, int32_t end, int32_t max) {
                    h->PlayHarvestEff(sprite, Vec(from), start, end, max);
                })
        .Property("showState", [](WarehouseHud* h) { return h->showState; });

    auto cell = Widget<StorageItem>(env, "StorageItem");
    // The cell keeps its ids as uint64_t while scripts carry int64_t. The casts keep the bits, so
    // an id of 2^63 or more shows as a negative number yet returns to the same id: 2^64 - 1 reads
    // as -1, and SetIds(-1, ...) restores it. Ids() holds the object id first and the func id
    // second.
    cell.Method("SetIds",
                [](StorageItem* s, int64_t objectId, int64_t funcId, int32_t num) {
                    s->SetIds(static_cast<uint64_t>(objectId), static_cast<uint64_t>(funcId), num);
                })
        .Property("objectId", [](StorageItem* s) { return static_cast<int64_t>(s->Ids().first); })
        .Property("funcId", [](StorageItem* s) { return static_cast<int64_t>(s->Ids().second); })
        .Property("CreateNum", [](StorageItem* s) { return s->CreateNum(); })
        .Field("Active", &StorageItem::Active)
        .Property(
            "HorizontalMode", [](StorageItem* s) { return s->HorizontalMode(); },
            [](StorageItem* s, bool v) { s->HorizontalMode(v); })
        .Property(
            "ScrollRect", [](StorageItem* s) { return s->ScrollRect(); },
            [](StorageItem* s, ::ReuseScrollRect* v) { s->ScrollRect(v); })
        .Property("Dragged", [](StorageItem* s) { return s->Dragged(); })
        // The scripts hold the edit mode as its class (CS.IsoEditController):
        // setting it gives the cell the shown home's controller, nil none.
        .Property(
            "IsoEditController", [](StorageItem* s) { return s->IsoEditController() != nullptr; },
            [](StorageItem* s, Table editMode) {
                // Only the table's validity matters; its content is not read. The controller is
                // looked up once, at the assignment, so this setter does not follow a later change
                // of the shown home, and a script has to assign again for that.
                s->IsoEditController(editMode && editMode->IsValid() ? ShownEditController() : nullptr);
            });
    Action(cell, "StorageItem", "onBeginDrag", &StorageItem::onBeginDrag);
    Action(cell, "StorageItem", "onEndDrag", &StorageItem::onEndDrag);
    Action(cell, "StorageItem", "onCreateObject", &StorageItem::onCreateObject);
    // Bound apart from the others because it passes the drag position; the three above carry no
    // arguments.
    PositionAction(cell, "StorageItem", "onDrag", &StorageItem::onDrag);

    auto progress = Widget<ExtendProgressItem>(env, "ExtendProgressItem");
    progress
        .Property(
            "TargetObj", [](ExtendProgressItem* p) { return p->TargetObj(); },
            [](ExtendProgressItem* p, InstanceObject* target) { p->TargetObj(target); })
        .Method("SetAccelerateBtnRectTransform",
                [](ExtendProgressItem* p, engine::RectTransform* r) { p->SetAccelerateBtnRectTransform(r); });
    // Wrapped like the other callbacks, so a script function that keeps failing logs one error
    // each time it is fired.
    Action(progress, "ExtendProgressItem", "OnUpdate", &ExtendProgressItem::OnUpdate);

    Widget<FishingProbBubble>(env, "FishingProbBubble").Field("_bubbleGO", &FishingProbBubble::_bubbleGO);
}

void InstallBoard(Lua::Env& env) {
    using Cat = MonopolyPieceCatCom;
    // PlayJump alone needs a lambda, to turn the end table into a vector; a nil end therefore
    // means the default position. The times here are plain fields, which scripts read without a
    // call.
    Widget<Cat>(env, "MonopolyPieceCatCom")
        .Method("PlayIdle", &Cat::PlayIdle)
        .Method("PlayJump", [](Cat* c, Table end, PieceDir dir) { c->PlayJump(Vec(end), dir); })
        .Method("PlayTread", &Cat::PlayTread)
        .Method("PlayAppear", &Cat::PlayAppear)
        .Method("PlayerDisappear", &Cat::PlayerDisappear)
        .Method("ChangeRotation", &Cat::ChangeRotation)
        .Method("GetDir", &Cat::GetDir)
        .Method("GetPieceJumpTime", &Cat::GetPieceJumpTime)
        .Method("ResetEffectPosition", &Cat::ResetEffectPosition)
        .Method("SetPieceRotation", &Cat::SetPieceRotation)
        .Field("turnDegree", &Cat::turnDegree)
        .Field("piece", &Cat::piece)
        .Field("Effect", &Cat::Effect)
        .Field("PieceJumpReady", &Cat::PieceJumpReady)
        .Field("PieceJumpTime", &Cat::PieceJumpTime)
        .Field("PieceJumpOver", &Cat::PieceJumpOver)
        .Field("PieceAppearTime", &Cat::PieceAppearTime)
        .Field("PieceDisappearTime", &Cat::PieceDisappearTime)
        .Field("degree", &Cat::degree)
        .Field("oldDir", &Cat::oldDir)
        .Field("pieceAni", &Cat::pieceAni)
        .Field("shadowAni", &Cat::shadowAni)
        .Field("catIdle", &Cat::catIdle)
        .Field("catJump", &Cat::catJump)
        .Field("pieceAppear", &Cat::pieceAppear)
        .Field("pieceDisappear", &Cat::pieceDisappear)
        .Field("pieceTread", &Cat::pieceTread)
        .Field("shadowIdle", &Cat::shadowIdle)
        .Field("shadowJump", &Cat::shadowJump)
        .Field("shadowAppear", &Cat::shadowAppear)
        .Field("shadowDisappear", &Cat::shadowDisappear)
        .Field("shadowTread", &Cat::shadowTread)
        .Field("dirDownAngles", &Cat::dirDownAngles)
        .Field("dirUpAngles", &Cat::dirUpAngles)
        .Field("dirRightAngles", &Cat::dirRightAngles)
        .Field("dirLeftAngles", &Cat::dirLeftAngles);

    using Fund = MonopolyFundCom;
    Widget<Fund>(env, "MonopolyFundCom")
        .Method("SetNumText", &Fund::SetNumText)
        .Method("ShowOpenAni", &Fund::ShowOpenAni)
        .Method("ShowBubbleOpenAni", &Fund::ShowBubbleOpenAni)
        .Field("openEffect", &Fund::openEffect)
        .Field("bubbleAni", &Fund::bubbleAni)
        .Field("numText", &Fund::numText)
        .Field("descText", &Fund::descText);

    using Battery = MonopolyBatteryCom;
    // The two sprites are properties and not fields because the widget holds them as pointers to
    // const, a type with no Lua class here. The getters drop the const through SpriteOut, and the
    // assignment in the setters adds it back.
    Widget<Battery>(env, "MonopolyBatteryCom")
        .Method("ShowFull", &Battery::ShowFull)
        .Method("ShowLight", &Battery::ShowLight)
        .Method("CloneLightBatteries", &Battery::CloneLightBatteries)
        .Method("CloneFullBatteries", &Battery::CloneFullBatteries)
        .Field("full", &Battery::full)
        .Field("fullEffect", &Battery::fullEffect)
        .Field("batteries", &Battery::batteries)
        .Property("graySprite", [](Battery* b) { return SpriteOut(b->graySprite); },
                  [](Battery* b, std::shared_ptr<engine::Sprite> s) { b->graySprite = std::move(s); })
        .Property("lightSprite", [](Battery* b) { return SpriteOut(b->lightSprite); },
                  [](Battery* b, std::shared_ptr<engine::Sprite> s) { b->lightSprite = std::move(s); })
        .Field("particle", &Battery::particle);

    // Reading customSize gives a fresh list, so changing an element does not reach the grid.
    // Assigning replaces the whole vector: with (1, 2, 3) stored, setting {x = 4} leaves (4, 0,
    // 0), not (4, 2, 3).
    Widget<MonopolyGridCom>(env, "MonopolyGridCom")
        .Method("GetDir", &MonopolyGridCom::GetDir)
        .Field("gridDir", &MonopolyGridCom::gridDir)
        .Field("effect", &MonopolyGridCom::effect)
        .Field("TextCom", &MonopolyGridCom::TextCom)
        .Property("customSize", [](MonopolyGridCom* g) { return VecOut(g->customSize); },
                  [](MonopolyGridCom* g, Table t) { g->customSize = Vec(t); });
    Widget<MonopolyGridTextCom>(env, "MonopolyGridTextCom")
        .Field("placeText", &MonopolyGridTextCom::placeText)
        .Field("cashText", &MonopolyGridTextCom::cashText);
    Widget<MonopolyChanceCom>(env, "MonopolyChanceCom").Method("ShowAni", &MonopolyChanceCom::ShowAni);
    // Nothing beyond the shared members, which is enough for a script to find the component and
    // get back to its object.
    Widget<MonopolyFreeParkCom>(env, "MonopolyFreeParkCom");
    Widget<MonopolyBuildCom>(env, "MonopolyBuildCom")
        .Field("roomId", &MonopolyBuildCom::roomId)
        .Field("buildId", &MonopolyBuildCom::buildId);
    Widget<ChangeMeshOrder>(env, "ChangeMeshOrder")
        .Method("SetMeshOrder", &ChangeMeshOrder::SetMeshOrder)
        .Field("meshOrder", &ChangeMeshOrder::meshOrder);
    Widget<MonopolyFriendPieceCom>(env, "MonopolyFriendPieceCom")
        .Field("lastRecordZ", &MonopolyFriendPieceCom::lastRecordZ)
        .Field("spriteMask", &MonopolyFriendPieceCom::spriteMask)
        .Field("headRender", &MonopolyFriendPieceCom::headRender)
        .Field("bgRender", &MonopolyFriendPieceCom::bgRender);
    // ShieldAppearTime and VfxTime are methods, unlike the cat's PieceAppearTime, so scripts have
    // to call them to get the value.
    Widget<MonopolyShieldCom>(env, "MonopolyShieldCom")
        .Method("PlayAppear", &MonopolyShieldCom::PlayAppear)
        .Method("PlayerDisappear", &MonopolyShieldCom::PlayerDisappear)
        .Method("ShieldAppearTime", &MonopolyShieldCom::ShieldAppearTime)
        .Method("VfxTime", &MonopolyShieldCom::VfxTime)
        .Field("shield", &MonopolyShieldCom::shield)
        .Field("shieldAni", &MonopolyShieldCom::shieldAni)
        .Field("shieldAppear", &MonopolyShieldCom::shieldAppear)
        .Field("shieldDisappear", &MonopolyShieldCom::shieldDisappear);
    Widget<CircleLayoutGroup>(env, "CircleLayoutGroup")
        .Method("SetCycleLayout", &CircleLayoutGroup::SetCycleLayout)
        .Field("Radius", &CircleLayoutGroup::Radius)
        .Field("StartAngle", &CircleLayoutGroup::StartAngle)
        .Field("IsAutoRotateSelfToCenter", &CircleLayoutGroup::IsAutoRotateSelfToCenter);

    auto image = Widget<ImageDragItem>(env, "ImageDragItem");
    image.Method("RegisterEvent", &ImageDragItem::RegisterEvent).Method("UnregisterEvent", &ImageDragItem::UnregisterEvent);
    DragItem(image, "ImageDragItem");
    // One loop serves all three because the pairs have the same type, a name and a void() member.
    // A callback with another signature would not fit the list and needs a line of its own.
    for (auto [name, member] : {std::pair{"onTapDown", &ImageDragItem::onTapDown}, std::pair{"onTapUp", &ImageDragItem::onTapUp},
                                std::pair{"onClick", &ImageDragItem::onClick}})
        Action(image, "ImageDragItem", name, member);

    using Cash = MonopolyCatchCashItem;
    auto cash = Widget<Cash>(env, "MonopolyCatchCashItem");
    // ImageDragItem is bound above, so its Lua class exists when it is named as the base, and the
    // drag and tap members are not repeated here. SetClickAction is a method, so a script cannot
    // ask whether an action is set; nil passes an empty function on. The three sprite lists are
    // getters only and are built again at each read, so a script looping over one should keep it
    // in a local.
    cash.template Base<ImageDragItem>()
        .Method("SetColor", &Cash::SetColor)
        .Method("SetTag", &Cash::SetTag)
        .Method("OnClicked", &Cash::OnClicked)
        .Method("SetClickAction",
                [](Cash* c, Fn fn) { c->SetClickAction(Callback<int32_t, int32_t>(fn, "MonopolyCatchCashItem.SetClickAction")); })
        .Field("tag", &Cash::tag)
        .Field("_color", &Cash::_color)
        .Field("image", &Cash::image)
        .Property("greens", [](Cash* c) { return SpritesOut(c->greens); })
        .Property("purples", [](Cash* c) { return SpritesOut(c->purples); })
        .Property("yellows", [](Cash* c) { return SpritesOut(c->yellows); });
}

}  // namespace

// Binds everything into the given environment. The engine classes precede the widget groups, so
// the types that widget members take or return are already bound when those members are added.
void InstallHomeWidgetBindings(Lua::Env& env) {
    // The engine objects the widgets take and hand back.
    // Screens show and hide their parts.
    Lua::Class<engine::GameObject>(env, "GameObject").Method("SetActive", [](engine::GameObject* g, bool on) { g->SetActive(on); });
    // A class bound without members still lets scripts hold such an object and pass it to a
    // widget; they just cannot operate on it directly.
    Lua::Class<engine::Transform>(env, "Transform");
    Lua::Class<engine::RectTransform>(env, "RectTransform");
    // Scripts can read a sprite's name but not set it, in keeping with the const pointers the
    // widgets hold.
    Lua::Class<engine::Sprite>(env, "Sprite").Property("name", [](engine::Sprite* s) { return s->name(); });
    // The parts the board's components name.
    Lua::Class<engine::Animation>(env, "Animation");
    Lua::Class<engine::Text>(env, "Text");
    Lua::Class<engine::Image>(env, "Image");
    Lua::Class<engine::SpriteRenderer>(env, "SpriteRenderer");
    Lua::Class<engine::SpriteMask>(env, "SpriteMask");
    Lua::Class<engine::ParticleSystem>(env, "ParticleSystem");
    Lua::Class<::ReuseScrollRect>(env, "ReuseScrollRect");
    Lua::Class<InstanceObject>(env, "InstanceObject");
    InstallFarming(env);
    InstallWarehouse(env);
    InstallBoard(env);
}

}  // namespace home
