#pragma once
// What the level scene needs of the in-level tutorial guide: the level whose
// guides are loaded, the arming on entry and per tick, the pause, the exit,
// the cancel lock of the selected tool and the two events the scene listens
// to. The guides themselves (catalog reading, triggers, windows) run in the
// guide layer, which reports through EnterGuide and UnqualifiedGuide.

#include <cstdint>
#include <vector>

#include "engine/event.h"
#include "match3/scene/level_guide_extras_manager.h"

namespace Core {

class LevelGuideManager {
public:
    static LevelGuideManager& Instance();

    engine::Event<> OnLevelGuideEnterGuide{"OnLevelGuideEnterGuide"};
    engine::Event<> OnLevelGuideUnqualifiedGuide{"OnLevelGuideUnqualifiedGuide"};

    // 1 while a guide forbids cancelling the selected tool.
    int32_t canCancel = 0;
    std::vector<LevelGuideCatalogRow> levelGuideCatalogs;
    // The finished extra-guide record of the Lua side; none: extras are not checked.
    ILuaLevelGuideRecord* luaLevelGuideManager = nullptr;

    // The guide catalogs as read (changeAb: an A/B variant replaced them); the extras list follows.
    void ReadLevelGuideCatalogProgress(std::vector<LevelGuideCatalogRow> catalogs, bool changeAb);
    // Records the level whose guides the next entry arms.
    void LoadLevelGuideData(int32_t levelId, bool isMaster);
    int32_t levelId() const { return m_levelId; }
    bool isMaster() const { return m_isMaster; }

    // Arms the level's guides and finishes the level's own extra guide.
    void EnterGameScene();
    // Unless paused or guiding, arms the pending guides' triggers.
    void Tick();
    void Pause() { m_paused = true; }
    void Resume() { m_paused = false; }
    // Ends the running guide, resets the guide state and drops the level's guides.
    void ExitGameScene();

    bool IsGuiding() const { return m_guiding; }
    bool isInGameScene() const { return m_inGameScene; }
    bool triggersArmed() const { return m_triggersArmed; }

    // The guide layer's reports: a guide starts / turns out not to apply.
    void EnterGuide();
    void UnqualifiedGuide();

private:
    int32_t m_levelId = 0;
    bool m_isMaster = false;
    bool m_inGameScene = false;
    bool m_paused = false;
    bool m_guiding = false;
    bool m_triggersArmed = false;
};

}  // namespace Core
