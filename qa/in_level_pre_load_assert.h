#pragma once
// The preload check of a starting level: from the level's start until its
// board first waits for input, every view object the level's view factory
// has to make because none was pooled is reported (in the test scene, with
// the robot off), except the templates of the exempt set.

#include <cstdint>
#include <functional>
#include <set>
#include <string>

#include "match3/core/engine_view_id.h"

namespace Core {

class GameViewLogic;

class InLevelPreLoadAssert {
public:
    static inline GameViewLogic* m_logicCache = nullptr;
    static inline const std::set<std::string> filter{"WallLink", "WallPoint"};

    static bool IsCheck() { return isCheck_; }
    // Arms the check for the level of this view and listens for its first
    // ready-for-input moment; also puts the check into the view factory.
    static void AddEvent(GameViewLogic* logic);
    static void InSwapAndCanTouch();
    // The view factory's report of a copy it had to make.
    static void OnViewMade(EngineViewId id, int32_t lod, const std::string& prefabName);

    // Whether the report applies: the test scene runs and its robot is off
    // (the test host installs these).
    static inline std::function<bool()> isTestScene;
    static inline std::function<bool()> isRobotOn;

    static void ResetForTests();

private:
    static inline bool isCheck_ = false;
    static inline int32_t token_ = 0;
};

}  // namespace Core
