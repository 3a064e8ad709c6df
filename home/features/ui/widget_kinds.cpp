/*
 * Enters the home widgets in the engine's component registry under string names and ties further
 * names to their data members, so template data can refer to both. For each kind the type is
 * registered first and its fields are added after it under the same kind string. Farming and board
 * widgets form two groups, run in that order from one public function that does the work a single
 * time. The strings are the link to the templates: the compiler does not check them, so renaming a
 * C++ member leaves its template name as it was.
 */
#include "home/features/ui/widget_kinds.h"

#include <utility>

#include "engine/component_fields.h"
#include "engine/animation.h"
#include "engine/component_registry.h"
#include "engine/particle_system.h"
#include "engine/renderer.h"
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

namespace home {

namespace {

// The farm view, seed and tool kinds are registered by name alone. In this group only
// WarehouseHud, StorageItem and FishingProbBubble have fields that a template can fill.
void RegisterFarmingKinds() {
    using engine::ComponentFields;
    using engine::ComponentRegistry;
    ComponentRegistry::Register<FarmingView>("FarmingView");
    ComponentRegistry::Register<FarmSeedItem>("FarmSeedItem");
    ComponentRegistry::Register<FarmLockedSeedItem>("FarmLockedSeedItem");
    ComponentRegistry::Register<FarmDragItem>("FarmDragItem");
    ComponentRegistry::Register<FarmHarvestItem>("FarmHarvestItem");
    ComponentRegistry::Register<WarehouseHud>("WarehouseHud");
    // The first string must match the name given to Register, the second is the field name
    // templates use, and the member pointer says where the value goes. A typing error in either
    // string still compiles.
    ComponentFields::Add("WarehouseHud", "warehouseIconRoot", &WarehouseHud::warehouseIconRoot);
    ComponentFields::Add("WarehouseHud", "warehouseIconPosAnchor", &WarehouseHud::warehouseIconPosAnchor);
    ComponentRegistry::Register<StorageItem>("StorageItem");
    // Active is also a Lua field of the same name in the widget bindings, so renaming it for good
    // means changing both places and the templates.
    ComponentFields::Add("StorageItem", "Active", &StorageItem::Active);
    ComponentRegistry::Register<ExtendProgressItem>("ExtendProgressItem");
    ComponentRegistry::Register<FishingProbBubble>("FishingProbBubble");
    ComponentFields::Add("FishingProbBubble", "_bubbleGO", &FishingProbBubble::_bubbleGO);
}

// Registers the board's widgets, after making sure that the engine kinds their fields rely on are
// there.
void RegisterBoardKinds() {
    using engine::ComponentFields;
    using engine::ComponentRegistry;
    // The engine's parts the board's templates give its components.
    if (!ComponentRegistry::Has("Animation")) ComponentRegistry::Register<engine::Animation>("Animation");
    // The engine kinds are not this module's own and may have been registered elsewhere, so each
    // is added only when its name is still free. The widget kinds below have no such test and rely
    // on the single run that RegisterHomeWidgetKinds ensures.
    if (!ComponentRegistry::Has("ParticleSystem")) ComponentRegistry::Register<engine::ParticleSystem>("ParticleSystem");
    if (!ComponentRegistry::Has("SpriteRenderer")) ComponentRegistry::Register<engine::SpriteRenderer>("SpriteRenderer");
    if (!ComponentRegistry::Has("SpriteMask")) ComponentRegistry::Register<engine::SpriteMask>("SpriteMask");
    // Nearly all of the members bound for Lua are template fields too. The exception is oldDir,
    // which scripts can reach but a template cannot preset.
    ComponentRegistry::Register<MonopolyPieceCatCom>("MonopolyPieceCatCom");
    ComponentFields::Add("MonopolyPieceCatCom", "turnDegree", &MonopolyPieceCatCom::turnDegree);
    ComponentFields::Add("MonopolyPieceCatCom", "piece", &MonopolyPieceCatCom::piece);
    ComponentFields::Add("MonopolyPieceCatCom", "pieceAni", &MonopolyPieceCatCom::pieceAni);
    ComponentFields::Add("MonopolyPieceCatCom", "shadowAni", &MonopolyPieceCatCom::shadowAni);
    ComponentFields::Add("MonopolyPieceCatCom", "Effect", &MonopolyPieceCatCom::Effect);
    {
        using Cat = MonopolyPieceCatCom;
        // The braced list compiles only while all ten members have the same type, since its
        // element type is deduced from the pairs. Add is then called once for each name, just as
        // if the ten lines were written out.
        for (auto [name, clip] : {std::pair{"catIdle", &Cat::catIdle}, std::pair{"catJump", &Cat::catJump},
                                  std::pair{"pieceAppear", &Cat::pieceAppear}, std::pair{"pieceDisappear", &Cat::pieceDisappear},
                                  std::pair{"pieceTread", &Cat::pieceTread}, std::pair{"shadowIdle", &Cat::shadowIdle},
                                  std::pair{"shadowJump", &Cat::shadowJump}, std::pair{"shadowAppear", &Cat::shadowAppear},
                                  std::pair{"shadowDisappear", &Cat::shadowDisappear}, std::pair{"shadowTread", &Cat::shadowTread}})
            ComponentFields::Add("MonopolyPieceCatCom", name, clip);
        // The same rule holds for these ten: changing the type of degree alone would stop the list
        // from compiling, and degree would then need its own Add call.
        for (auto [name, value] : {std::pair{"PieceJumpReady", &Cat::PieceJumpReady}, std::pair{"PieceJumpTime", &Cat::PieceJumpTime},
                                   std::pair{"PieceJumpOver", &Cat::PieceJumpOver}, std::pair{"PieceAppearTime", &Cat::PieceAppearTime},
                                   std::pair{"PieceDisappearTime", &Cat::PieceDisappearTime}, std::pair{"degree", &Cat::degree},
                                   std::pair{"dirDownAngles", &Cat::dirDownAngles}, std::pair{"dirUpAngles", &Cat::dirUpAngles},
                                   std::pair{"dirRightAngles", &Cat::dirRightAngles}, std::pair{"dirLeftAngles", &Cat::dirLeftAngles}})
            ComponentFields::Add("MonopolyPieceCatCom", name, value);
    }
    ComponentRegistry::Register<MonopolyFundCom>("MonopolyFundCom");
    ComponentFields::Add("MonopolyFundCom", "openEffect", &MonopolyFundCom::openEffect);
    ComponentFields::Add("MonopolyFundCom", "bubbleAni", &MonopolyFundCom::bubbleAni);
    ComponentFields::Add("MonopolyFundCom", "numText", &MonopolyFundCom::numText);
    ComponentFields::Add("MonopolyFundCom", "descText", &MonopolyFundCom::descText);
    ComponentRegistry::Register<MonopolyBatteryCom>("MonopolyBatteryCom");
    ComponentFields::Add("MonopolyBatteryCom", "batteries", &MonopolyBatteryCom::batteries);
    ComponentFields::Add("MonopolyBatteryCom", "full", &MonopolyBatteryCom::full);
    ComponentFields::Add("MonopolyBatteryCom", "fullEffect", &MonopolyBatteryCom::fullEffect);
    // The sprite members are handed over as they are, pointers to const. The cast the Lua bindings
    // make is not needed, because a template stores into the member directly.
    ComponentFields::Add("MonopolyBatteryCom", "graySprite", &MonopolyBatteryCom::graySprite);
    ComponentFields::Add("MonopolyBatteryCom", "lightSprite", &MonopolyBatteryCom::lightSprite);
    ComponentFields::Add("MonopolyBatteryCom", "particle", &MonopolyBatteryCom::particle);
    // Placed ahead of MonopolyGridCom, whose TextCom field is added below, so this kind is already
    // in the registry by then.
    ComponentRegistry::Register<MonopolyGridTextCom>("MonopolyGridTextCom");
    ComponentFields::Add("MonopolyGridTextCom", "placeText", &MonopolyGridTextCom::placeText);
    ComponentFields::Add("MonopolyGridTextCom", "cashText", &MonopolyGridTextCom::cashText);
    ComponentRegistry::Register<MonopolyGridCom>("MonopolyGridCom");
    ComponentFields::Add("MonopolyGridCom", "gridDir", &MonopolyGridCom::gridDir);
    ComponentFields::Add("MonopolyGridCom", "TextCom", &MonopolyGridCom::TextCom);
    // Templates fill the vector member itself, whereas scripts go through a table with x, y and z
    // keys.
    ComponentFields::Add("MonopolyGridCom", "customSize", &MonopolyGridCom::customSize);
    ComponentFields::Add("MonopolyGridCom", "effect", &MonopolyGridCom::effect);
    // This kind and the next have no fields: a template can list them, but there is nothing to set
    // on them.
    ComponentRegistry::Register<MonopolyChanceCom>("MonopolyChanceCom");
    ComponentRegistry::Register<MonopolyFreeParkCom>("MonopolyFreeParkCom");
    ComponentRegistry::Register<MonopolyBuildCom>("MonopolyBuildCom");
    ComponentFields::Add("MonopolyBuildCom", "roomId", &MonopolyBuildCom::roomId);
    ComponentFields::Add("MonopolyBuildCom", "buildId", &MonopolyBuildCom::buildId);
    ComponentRegistry::Register<ChangeMeshOrder>("ChangeMeshOrder");
    ComponentFields::Add("ChangeMeshOrder", "meshOrder", &ChangeMeshOrder::meshOrder);
    ComponentRegistry::Register<MonopolyFriendPieceCom>("MonopolyFriendPieceCom");
    ComponentFields::Add("MonopolyFriendPieceCom", "spriteMask", &MonopolyFriendPieceCom::spriteMask);
    ComponentFields::Add("MonopolyFriendPieceCom", "headRender", &MonopolyFriendPieceCom::headRender);
    ComponentFields::Add("MonopolyFriendPieceCom", "bgRender", &MonopolyFriendPieceCom::bgRender);
    // lastRecordZ can come from a template and can also be overwritten by a script, so code that
    // reads it should not take the template's value for granted.
    ComponentFields::Add("MonopolyFriendPieceCom", "lastRecordZ", &MonopolyFriendPieceCom::lastRecordZ);
    ComponentRegistry::Register<MonopolyShieldCom>("MonopolyShieldCom");
    ComponentFields::Add("MonopolyShieldCom", "shield", &MonopolyShieldCom::shield);
    ComponentFields::Add("MonopolyShieldCom", "shieldAni", &MonopolyShieldCom::shieldAni);
    ComponentFields::Add("MonopolyShieldCom", "shieldAppear", &MonopolyShieldCom::shieldAppear);
    ComponentFields::Add("MonopolyShieldCom", "shieldDisappear", &MonopolyShieldCom::shieldDisappear);
    ComponentRegistry::Register<CircleLayoutGroup>("CircleLayoutGroup");
    ComponentFields::Add("CircleLayoutGroup", "Radius", &CircleLayoutGroup::Radius);
    ComponentFields::Add("CircleLayoutGroup", "StartAngle", &CircleLayoutGroup::StartAngle);
    ComponentFields::Add("CircleLayoutGroup", "IsAutoRotateSelfToCenter", &CircleLayoutGroup::IsAutoRotateSelfToCenter);
    // Registered without fields: the drag flags and callbacks are reachable from Lua only, not
    // from template data.
    ComponentRegistry::Register<ImageDragItem>("ImageDragItem");
    ComponentRegistry::Register<MonopolyCatchCashItem>("MonopolyCatchCashItem");
    // Lua offers these three lists through getters alone, so scripts cannot replace the sprites
    // that a template supplies.
    ComponentFields::Add("MonopolyCatchCashItem", "greens", &MonopolyCatchCashItem::greens);
    ComponentFields::Add("MonopolyCatchCashItem", "purples", &MonopolyCatchCashItem::purples);
    ComponentFields::Add("MonopolyCatchCashItem", "yellows", &MonopolyCatchCashItem::yellows);
    ComponentFields::Add("MonopolyCatchCashItem", "image", &MonopolyCatchCashItem::image);
    ComponentFields::Add("MonopolyCatchCashItem", "_color", &MonopolyCatchCashItem::_color);
    ComponentFields::Add("MonopolyCatchCashItem", "tag", &MonopolyCatchCashItem::tag);
}

}  // namespace

void RegisterHomeWidgetKinds() {
    // A function-local static is initialised on the first call only, and C++ makes other threads
    // wait until that is finished, so later or concurrent calls do not register anything twice. If
    // a registration throws, the static stays uninitialised and the next call starts again from
    // the farming group. The returned true serves only as a value to store.
    static const bool done = [] {
        RegisterFarmingKinds();
        RegisterBoardKinds();
        return true;
    }();
    (void)done;
}

}  // namespace home
