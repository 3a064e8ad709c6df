#pragma once
// The in-level guide flow behind the scene's LevelGuideManager: loads the
// catalog of the level data group and the level's guide files (parsed on the
// thread pool), keeps the level's guides pending in priority order, arms
// their start triggers, and shows each running guide's steps one by one
// through the scripts' presenter. Records that outlive the run are the
// scripts'. Main thread only, except the two parsing tasks, which the level
// loader awaits.

#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <tsl/ordered_map.h>

#include "match3/core/item_type.h"
#include "match3/guide/guide_control_group.h"
#include "match3/guide/level/level_guide_config.h"
#include "match3/guide/level/level_guide_interpreters.h"
#include "match3/scene/level_guide_manager.h"
#include "runtime/core/task.h"

namespace Core {

using LevelGuideSteps = std::vector<std::shared_ptr<LevelGuideConfig>>;

class LevelGuideRunner final : public ILevelGuideRunner {
public:
    static LevelGuideRunner& Instance();
    // Puts the runner behind the scene's LevelGuideManager and answers the
    // core's guide question from it; Uninstall undoes both.
    static void Install();
    static void Uninstall();

    LevelGuideRunner();
    ~LevelGuideRunner() override;
    LevelGuideRunner(const LevelGuideRunner&) = delete;
    LevelGuideRunner& operator=(const LevelGuideRunner&) = delete;

    // Takes the presenter and the record keeper (when not held yet), clears
    // the cancel lock and observes the skip button.
    void InitSingleton();

    // ---- loading ----
    // Throws (through the future) when the catalog asset is missing.
    std::future<void> LoadLevelGuideCatalog(const std::string& levelDataType);
    std::optional<std::future<void>> LoadLevelGuideData(int32_t levelNum, bool isMaster,
                                                        const std::set<ItemType>& levelItemTypes);
    std::future<void> LoadGuideIds(const std::vector<int32_t>& ids);
    void RemoveGuide(int32_t guideId);

    // ---- the level ----
    void LoadLevelGuideData(int32_t levelId, bool isMaster) override;
    bool IsNeedLoadLevelGuideCatalog(const std::string& levelDataType, int32_t levelId) const override;
    Framework::Tasks::Task<void> LoadLevelGuideCatalogTask(const std::string& levelDataType) override;
    bool IsNeedLoadLevelGuideData(int32_t levelId, bool isMaster) const override;
    std::optional<Framework::Tasks::Task<void>> LoadLevelGuideDataTask(int32_t levelId, bool isMaster,
                                                                       const std::set<ItemType>& kinds) override;
    void EnterGameScene() override;
    void ExitGameScene() override;
    void Tick() override;
    bool IsGuiding() const override { return !m_currentGuides.empty() || m_LockGuide > 0; }
    bool IsInGuiding() const { return IsGuiding(); }
    void Pause() override;
    void Resume() override;
    void GMPause();
    void GMResume();
    int32_t getToolsCanCancel() const;
    void setToolsCanCancel(int32_t value);
    void ShowInfo() const;
    // The skip button.
    void ClickSkip();

    // Hooks of the scene path: the level data group and the item kinds of a
    // level (none: the A/B group prefix, no kinds), and whether the QA test
    // scene runs (no guides then).
    static inline std::function<std::string()> levelDataGroup;
    static inline std::function<std::set<ItemType>(int32_t levelId)> levelItemTypes;
    static inline std::function<bool()> isTestGame;

    // ---- state (readable by the scripts and by tests) ----
    std::string m_levelType = "None";
    int32_t m_levelId = 0;
    bool m_isMaster = false;
    tsl::ordered_map<int32_t, std::vector<LevelGuideCatalogRow>> levelGuideCatalogs;
    tsl::ordered_map<int32_t, LevelGuideSteps> m_currentLevelGuideConfigs;
    tsl::ordered_map<int32_t, LevelGuideSteps> m_guideConfigs;
    std::map<int32_t, std::unique_ptr<ILevelGuideHighlightsInterpreter>> m_LevelGuideHighlightsInterpreter;
    std::map<int32_t, std::unique_ptr<ILevelGuideTriggerInterpreter>> m_LevelGuideTriggerInterpreter;
    std::map<int32_t, std::unique_ptr<ILevelGuideEventInterpreter>> m_LevelGuideEventInterpreter;
    std::deque<std::shared_ptr<LevelGuideConfig>> m_currentGuides;
    std::shared_ptr<LevelGuideConfig> m_currentConfig;
    std::shared_ptr<IGuideControlGroup> m_controlGroup;
    std::shared_ptr<ILuaLevelGuideManager> luaLevelGuideManager;
    int32_t m_LockGuide = 0;
    bool m_isPause = false;
    bool m_GMIsPause = false;

    int32_t EnterGuideCount() const { return m_EnterGuideCount; }
    // The scripts' record keeper, fetched when not held yet.
    std::shared_ptr<ILuaLevelGuideManager> LuaRecord();

private:
    struct GuideFileBytes {
        std::string name;
        std::vector<uint8_t> bytes;
    };
    // Raises the face's notifications on 0 -> 1 and 1 -> 0; never below 0.
    void SetEnterGuideCount(int32_t value);
    // The reads of a load on the calling thread; the parse they return runs on the pool.
    std::function<void()> LevelGuideCatalogWork(const std::string& levelDataType);
    std::optional<std::function<void()>> LevelGuideDataWork(int32_t levelNum, bool isMaster,
                                                            const std::set<ItemType>& levelItemTypes);
    std::function<void()> GuideIdsWork(const std::vector<int32_t>& ids);
    // The parses run on the pool over this runner's fields: a runner going
    // waits for the one under way, and one that starts after it does nothing.
    struct PoolWork;
    std::function<void()> OnThisRunner(std::function<void()> work);
    std::shared_ptr<PoolWork> m_poolWork;
    void ReadLevelGuideCatalogProgress(const std::vector<uint8_t>& catalog, const std::string& catalogName,
                                       const std::optional<std::vector<uint8_t>>& trunk, bool changeAb);
    void ReadGuideProgress(const GuideFileBytes& file);
    void EnterGuide(int32_t guideId, const LevelGuideSteps& steps);
    void ShowGuide();
    void ExitGuide(const LevelGuideConfig& step);
    void MoveNextGuide();
    void ExitCurGuide();
    void Rest();
    ILevelGuideTriggerInterpreter* TriggerOf(int32_t code) const;
    ILevelGuideEventInterpreter* EventOf(int32_t code) const;
    std::shared_ptr<IGuideControlGroup> ControlGroup();

    int32_t m_EnterGuideCount = 0;
    uint32_t m_skipObserver = 0;
    std::vector<GuideFileBytes> _bytesList;
};

}  // namespace Core
