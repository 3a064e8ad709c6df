/*
 * Loads a level's guides in two stages and then plays them as a chain of trigger callbacks. Asset
 * reads happen on the calling thread, and the parse they return runs on the pool, filling
 * levelGuideCatalogs and then m_currentLevelGuideConfigs. EnterGameScene copies the loaded guides
 * into m_guideConfigs, Tick arms their start triggers, and a trigger that fires goes through
 * EnterGuide, ShowGuide, ExitGuide and MoveNextGuide until the step queue is empty. MoveNextGuide
 * then calls Tick again for the guides still pending. IsGuiding, built on m_currentGuides and
 * m_LockGuide, keeps two guides from running at once, and the two pause flags stop the chain at
 * Tick and ShowGuide.
 */
#include "match3/guide/level/level_guide_runner.h"

#include "match3/scene/pre_load_manager_game_res.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <stdexcept>

#include "match3/bridge/guide_bridge.h"
#include "match3/bridge/match3_log_bridge.h"
#include "match3/guide/level/level_guide_file.h"
#include "match3/guide/level/level_guide_utility.h"
#include "match3/scene/game_scene.h"
#include "match3/scene/level_asset_loader.h"
#include "match3/view/game_view_logic.h"
#include "runtime/core/co_scheduler.h"
#include "runtime/core/event_manager.h"
#include "runtime/core/thread_pool.h"
#include "runtime/platform/ab_test_logic.h"

