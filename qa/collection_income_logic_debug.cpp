/*
 * Draws per-cell income labels from a map that the running level fills in reply to messages. A GUI
 * pass posts its requests and then reads whatever the map holds at that moment, so labels can show
 * the answer to an earlier request. The request counter restarts whenever the component is
 * enabled.
 */
#include "qa/collection_income_logic_debug.h"

#include <string>

#include "engine/camera.h"
#include "engine/component_fields.h"
#include "engine/component_registry.h"
#include "engine/game_object.h"
#include "match3/board/game_logic.h"
#include "match3/bus/game_message_view_center.h"
#include "match3/bus/message_structs.h"
#include "match3/core/logic_time.h"
#include "qa/test_game.h"

namespace Core::QA {

void RegisterCollectionIncomeLogicDebugKind() {
    // The static's initialiser runs on the first call only, so later calls register nothing twice.
    static const bool registered = [] {
        const std::string kind = "CollectionIncomeLogicDebug";
        engine::ComponentRegistry::Register<CollectionIncomeLogicDebug>(kind);
        engine::ComponentFields::Add(kind, "openGui", &CollectionIncomeLogicDebug::openGui);
        engine::ComponentFields::Add(kind, "enableIncome", &CollectionIncomeLogicDebug::enableIncome);
        engine::ComponentFields::Add(kind, "showIncomeCouple", &CollectionIncomeLogicDebug::showIncomeCouple);
        return true;
    }();
    (void)registered;
}

void CollectionIncomeLogicDebug::OnEnable() { passes_ = 0; }

void CollectionIncomeLogicDebug::OnGUI() {
    // Cleared before the early returns, so a closed overlay or a missing level leaves no old
    // labels.
    labels_.clear();
    if (!openGui) return;
    TestGame* game = TestGame::Instance();
    GameLogic* logic = game != nullptr ? game->GetGameLogic() : nullptr;
    if (logic == nullptr || logic->collectionIncomeLogic == nullptr || logic->ViewCenter == nullptr) return;
    // Counts only passes that get this far and tests before incrementing: after enabling, requests
    // go out on passes 0, 5 and 10.
    if (passes_++ % 5 == 0) {
        if (enableIncome) logic->ViewCenter->AddMessage({TestGameIncomReqTickViewConsumeProcessStruct{}});
        logic->ViewCenter->AddMessage({TestGameIncomReqViewConsumeProcessStructStruct{}});
    }
    engine::Camera* camera = engine::Camera::main();
    engine::GameObject* layer = game->gameLayer();
    for (int32_t r = 0; r < LogicTime::Board_Rows; ++r) {
        for (int32_t c = 0; c < LogicTime::Board_Cols; ++c) {
            const auto income = s_cellAndIncomde.TryGetValue(RowCol(r, c));
            // A cell without an entry gets no label, so labels_ can be shorter than the board.
            if (!income) continue;
            const Point p = logic->getXY(r, c);
            engine::Vector3 at{p.x, p.y, 0};
            if (layer != nullptr) at = layer->transform()->TransformPoint(at);
            if (camera != nullptr) at = camera->WorldToScreenPoint(at);
            Label label;
            label.x = at.x;
            label.y = at.y;
            label.text = std::to_string(showIncomeCouple ? income->incomeCouple : income->income);
            labels_.push_back(std::move(label));
        }
    }
}

}  // namespace Core::QA
