#pragma once
// The test scene's Lua side: the scripts' table "TestGameScene", found by its
// global name, whose entries the scene calls (each with the table first) at
// its moments, and the level configuration object it supplies. A missing
// entry is skipped; the level configuration functions are required once a
// level number has to be resolved.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "match3/bus/message_structs.h"
#include "match3/core/base_state.h"
#include "services/lua/binding/lua_env.h"

namespace engine {
class GameObject;
}

namespace Core::QA {

class TestGameLua {
public:
    struct LevelConfig {
        int32_t levelId = 0;
        int32_t levelType = 0;
    };

    explicit TestGameLua(Lua::Env& env) : env_(env) {}

    // Looks the table up; once found, reads its entries (true from then on).
    bool TryHookUp();
    bool hooked() const { return luaCallbackTable.IsValid(); }

    void Init();
    // Goals as (goal id, needed count) in level order; the marks of the goal
    // icons and of the moves text, handed over as the goal positions table
    // {targetsGoInfo = {{targetGo = mark}, ...}, stepTextGo = {targetGo = mark}};
    // the goal texts of the panel.
    void LevelStart(int32_t levelId, const std::vector<std::pair<int32_t, int32_t>>& targets,
                    const std::vector<engine::GameObject*>& targetMarks, engine::GameObject* stepTextMark,
                    const std::vector<std::string>& targetTexts);
    void onStateEnter(StateName state);
    void Destroy();
    void SetABTest(int32_t id, const std::string& group);
    void SetSaveDDAData(bool flag);
    void UpdateCollect(bool flag);
    // A goal changed: its row waits (this host flies nothing, so a collected
    // item's row is ready at once) until the scripts have
    // "onTargetChangeCallback"; FlushTargetRows hands the waiting rows over
    // in one call.
    void OnTargetChange(const OnTargetChangeStruct& change);
    void FlushTargetRows();
    bool hasWaitingRows() const { return collectTargetTable.IsValid(); }

    // The level configuration object ("GetLevelConfig"): its maximum level
    // (also written back as "releaseMaxLevel"), the plane label, and the
    // real level id and type of a level number. Throw Lua::LuaException when
    // the scripts lack them.
    int32_t getLevelConfigMaxLevel();
    bool getLevelConfigPlaneLabel();
    LevelConfig getMainLevelConfigById(int32_t level);
    // The level type ("levelType") of a level number ("getLevelConfigById").
    int32_t getLevelConfigLevelType(int32_t level);

    Lua::LuaTable luaCallbackTable;
    Lua::LuaTable collectTargetTable;

private:
    // Calls entry(table, args...) when the entry is a function.
    template <class... A>
    void callEntry(const std::optional<Lua::LuaFunction>& entry, A&&... args);
    Lua::LuaTable levelConfig();

    Lua::Env& env_;
    std::optional<Lua::LuaFunction> init_, levelStart_, stateEnter_, destroy_, setABTest_, setSaveDDAData_,
        updateCollect_;
    Lua::LuaTable levelConfig_;
};

}  // namespace Core::QA
