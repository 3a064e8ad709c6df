#pragma once
// What the level scene needs of the in-level tutorial guide: the level whose
// guides are loaded, the arming on entry and per tick, the pause, the exit,
// the cancel lock of the selected tool and the two events the scene listens
// to. The guides themselves (catalog reading, triggers, windows) run in the
// guide layer, which reports through EnterGuide and UnqualifiedGuide.

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/event.h"
#include "match3/core/item_type.h"
#include "match3/scene/level_guide_extras_manager.h"
#include "runtime/core/task.h"

namespace Core {

// The guide layer's flow behind this face (pending guides, triggers, steps).
class ILevelGuideRunner {
public:
    virtual ~ILevelGuideRunner() = default;
    virtual void LoadLevelGuideData(int32_t levelId, bool isMaster) = 0;
    // The level load's two guide steps: each reads on the calling thread and
    // parses on the pool; the task carries a failure. None: nothing to load.
    virtual bool IsNeedLoadLevelGuideCatalog(const std::string& levelDataType, int32_t levelId) const = 0;
    virtual Framework::Tasks::Task<void> LoadLevelGuideCatalogTask(const std::string& levelDataType) = 0;
    virtual bool IsNeedLoadLevelGuideData(int32_t levelId, bool isMaster) const = 0;
    virtual std::optional<Framework::Tasks::Task<void>> LoadLevelGuideDataTask(int32_t levelId, bool isMaster,
                                                                               const std::set<ItemType>& kinds) = 0;
    virtual void EnterGameScene() = 0;
    virtual void Tick() = 0;
    virtual void Pause() = 0;
    virtual void Resume() = 0;
    virtual void ExitGameScene() = 0;
    virtual bool IsGuiding() const = 0;
};

class LevelGuideManager {
public:
    static LevelGuideManager& Instance();

    // With a runner the face's operations are the runner's; null restores the face's own.
    void SetRunner(ILevelGuideRunner* runner) { m_runner = runner; }
    ILevelGuideRunner* runner() const { return m_runner; }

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
    // The load process's steps (no runner: nothing to read, the level is only recorded).
    // The catalog's task, when the group's catalog is to be read.
    std::optional<Framework::Tasks::Task<void>> LoadLevelGuideCatalog(const std::string& levelDataType, int32_t levelId);
    // The task of the level's guides, unless they are held already for this level and isMaster.
    std::optional<Framework::Tasks::Task<void>> LoadLevelGuideData(int32_t levelId, bool isMaster,
                                                                   const std::set<ItemType>& kinds);
    int32_t levelId() const { return m_levelId; }
    bool isMaster() const { return m_isMaster; }

    // Arms the level's guides and finishes the level's own extra guide.
    void EnterGameScene();
    // Unless paused or guiding, arms the pending guides' triggers.
    void Tick();
    void Pause();
    void Resume();
    // Ends the running guide, resets the guide state and drops the level's guides.
    void ExitGameScene();

    bool IsGuiding() const { return m_runner != nullptr ? m_runner->IsGuiding() : m_guiding; }
    bool isInGameScene() const { return m_inGameScene; }
    bool isPaused() const { return m_paused; }
    bool triggersArmed() const { return m_triggersArmed; }

    // The guide layer's reports: a guide starts / turns out not to apply.
    void EnterGuide();
    void UnqualifiedGuide();

private:
    ILevelGuideRunner* m_runner = nullptr;
    int32_t m_levelId = 0;
    bool m_isMaster = false;
    bool m_inGameScene = false;
    bool m_paused = false;
    bool m_guiding = false;
    bool m_triggersArmed = false;
};

}  // namespace Core
