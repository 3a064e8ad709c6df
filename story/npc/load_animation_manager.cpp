/*
 * Loads the walking speed table, groups its rows by character name and answers speed lookups from
 * those lists. The lists hold pointers into the table, so the table is kept open until Release
 * drops both.
 */
#include "story/npc/load_animation_manager.h"

#include "engine/log_console.h"

namespace story {

void LoadAnimationManager::InitializeAsync() {
    Release();
    LoadMoveSpeedDataAsync();
}

void LoadAnimationManager::LoadMoveSpeedDataAsync() {
    // A load replaces what an earlier one listed: rows are never listed twice.
    Release();
    _moveSpeedTable = tables::KeptTable<AnimationLoad::MoveSpeedTable>::Open(*manager_, kMoveSpeedLocation);
    if (!_moveSpeedTable) {
        engine::LogConsole::Write(engine::LogType::Error, std::string(kMoveSpeedLocation) + " 加载失败");
        return;
    }
    const auto* rows = _moveSpeedTable->table->Data();
    if (!rows) return;
    for (const AnimationLoad::MoveSpeed* row : *rows) {
        if (!row) continue;
        // A row without a name is listed under the empty string, not dropped.
        const std::string name = row->Character() ? row->Character()->str() : std::string();
        MoveSpeedDic[name].push_back(NPC::Tools::MoveSpeed{row, 0, 0});
    }
}

void LoadAnimationManager::Release() {
    // The rows point into the table: drop them first.
    MoveSpeedDic.clear();
    _moveSpeedTable.reset();
}

std::optional<float> LoadAnimationManager::FindSpeed(const std::string& character, int32_t walkingType) const {
    auto it = MoveSpeedDic.find(character);
    if (it == MoveSpeedDic.end()) return std::nullopt;
    std::optional<float> speed;
    // The scan does not stop at a match: rows of 2.0 and then 3.0 for the same type give 3.0.
    for (const NPC::Tools::MoveSpeed& s : it->second)
        if (s.wlakSpeed() == walkingType) speed = s.Speed();
    return speed;
}

}  // namespace story