namespace Core {

namespace {

LevelGuideManager& Face() { return LevelGuideManager::Instance(); }

std::string LevelGuideRunnerLower(std::string s) {
    // The cast to unsigned char is needed because std::tolower is undefined for negative values
    // other than EOF, which a plain char above 127 can be.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// Runs the work on the thread pool; its exception reaches the future.
std::future<void> OnPool(std::function<void()> work) {
    // Held by shared_ptr so the posted lambda stays copyable, since std::promise can only be
    // moved. The future comes from a promise and not from std::async, so dropping it does not
    // block.
    auto promise = std::make_shared<std::promise<void>>();
    std::future<void> done = promise->get_future();
    Framework::Tasks::ThreadPool::Post([promise, work = std::move(work)] {
        try {
            work();
            promise->set_value();
        } catch (...) {
            promise->set_exception(std::current_exception());
        }
    });
    return done;
}

// Accepts the text only when the number fills it completely: "12" gives 12 and "-3" gives -3,
// while "12a", " 12", "+5", the empty text and "99999999999" (beyond int32_t) all give nullopt.
std::optional<int32_t> WholeNumber(const std::string& text) {
    int32_t v = 0;
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (text.empty() || ec != std::errc() || p != text.data() + text.size()) return std::nullopt;
    return v;
}

}  // namespace

LevelGuideRunner& LevelGuideRunner::Instance() {
    // Created on first use and never deleted here, so the skip observer and the hooks that capture
    // the runner stay valid until the process ends.
    static LevelGuideRunner* instance = [] {
        auto* r = new LevelGuideRunner();
        r->InitSingleton();
        return r;
    }();
    return *instance;
}

void LevelGuideRunner::Install() {
    LevelGuideRunner& r = Instance();
    Face().SetRunner(&r);
    // InitSingleton has already tried both slots when the instance was created. They are asked
    // again here because the scripts may have filled them since; a value already held is kept.
    if (!r.m_controlGroup) r.m_controlGroup = GuideLuaSlots::ControlGroup();
    if (!r.luaLevelGuideManager) r.luaLevelGuideManager = GuideLuaSlots::LevelGuideManager();
    Face().luaLevelGuideManager = r.luaLevelGuideManager.get();
    GuideBridge::SetIsGuideIsOn([] { return LevelGuideManager::Instance().IsGuiding(); });
    GameViewLogic::host.isInGuiding = [] { return LevelGuideManager::Instance().IsGuiding(); };
    // The level's kinds as the preloader read them from the level being loaded.
    if (!levelItemTypes)
        levelItemTypes = [](int32_t levelId) { return PreLoadManagerGameRes::Instance().LevelItemTypes(levelId); };
}

void LevelGuideRunner::Uninstall() {
    // Clears the face only if this instance is still the one behind it, so another runner set in
    // the meantime stays in place.
    if (Face().runner() == &Instance()) Face().SetRunner(nullptr);
    GuideBridge::SetIsGuideIsOn(nullptr);
    GameViewLogic::host.isInGuiding = nullptr;
}

// Shared between the runner and its queued work, so the gate still exists for work that starts
// after the runner is gone. The mutex guards running and closed, and closed never goes back to
// false.
struct LevelGuideRunner::PoolWork {
    std::mutex mutex;
    std::condition_variable idle;
    int running = 0;
    bool closed = false;
};

std::function<void()> LevelGuideRunner::OnThisRunner(std::function<void()> work) {
    // The lambda copies the shared_ptr to the gate and must not reach it through this, because the
    // runner may already be destroyed when the pool gets to the work.
    return [gate = m_poolWork, work = std::move(work)] {
        {
            std::lock_guard<std::mutex> lock(gate->mutex);
            // Checked under the same lock that raises running, so the destructor either sees this
            // work counted and waits for it, or has closed the gate and the work returns without
            // touching the runner. The future still completes normally in that case.
            if (gate->closed) return;
            ++gate->running;
        }
        // The count goes down in a destructor so that a parse that throws also releases it;
        // otherwise the runner's destructor would wait forever.
        struct Done {
            PoolWork& gate;
            ~Done() {
                {
                    std::lock_guard<std::mutex> lock(gate.mutex);
                    --gate.running;
                }
                gate.idle.notify_all();
            }
        } done{*gate};
        work();
    };
}

// The map keys are the type codes found in the guide rows. A code without an entry is legal: a
// step with an unknown trigger code goes on at once, and an unknown event code does nothing.
LevelGuideRunner::LevelGuideRunner() : m_poolWork(std::make_shared<PoolWork>()) {
    m_LevelGuideHighlightsInterpreter[1] = std::make_unique<ItemTypeLevelGuideHighlightsInterpreter>();
    m_LevelGuideTriggerInterpreter[1] = std::make_unique<RegisterEventLevelGuideTriggerInterpreter>();
    m_LevelGuideTriggerInterpreter[2] = std::make_unique<EnterSwapAndCheckItemTypeLevelGuideTriggerInterpreter>();
    m_LevelGuideTriggerInterpreter[3] = std::make_unique<ActivityLevelGuideTriggerInterpreter>(*this);
    m_LevelGuideTriggerInterpreter[4] = std::make_unique<TimerRegisterEventLevelGuideTriggerInterpreter>();
    m_LevelGuideEventInterpreter[1] = std::make_unique<ExtrasGuideSaveLevelGuideEventInterpreter>(*this);
    m_LevelGuideEventInterpreter[2] = std::make_unique<ToolsCanCancelGuideEventInterpreter>();
}

LevelGuideRunner::~LevelGuideRunner() {
    {
        std::unique_lock<std::mutex> lock(m_poolWork->mutex);
        // Closing comes before waiting, so no new parse can start while the running ones finish.
        // The wait releases the mutex, which lets them lower the count.
        m_poolWork->closed = true;
        m_poolWork->idle.wait(lock, [this] { return m_poolWork->running == 0; });
    }
    // Callbacks given to the triggers and to the event manager capture this runner, so both are
    // released before its fields go away.
    for (auto& [code, t] : m_LevelGuideTriggerInterpreter) t->Dispose();
    if (m_skipObserver != 0) Core::Event::EventManager::Instance()->UnRegisterObserver(m_skipObserver);
}

void LevelGuideRunner::InitSingleton() {
    if (!m_controlGroup) m_controlGroup = GuideLuaSlots::ControlGroup();
    if (!luaLevelGuideManager) luaLevelGuideManager = GuideLuaSlots::LevelGuideManager();
    Face().canCancel = 0;
    // Zero means not registered yet. The check keeps a second InitSingleton call from adding
    // another observer, which would make one click skip twice.
    if (m_skipObserver == 0) {
        m_skipObserver = Core::Event::EventManager::Instance()->RegisterObserver(
            Core::Event::GameEventDef::GameClickSkip, [this](Core::Event::GameEvent&) { ClickSkip(); });
    }
}

std::shared_ptr<ILuaLevelGuideManager> LevelGuideRunner::LuaRecord() {
    if (!luaLevelGuideManager) {
        luaLevelGuideManager = GuideLuaSlots::LevelGuideManager();
        // The face gets a raw pointer, and the shared_ptr held here keeps the record alive.
        // Whoever replaces or drops that shared_ptr has to update the face as well.
        if (luaLevelGuideManager) Face().luaLevelGuideManager = luaLevelGuideManager.get();
    }
    return luaLevelGuideManager;
}

std::shared_ptr<IGuideControlGroup> LevelGuideRunner::ControlGroup() {
    if (!m_controlGroup) m_controlGroup = GuideLuaSlots::ControlGroup();
    return m_controlGroup;
}

ILevelGuideTriggerInterpreter* LevelGuideRunner::TriggerOf(int32_t code) const {
    auto it = m_LevelGuideTriggerInterpreter.find(code);
    // Null tells the caller that nothing has to be waited for: Tick enters the guide, and
    // ShowGuide or MoveNextGuide moves on directly.
    return it == m_LevelGuideTriggerInterpreter.end() ? nullptr : it->second.get();
}

ILevelGuideEventInterpreter* LevelGuideRunner::EventOf(int32_t code) const {
    auto it = m_LevelGuideEventInterpreter.find(code);
    return it == m_LevelGuideEventInterpreter.end() ? nullptr : it->second.get();
}

// ---- loading ----------------------------------------------------------------------------------

bool LevelGuideRunner::IsNeedLoadLevelGuideCatalog(const std::string& levelDataType, int32_t levelId) const {
    // A lower level than the last one needs a fresh catalog because LevelGuideDataWork erases the
    // rows of levels already passed. After level 10, going back to level 5 would find the rows for
    // 5 gone.
    return levelGuideCatalogs.empty() || levelDataType != m_levelType || levelId < m_levelId;
}

std::function<void()> LevelGuideRunner::LevelGuideCatalogWork(const std::string& levelDataType) {
    // True when the requested group equals the previous one. It has to be taken before the next
    // line overwrites m_levelType.
    const bool changeAb = levelDataType == m_levelType;
    m_levelType = levelDataType;
    // Forgetting the level makes IsNeedLoadLevelGuideData ask for the level's guides again, since
    // those loaded so far came from the previous catalog.
    m_levelId = 0;
    // Emptied before the read that may throw, so after a failure the catalog is still empty and
    // IsNeedLoadLevelGuideCatalog asks for it on the next attempt.
    levelGuideCatalogs.clear();
    const std::string group = LevelAssetLoader::Has(LevelGuideFile::CatalogFileName(levelDataType)) ? levelDataType
                                                                                                     : std::string();
    const std::string name = LevelGuideFile::CatalogFileName(group);
    std::optional<std::vector<uint8_t>> catalog = LevelAssetLoader::LoadText(name);
    if (!catalog) throw std::runtime_error("LevelGuideManager: no guide catalog " + name);
    std::optional<std::vector<uint8_t>> trunk;
    // For a group with its own catalog the default catalog is read too, as the base its rows are
    // laid over. A missing one is tolerated and leaves trunk empty.
    if (!LevelGuideFile::IsDefaultGroup(group)) trunk = LevelAssetLoader::LoadText(LevelGuideFile::CatalogFileName({}));
    return OnThisRunner([this, bytes = std::move(*catalog), name, trunk = std::move(trunk), changeAb] {
        ReadLevelGuideCatalogProgress(bytes, name, trunk, changeAb);
    });
}

std::future<void> LevelGuideRunner::LoadLevelGuideCatalog(const std::string& levelDataType) {
    try {
        // LevelGuideCatalogWork runs here on the calling thread before anything is posted, so its
        // exception has to be turned into a failed future by hand. Exceptions of the parse itself
        // are carried by OnPool.
        return OnPool(LevelGuideCatalogWork(levelDataType));
    } catch (...) {
        std::promise<void> failed;
        failed.set_exception(std::current_exception());
        return failed.get_future();
    }
}

Framework::Tasks::Task<void> LevelGuideRunner::LoadLevelGuideCatalogTask(const std::string& levelDataType) {
    try {
        return Framework::Tasks::CoScheduler::RunTask(LevelGuideCatalogWork(levelDataType));
    } catch (...) {
        Framework::Tasks::TaskCompletionSource<void> failed;
        failed.SetException(std::current_exception());
        return failed.Task();
    }
}

void LevelGuideRunner::ReadLevelGuideCatalogProgress(const std::vector<uint8_t>& catalog,
                                                     const std::string& catalogName,
                                                     const std::optional<std::vector<uint8_t>>& trunk, bool changeAb) {
    // Keyed by the row's Id, not its GuideId. The map keeps insertion order, and overwriting a key
    // keeps its place: a trunk with rows 1, 2, 3 and a group with rows 2, 9 give 1, 2 (from the
    // group), 3, 9.
    tsl::ordered_map<int32_t, LevelGuideCatalogRow> byId;
    auto read = [&byId](const std::vector<uint8_t>& bytes, const std::string& name) {
        const LevelGuideData::LevelGuideCatalogTable* table = LevelGuideFile::Catalog(bytes);
        // A broken catalog is logged and skipped, so rows already read from the other one remain
        // in use.
        if (table == nullptr) {
            Match3LogBridge::LogError("LevelGuideManager: guide catalog " + name + " is no valid catalog");
            return;
        }
        if (table->Data() == nullptr) return;
        for (const LevelGuideData::LevelGuideCatalog* row : *table->Data()) {
            if (row == nullptr) continue;
            LevelGuideCatalogRow entry;
            entry.id = row->GuideId();
            entry.type = row->Type();
            // Copied into a std::string, because the flatbuffer's text lives in the byte buffer,
            // which goes away with the work.
            entry.data = row->Data() != nullptr ? row->Data()->str() : std::string();
            byId[row->Id()] = std::move(entry);
        }
    };
    if (trunk) read(*trunk, LevelGuideFile::CatalogFileName({}));
    read(catalog, catalogName);
    std::vector<LevelGuideCatalogRow> flat;
    flat.reserve(byId.size());
    for (const auto& [id, entry] : byId) {
        levelGuideCatalogs[entry.type].push_back(entry);
        flat.push_back(entry);
    }
    if (auto it = levelGuideCatalogs.find(0); it != levelGuideCatalogs.end()) {
        // Only the type 0 list is turned round, so that LevelGuideDataWork can walk it from the
        // back in catalog order and erase passed rows cheaply. The flat list for the face keeps
        // the catalog order.
        std::reverse(it.value().begin(), it.value().end());
    }
    Face().ReadLevelGuideCatalogProgress(std::move(flat), changeAb);
}

bool LevelGuideRunner::IsNeedLoadLevelGuideData(int32_t levelId, bool isMaster) const {
    return levelId != m_levelId || isMaster != m_isMaster;
}

// Returns nullopt when no guides are to be loaded, so there is nothing to wait for. Otherwise the
// caller has to wait for the future before it reads m_currentLevelGuideConfigs, which the pool is
// filling.
std::optional<std::future<void>> LevelGuideRunner::LoadLevelGuideData(int32_t levelNum, bool isMaster,
                                                                       const std::set<ItemType>& levelItemTypes) {
    auto work = LevelGuideDataWork(levelNum, isMaster, levelItemTypes);
    if (!work) return std::nullopt;
    return OnPool(std::move(*work));
}

std::optional<Framework::Tasks::Task<void>> LevelGuideRunner::LoadLevelGuideDataTask(int32_t levelId, bool isMaster,
                                                                                   const std::set<ItemType>& kinds) {
    auto work = LevelGuideDataWork(levelId, isMaster, kinds);
    if (!work) return std::nullopt;
    return Framework::Tasks::CoScheduler::RunTask(std::move(*work));
}

std::optional<std::function<void()>> LevelGuideRunner::LevelGuideDataWork(int32_t levelNum, bool isMaster,
                                                                         const std::set<ItemType>& levelItemTypes) {
    std::vector<int32_t> ids;
    // Keeps the first occurrence of an id, so the order of adding is the order in which the files
    // are read and later the order in which Tick checks the guides.
    auto add = [&ids](int32_t id) {
        if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
    };
    // Recorded before the test-game check, so IsNeedLoadLevelGuideData answers false for this
    // level afterwards even when nothing was loaded.
    m_levelId = levelNum;
    m_isMaster = isMaster;
    if (isTestGame && isTestGame()) return std::nullopt;
    if (!isMaster) {
        if (auto it = levelGuideCatalogs.find(0); it != levelGuideCatalogs.end()) {
            std::vector<LevelGuideCatalogRow>& list = it.value();
            // The list is in reverse catalog order and the walk relies on levels rising in the
            // catalog. With levels 3, 5, 5, 8 stored as 8, 5, 5, 3 and levelNum 5, the 3 is
            // erased, both 5s are added and the 8 ends the loop. Counting down also keeps the
            // remaining indexes valid after an erase.
            for (size_t i = list.size(); i-- > 0;) {
                const auto level = WholeNumber(list[i].data);
                if (!level) {
                    Match3LogBridge::LogWarning("LevelGuideManager: level of guide " + std::to_string(list[i].id) +
                                                " is no whole number: " + list[i].data);
                    // A row whose level can't be read stays in the list and does not stop the
                    // walk.
                    continue;
                }
                if (*level < levelNum) {
                    list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
                } else if (*level == levelNum) {
                    add(list[i].id);
                } else {
                    break;
                }
            }
        }
        if (auto record = LuaRecord()) {
            auto extras = LevelGuideExtrasManager::Instance().CheckGuide(levelNum, levelItemTypes, *record);
            // CheckGuide runs for each non-master load, but its guides are taken only when the
            // catalog has none for this level.
            if (extras && ids.empty()) {
                for (int32_t id : *extras) add(id);
            }
        }
    }
    // Type 3 rows carry no level condition here and are added for master levels too, after any
    // guides found above.
    if (auto it = levelGuideCatalogs.find(3); it != levelGuideCatalogs.end()) {
        for (const LevelGuideCatalogRow& row : it->second) add(row.id);
    }
    m_currentLevelGuideConfigs.clear();
    return GuideIdsWork(ids);
}

// Fills _bytesList on the calling thread, while the returned work reads and empties it on the
// pool. One load therefore has to finish before the next one starts. Ids without a file are
// skipped silently.
std::function<void()> LevelGuideRunner::GuideIdsWork(const std::vector<int32_t>& ids) {
    for (int32_t id : ids) {
        const std::string name = LevelGuideFile::GuideFileName(id);
        std::optional<std::vector<uint8_t>> bytes = LevelAssetLoader::LoadText(name);
        if (!bytes) continue;
        _bytesList.push_back({name, std::move(*bytes)});
    }
    return OnThisRunner([this] {
        for (const GuideFileBytes& file : _bytesList) ReadGuideProgress(file);
        _bytesList.clear();
    });
}

std::future<void> LevelGuideRunner::LoadGuideIds(const std::vector<int32_t>& ids) { return OnPool(GuideIdsWork(ids)); }

void LevelGuideRunner::ReadGuideProgress(const GuideFileBytes& file) {
    const LevelGuideData::LevelGuideTable* table = LevelGuideFile::Guide(file.bytes);
    if (table == nullptr) {
        Match3LogBridge::LogError("LevelGuideManager: guide file " + file.name + " is no valid guide file");
        return;
    }
    if (table->Data() == nullptr) return;
    for (flatbuffers::uoffset_t i = 0; i < table->Data()->size(); ++i) {
        const LevelGuideData::LevelGuide* row = table->Data()->Get(i);
        if (row == nullptr) continue;
        // The first row tells whether the guide is already loaded; if so the whole file is
        // skipped. Loading guide 7 twice through LoadGuideIds thus leaves its steps in the list
        // once and not doubled.
        if (i == 0 && m_currentLevelGuideConfigs.count(row->GuideId()) != 0) return;
        m_currentLevelGuideConfigs[row->GuideId()].push_back(
            std::make_shared<LevelGuideConfig>(LevelGuideConfig::FromRow(*row)));
    }
}

void LevelGuideRunner::RemoveGuide(int32_t guideId) { m_currentLevelGuideConfigs.erase(guideId); }

// The blocking variant: it waits for each parse on the calling thread. The catalog has to come
// first, because the ids of the level's guides are picked from it.
void LevelGuideRunner::LoadLevelGuideData(int32_t levelId, bool isMaster) {
    std::string group;
    if (levelDataGroup) {
        group = levelDataGroup();
    } else if (AbTestLogic* ab = AbTestLogic::GetInstance()) {
        group = ab->GetLevelDataGroupPrefix().value_or(std::string());
    }
    try {
        if (IsNeedLoadLevelGuideCatalog(group, levelId)) LoadLevelGuideCatalog(group).get();
    } catch (const std::exception& e) {
        Match3LogBridge::LogError(e.what());
        // Without a catalog the level simply gets no new guides. m_levelId is not set to this
        // level, so a later call tries again.
        return;
    }
    // Asked only after the catalog step, which may have reset m_levelId to 0 and so made a reload
    // necessary even for the same level.
    if (!IsNeedLoadLevelGuideData(levelId, isMaster)) return;
    const std::set<ItemType> kinds = levelItemTypes ? levelItemTypes(levelId) : std::set<ItemType>{};
    if (auto task = LoadLevelGuideData(levelId, isMaster, kinds)) task->get();
}

// ---- the level ----------------------------------------------------------------------------------

void LevelGuideRunner::SetEnterGuideCount(int32_t value) {
    // The clamp matters at the end of the last guide: Tick calls Rest, which has already brought
    // the count to 0, and MoveNextGuide then passes -1. Old and new are both 0, so the face is not
    // notified a second time.
    value = std::max(value, 0);
    const int32_t old = m_EnterGuideCount;
    m_EnterGuideCount = value;
    if (old == 0 && value == 1) Face().EnterGuide();
    if (old == 1 && value == 0) Face().UnqualifiedGuide();
}

void LevelGuideRunner::EnterGameScene() {
    // Copies the lists and leaves the loaded set untouched. EnterGuide erases only from
    // m_guideConfigs, so entering the same level again without a reload brings its guides back.
    for (const auto& [id, steps] : m_currentLevelGuideConfigs) m_guideConfigs[id] = steps;
    if (auto record = LuaRecord()) LevelGuideExtrasManager::Instance().EnterGameCheck(m_levelId, *record);
}

void LevelGuideRunner::ExitGameScene() {
    // Has to run before Rest, which clears m_currentConfig and the lock that ExitCurGuide looks
    // at; the shown step would otherwise stay on the presenter.
    ExitCurGuide();
    Rest();
    m_guideConfigs.clear();
}

// Drops the running guide and all armed triggers. Pending guides in m_guideConfigs and the GM
// pause are left as they are.
void LevelGuideRunner::Rest() {
    m_currentConfig = nullptr;
    m_LockGuide = 0;
    // Through the setter: a guide still counted lifts the scene's suspension.
    SetEnterGuideCount(0);
    m_isPause = false;
    m_currentGuides.clear();
    for (auto& [code, t] : m_LevelGuideTriggerInterpreter) t->Dispose();
}

void LevelGuideRunner::Tick() {
    if (m_GMIsPause) {
        Match3LogBridge::LogWarning("LevelGuideManager is GMPause cannot Tick !!!");
        return;
    }
    if (m_isPause) {
        Match3LogBridge::LogWarning("LevelGuideManager is Pause cannot Tick !!!");
        return;
    }
    if (IsGuiding()) {
        Match3LogBridge::LogWarning("LevelGuideManager IsGuide cannot Tick !!!");
        return;
    }
    if (m_guideConfigs.empty()) {
        Rest();
        return;
    }
    Match3LogBridge::Log("LevelGuideManager Tick");
    // Works on a copy of the ids, because EnterGuide erases from m_guideConfigs and may be reached
    // from inside Invoke. For the same reason each guide is looked up again and its steps are
    // copied.
    std::vector<int32_t> ids;
    ids.reserve(m_guideConfigs.size());
    for (const auto& [id, steps] : m_guideConfigs) ids.push_back(id);
    for (int32_t id : ids) {
        auto it = m_guideConfigs.find(id);
        if (it == m_guideConfigs.end() || it->second.empty()) continue;
        const LevelGuideSteps steps = it->second;
        Match3LogBridge::Log("LevelGuideManager Tick Check " + std::to_string(id) + "  totalCount " +
                             std::to_string(ids.size()));
        const LevelGuideConfig& first = *steps.front();
        ILevelGuideTriggerInterpreter* trigger = TriggerOf(first.triggerType);
        if (trigger == nullptr) {
            // A guide without a start trigger begins right away, and the guides after it wait for
            // the Tick that follows its end.
            EnterGuide(id, steps);
            return;
        }
        // The same pending guide is armed again by each Tick, so its earlier arming is cleared
        // first.
        trigger->Clear(first);
        trigger->Invoke(first.trigger, first, [this, id, steps] { EnterGuide(id, steps); });
        // A mustTrigger guide holds back those behind it. With 4, 7, 9 pending and 7 marked, 4 and
        // 7 are armed, while 9 has to wait for a later Tick after 7 has been entered.
        if (first.mustTrigger) return;
    }
}

void LevelGuideRunner::EnterGuide(int32_t guideId, const LevelGuideSteps& steps) {
    // Several guides can be armed together and the first to fire wins. A later one is turned away
    // here but stays in m_guideConfigs, so a following Tick can arm it again.
    if (IsGuiding()) {
        Match3LogBridge::Log("LevelGuideManager IsGuide cannot EnterGuide !!!");
        return;
    }
    SetEnterGuideCount(m_EnterGuideCount + 1);
    m_guideConfigs.erase(guideId);
    m_currentGuides.clear();
    for (const auto& step : steps) m_currentGuides.push_back(step);
    // ShowGuide takes a step off the queue before showing it, so the queue is already empty during
    // the last step. The lock keeps IsGuiding true until MoveNextGuide ends the guide.
    ++m_LockGuide;
    Match3LogBridge::Log("LevelGuideManager EnterGuide" + std::to_string(guideId) +
                         "  m_EnterGuideCount:" + std::to_string(m_EnterGuideCount) +
                         "   m_LockGuide:" + std::to_string(m_LockGuide) +
                         "  m_currentGuidesCount:" + std::to_string(m_currentGuides.size()));
    ShowGuide();
}

void LevelGuideRunner::ShowGuide() {
    // Both pause checks come before the step is taken off the queue, so it is still at the front
    // when Resume or GMResume calls MoveNextGuide.
    if (m_GMIsPause) {
        Match3LogBridge::LogWarning("LevelGuideManager is GMPause cannot ShowGuide !!!");
        return;
    }
    if (m_isPause) {
        Match3LogBridge::LogWarning("LevelGuideManager is Pause cannot ShowGuide !!!");
        return;
    }
    if (m_currentGuides.empty()) {
        Match3LogBridge::LogError("currentLevelGuides Cannot be empty");
        return;
    }
    std::shared_ptr<LevelGuideConfig> step = m_currentGuides.front();
    m_currentGuides.pop_front();
    m_currentConfig = step;
    Match3LogBridge::Log("LevelGuideManager ShowGuide " + std::to_string(step->guideId) +
                         "  m_currentGuidesCount:" + std::to_string(m_currentGuides.size()));
    if (ILevelGuideEventInterpreter* e = EventOf(step->startEventType)) e->Invoke(step->startEvent, *step);
    // Starts from the configured value each time, since the step object is shared with the loaded
    // set and may hold results of an earlier showing. An interpreter, if there is one for the
    // type, then replaces it with concrete cells.
    step->runtime_highlights = step->highlights;
    std::optional<std::vector<RowCol>> positions;
    if (auto it = m_LevelGuideHighlightsInterpreter.find(step->highlightsType);
        it != m_LevelGuideHighlightsInterpreter.end()) {
        positions = it->second->Invoke(step->highlights);
        step->runtime_highlights = LevelGuideUtility::RowColArrayToStr(*positions);
    }
    step->runtime_text_position = step->text_position;
    // Any text containing "auto", in any letter case, asks for a computed place, written as
    // "row,col": row 3 and column 5 become "3,5". Other texts are passed on unchanged.
    if (step->text_position && LevelGuideRunnerLower(*step->text_position).find("auto") != std::string::npos) {
        const RowCol at = LevelGuideUtility::GetDialogPos(positions ? &*positions : nullptr);
        step->runtime_text_position = std::to_string(at.row) + "," + std::to_string(at.col);
    }
    if (auto presenter = ControlGroup()) {
        presenter->enterGuide(step->type, step->runtime_highlights, step->moves, step->runtime_text_position,
                              step->text_id, step->control_id, step->force > 0, step->style, step->data, 0.0f, 0,
                              step->showProgressBtn);
    }
    // Armed after the presenter has been told to show the step, since the callback may end the
    // step immediately. The lambda holds the step by shared_ptr, because by then the queue no
    // longer does.
    if (ILevelGuideTriggerInterpreter* end = TriggerOf(step->endTriggerType)) {
        end->Clear(*step);
        end->Invoke(step->endTrigger, *step, [this, step] {
            ExitGuide(*step);
            MoveNextGuide();
        });
    } else {
        ExitGuide(*step);
        // Without an end trigger the step closes as soon as it was shown, and the next one follows
        // in the same call.
        MoveNextGuide();
    }
}

// Hands the presenter the runtime values that ShowGuide computed, so it closes the same highlights
// and text position it opened. Clearing m_currentConfig marks the gap between steps, which Resume
// and ClickSkip rely on.
void LevelGuideRunner::ExitGuide(const LevelGuideConfig& step) {
    if (auto presenter = ControlGroup()) {
        presenter->exitGuide(step.type, step.runtime_highlights, step.moves, step.runtime_text_position, step.text_id,
                             step.control_id, step.force > 0, step.style, step.data, 0);
    }
    if (ILevelGuideEventInterpreter* e = EventOf(step.endEventType)) e->Invoke(step.endEvent, step);
    m_currentConfig = nullptr;
    Match3LogBridge::Log("LevelGuideManager ExitGuide " + std::to_string(step.guideId));
}

void LevelGuideRunner::MoveNextGuide() {
    Match3LogBridge::Log("LevelGuideManager MoveNextGuide m_currentGuidesCount:" +
                         std::to_string(m_currentGuides.size()));
    if (!m_currentGuides.empty()) {
        const std::shared_ptr<LevelGuideConfig> next = m_currentGuides.front();
        if (ILevelGuideTriggerInterpreter* trigger = TriggerOf(next->triggerType)) {
            trigger->Clear(*next);
            // The step stays in the queue while its start trigger waits; only ShowGuide removes
            // it.
            trigger->Invoke(next->trigger, *next, [this] { ShowGuide(); });
        } else {
            ShowGuide();
        }
        return;
    }
    if (m_LockGuide > 0) --m_LockGuide;
    // Tick runs before the count is lowered, so guides that follow directly form one run: the
    // count goes 1, 2, 1 and the face hears nothing in between. If Tick only arms triggers, the
    // count drops from 1 to 0 and UnqualifiedGuide is raised.
    if (m_LockGuide == 0) Tick();
    SetEnterGuideCount(m_EnterGuideCount - 1);
}

void LevelGuideRunner::ExitCurGuide() {
    if (IsGuiding() && m_currentConfig) ExitGuide(*m_currentConfig);
}

void LevelGuideRunner::ClickSkip() {
    if (!IsGuiding()) return;
    // The dropped steps' armed triggers go with them, so no later event moves a dead step on.
    if (m_currentConfig) {
        if (ILevelGuideTriggerInterpreter* end = TriggerOf(m_currentConfig->endTriggerType)) end->Clear(*m_currentConfig);
    }
    if (!m_currentGuides.empty()) {
        if (ILevelGuideTriggerInterpreter* start = TriggerOf(m_currentGuides.front()->triggerType))
            start->Clear(*m_currentGuides.front());
    }
    ExitCurGuide();
    // With the queue empty, MoveNextGuide takes its end-of-guide branch, which releases the lock
    // and looks for the next guide. Only the shown step gets its end event; the dropped steps
    // never run theirs.
    m_currentGuides.clear();
    MoveNextGuide();
    if (GameScene::Instance != nullptr) GameScene::Instance->cancleTool();
}

void LevelGuideRunner::Pause() {
    Match3LogBridge::Log("LevelGuideManager Pause");
    m_isPause = true;
}

void LevelGuideRunner::Resume() {
    Match3LogBridge::Log("LevelGuideManager Resume");
    m_isPause = false;
    // A step still shown moves on by its own end trigger.
    if (m_currentConfig) return;
    // Guiding without a shown step means the pause fell between two steps, so MoveNextGuide arms
    // the next start trigger again. Otherwise the pending guides are checked.
    if (IsGuiding()) {
        MoveNextGuide();
    } else {
        Tick();
    }
}

void LevelGuideRunner::GMPause() {
    Match3LogBridge::Log("LevelGuideManager GMPause");
    m_GMIsPause = true;
}

// Independent of Pause: each resume clears only its own flag, and Tick and ShowGuide go on only
// when both are off. If the other pause still holds, the waiting step or guide is kept for that
// one's resume.
void LevelGuideRunner::GMResume() {
    Match3LogBridge::Log("LevelGuideManager GMResume");
    m_GMIsPause = false;
    if (m_currentConfig) return;
    if (IsGuiding()) {
        MoveNextGuide();
    } else {
        Tick();
    }
}

int32_t LevelGuideRunner::getToolsCanCancel() const { return Face().canCancel; }
void LevelGuideRunner::setToolsCanCancel(int32_t value) { Face().canCancel = value; }

// Changes no state. Everything goes through LogError, so these entries do not by themselves mean
// that something failed.
void LevelGuideRunner::ShowInfo() const {
    Match3LogBridge::LogError("LevelGuideManager m_EnterGuideCount : " + std::to_string(m_EnterGuideCount) +
                              "    m_isPause:" + (m_isPause ? "True" : "False") +
                              "    m_GMIsPause:" + (m_GMIsPause ? "True" : "False") +
                              "    m_LockGuide:" + std::to_string(m_LockGuide) +
                              "    IsGuiding:" + (IsGuiding() ? "True" : "False"));
    if (m_currentConfig)
        Match3LogBridge::LogError("LevelGuideManager m_currentConfig : " + std::to_string(m_currentConfig->guideId));
    for (const auto& [id, steps] : m_guideConfigs)
        Match3LogBridge::LogError("LevelGuideManager m_guideConfigs : " + std::to_string(id) + " " +
                                  std::to_string(steps.size()));
    for (const auto& [id, steps] : m_currentLevelGuideConfigs)
        Match3LogBridge::LogError("LevelGuideManager m_currentLevelGuideConfigs : " + std::to_string(id) + " " +
                                  std::to_string(steps.size()));
}

}  // namespace Core
