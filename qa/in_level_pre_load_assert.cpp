/*
 * Watches a level's start through an event listener and a factory hook. AddEvent arms the check
 * and sets both, OnViewMade reports while it is armed, and the first OnInSwapAndCanTouch disarms
 * it. The state is static, so one level is watched at a time.
 */
#include "qa/in_level_pre_load_assert.h"

#include "match3/scene/game_res_manager.h"
#include "match3/view/game_view_logic.h"
#include "qa/board_assert.h"

namespace Core {

void InLevelPreLoadAssert::AddEvent(GameViewLogic* logic) {
    isCheck_ = true;
    // The token belongs to the cached view's event, so it is removed there before the cache
    // changes; 0 means no listener.
    if (m_logicCache != nullptr && token_ != 0) m_logicCache->gameViewEvents.OnInSwapAndCanTouch.remove(token_);
    token_ = 0;
    m_logicCache = logic;
    if (logic != nullptr) token_ = logic->gameViewEvents.OnInSwapAndCanTouch.add([] { InSwapAndCanTouch(); });
    GameResManager::Instance().onViewMadeInGet = [](EngineViewId id, int32_t lod, const std::string& name) {
        OnViewMade(id, lod, name);
    };
}

void InLevelPreLoadAssert::InSwapAndCanTouch() {
    isCheck_ = false;
    if (m_logicCache != nullptr && token_ != 0) m_logicCache->gameViewEvents.OnInSwapAndCanTouch.remove(token_);
    token_ = 0;
    m_logicCache = nullptr;
}

void InLevelPreLoadAssert::OnViewMade(EngineViewId id, int32_t lod, const std::string& prefabName) {
    if (!isCheck_ || filter.count(prefabName) != 0) return;
    // An unset isTestScene silences the report, while an unset isRobotOn counts as robot off.
    if (!isTestScene || !isTestScene()) return;
    if (isRobotOn && isRobotOn()) return;
    const char* idName = EngineViewIdName(static_cast<int32_t>(id));
    TestGameAssert::Fail("\n" + std::string(TestGameAssert::NeedSendLogFlag) + "[AssertPreLoad]  Has Load  id:" +
                         (idName != nullptr ? std::string(idName) : std::to_string(static_cast<int32_t>(id))) + " lod:" + std::to_string(lod) + " prefabName " +
                         prefabName);
}

void InLevelPreLoadAssert::ResetForTests() {
    InSwapAndCanTouch();
    isTestScene = nullptr;
    isRobotOn = nullptr;
}

}  // namespace Core
