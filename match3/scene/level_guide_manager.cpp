/*
 * Holds the current level and the guide state flags, and hands the work to a runner when one is
 * set. Without a runner the flags alone drive the state: entering the scene allows arming, a tick
 * arms, and leaving resets. The level must be loaded before the scene is entered, since the extra
 * guide check uses the recorded level.
 */
#include "match3/scene/level_guide_manager.h"

#include <utility>

namespace Core {

LevelGuideManager& LevelGuideManager::Instance() {
    static LevelGuideManager instance;
    return instance;
}

void LevelGuideManager::ReadLevelGuideCatalogProgress(std::vector<LevelGuideCatalogRow> catalogs, bool changeAb) {
    // Stored first, because Init reads the rows from the member after the move.
    levelGuideCatalogs = std::move(catalogs);
    LevelGuideExtrasManager::Instance().Init(levelGuideCatalogs, changeAb);
}

void LevelGuideManager::LoadLevelGuideData(int32_t levelId, bool isMaster) {
    m_levelId = levelId;
    m_isMaster = isMaster;
    if (m_runner != nullptr) m_runner->LoadLevelGuideData(levelId, isMaster);
}

std::optional<Framework::Tasks::Task<void>> LevelGuideManager::LoadLevelGuideCatalog(const std::string& levelDataType,
                                                                                  int32_t levelId) {
    if (m_runner == nullptr || !m_runner->IsNeedLoadLevelGuideCatalog(levelDataType, levelId)) return std::nullopt;
    return m_runner->LoadLevelGuideCatalogTask(levelDataType);
}

std::optional<Framework::Tasks::Task<void>> LevelGuideManager::LoadLevelGuideData(int32_t levelId, bool isMaster,
                                                                               const std::set<ItemType>& kinds) {
    // Recorded even when no task is returned, so levelId() is right without a runner too.
    m_levelId = levelId;
    m_isMaster = isMaster;
    if (m_runner == nullptr || !m_runner->IsNeedLoadLevelGuideData(levelId, isMaster)) return std::nullopt;
    return m_runner->LoadLevelGuideDataTask(levelId, isMaster, kinds);
}

void LevelGuideManager::EnterGameScene() {
    m_inGameScene = true;
    if (m_runner != nullptr) {
        m_runner->EnterGameScene();
        return;
    }
    // Without a record the extra guide of this level stays in the list.
    if (luaLevelGuideManager != nullptr)
        LevelGuideExtrasManager::Instance().EnterGameCheck(m_levelId, *luaLevelGuideManager);
}

void LevelGuideManager::Tick() {
    if (m_runner != nullptr) {
        m_runner->Tick();
        return;
    }
    if (m_paused || m_guiding || !m_inGameScene) return;
    // Stays set through a later pause or guide; only ExitGameScene clears it.
    m_triggersArmed = true;
}

void LevelGuideManager::Pause() {
    m_paused = true;
    if (m_runner != nullptr) m_runner->Pause();
}

void LevelGuideManager::Resume() {
    m_paused = false;
    if (m_runner != nullptr) m_runner->Resume();
}

void LevelGuideManager::ExitGameScene() {
    // The runner leaves first, while the flags here still show the running state. The level and
    // isMaster are kept.
    if (m_runner != nullptr) m_runner->ExitGameScene();
    m_inGameScene = false;
    m_guiding = false;
    m_paused = false;
    m_triggersArmed = false;
    canCancel = 0;
}

void LevelGuideManager::EnterGuide() {
    // Set before the event, so without a runner a listener already sees IsGuiding() as true.
    m_guiding = true;
    OnLevelGuideEnterGuide.Invoke();
}

void LevelGuideManager::UnqualifiedGuide() {
    m_guiding = false;
    OnLevelGuideUnqualifiedGuide.Invoke();
}

}  // namespace Core
