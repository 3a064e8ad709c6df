#pragma once
// The plan of the level preload: which view objects (in two priorities),
// target objects and sounds a level will need, worked out from the preload
// configuration and the level record before the level starts, and the work
// items that make the copies ahead of time. The view and target factories ask
// it which pools to keep at a level's end. The configuration is parsed on a
// loader worker; everything else runs on the main thread.

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "match3/config/pre_load_config_data.h"
#include "match3/core/engine_view_id.h"
#include "match3/core/insertion_ordered_map.h"
#include "match3/core/item_type.h"
#include "runtime/core/release_debug_info_mgr.h"

class LevelData;

namespace Core {

class IViewFactory;
class PreLoadManagerNode;

using PreLoadDataElement = PreLoadElement;
using PreLoadCountMap = InsertionOrderedMap<int32_t, int32_t>;

// One copy-making job: a view, target or sound id and how many to make.
class PreLoadInstantiateViewData {
public:
    PreLoadInstantiateViewData(int32_t viewId, int32_t lod, int32_t targetCount, IViewFactory* factory)
        : viewId(viewId), lod(lod), targetCount(targetCount), viewFactory(factory) {}
    virtual ~PreLoadInstantiateViewData() = default;
    virtual void Load() = 0;
    virtual bool isLoadEnd() = 0;
    virtual int32_t GetNeedLoadCount() = 0;

    int32_t viewId;
    int32_t lod;
    int32_t targetCount;
    int32_t count = 0;  // attempts made: a view that cannot be made still ends
    IViewFactory* viewFactory;
};

class PreLoadInstantiateItemData : public PreLoadInstantiateViewData {
public:
    using PreLoadInstantiateViewData::PreLoadInstantiateViewData;
    void Load() override;
    bool isLoadEnd() override;
    int32_t GetNeedLoadCount() override;
};

class PreLoadInstantiateTargetData : public PreLoadInstantiateViewData {
public:
    using PreLoadInstantiateViewData::PreLoadInstantiateViewData;
    void Load() override;
    bool isLoadEnd() override;
    int32_t GetNeedLoadCount() override;
};

class PreLoadInstantiateAudioData : public PreLoadInstantiateViewData {
public:
    using PreLoadInstantiateViewData::PreLoadInstantiateViewData;
    void Load() override;
    bool isLoadEnd() override { return isLoad; }
    int32_t GetNeedLoadCount() override { return 1; }
    bool isLoad = false;
};

// One line of the preload timing test: a view id, its object's name and what making it cost.
struct PreLoadKV {
    int32_t id = 0;
    std::string name;
    int64_t costTime = 0;  // 100 ns ticks

    // "id:5           name:Piece ...  costTime:1234 (tick) ...  0.1234 (ms)"
    std::string ToString() const;
    // Spaces appended up to length; a text of that length or longer stays as it is.
    static std::string AddEmpty(std::string text, size_t length);
};

class PreLoadManagerGameRes : public IReleaseDebugInfoMsg {
public:
    // The item types of one part of a level and their numbers.
    class PreLoadDataItem {
    public:
        explicit PreLoadDataItem(const PreLoadConfigData* config) : _configData(config) {}
        void Add(ItemType type, int32_t count);
        // Level data ids through their tables; ids below 1 count as nothing, unknown ids are logged.
        void AddGameItemType(int32_t dataId, int32_t count = 1);
        void AddStackItemType(int32_t dataId, int32_t count = 1);
        void AddCanCageStackItemType(int32_t dataId, int32_t count = 1);
        void AddProduceItemType(int32_t dataId, int32_t count = 1);
        void AddBorderItemType(int32_t dataId, int32_t count = 1);
        std::vector<ItemType> ItemTypes() const;
        void Clear();
        // Views add the count; effect views take it (the last type listing one decides).
        void Items2ViewQueue(PreLoadCountMap& viewList, PreLoadCountMap& effectList, std::vector<int32_t>& audio,
                             PreLoadCountMap& minLoadCount) const;

        const PreLoadConfigData* _configData;
        InsertionOrderedMap<ItemType, int32_t> items;
        PreLoadCountMap _target;
        std::vector<int32_t> commandItems;
    };

    // What every level needs, computed once from the configuration.
    class PreLoadDataCommonItem {
    public:
        static constexpr int32_t CountPerListing = 5;
        explicit PreLoadDataCommonItem(const PreLoadConfigData* config);
        void Items2ViewQueue(PreLoadCountMap& load1, std::vector<int32_t>& audio, PreLoadCountMap& load2,
                             PreLoadCountMap& minLoadCount) const;
        const std::vector<int32_t>& Audio() const { return _audio; }

        const PreLoadConfigData* _configData;
        PreLoadCountMap _commonViewIdList_1;
        PreLoadCountMap _commonViewIdList_2;
        PreLoadCountMap _minLoadCount;
        std::vector<int32_t> _audio;  // each id once, first listing first
    };

    static PreLoadManagerGameRes& Instance();
    static void ResetForTests();

    bool IsNeedLoad() const { return _configData == nullptr; }
    // Main thread: the configuration's bytes.
    void LoadConfig();
    // Worker: parses them and computes the common needs. False for a bad table (logged; nothing preloads).
    bool InitConfig();
    void Init(IViewFactory* factory) { _viewFactory = factory; }
    void Load() {}

    // None: forgets the level (no pools are kept). The same level again changes nothing.
    std::optional<std::set<ItemType>> setLevelData(::LevelData* levelData);
    // The item kinds of the level set last, when it is that level; none otherwise.
    std::set<ItemType> LevelItemTypes(int32_t levelId) const {
        return _levelData != nullptr && _levelId == levelId ? _curLevelHasItemType : std::set<ItemType>{};
    }
    ::LevelData* CurLevelData() const { return _levelData; }
    void initLevelData();
    void RestData();
    void LevelDataProgress();
    static void ChangeLoadCount(const PreLoadCountMap& minLoadCount, PreLoadCountMap& load1, PreLoadCountMap& load2);

    bool IsInCurLevelData(int32_t viewId) const;
    bool IsTargetInCurLevelData(int32_t targetId) const;

    // Turns the plan into work queues (first list: LOD 0; second list: LOD 0 to 2 capped by the
    // LOD thresholds; targets and sounds: second queue) and empties the lists.
    void BuildQueues();
    // Works items, first queue before second, until the budget of items is spent; false once both are empty.
    bool Work(int32_t budget);
    // One frame of the preload routine: items one attempt at a time until one
    // more attempt of the frame's average cost would pass the frame's budget
    // (at least one attempt); false once both queues are empty.
    bool WorkFrame();
    // The plan worked off at once, without budget (the test scene).
    void Test_LoadAll();
    // The budget of one frame in 100 ns stopwatch ticks (2 ms), and what the
    // last frame that reached it did.
    static constexpr int32_t _preFrameTotalTime = 20000;
    static inline int32_t _curFrameTotalLoadCount = 0;
    static inline int64_t _curFrameTotalCostTime = 0;
    // The stopwatch, in 100 ns ticks; the steady clock unless a test sets one.
    static inline std::function<int64_t()> stopwatchTicks;
    void ClearFirstQueue() { _preLoadQueue_1.clear(); }
    // Binds the scene's preload node (once) and (re)starts or trims the run on it.
    void InitLoadSceneObject();
    void preLoad_start();
    void preLoad_stop();
    // The per-frame budget stays as it is; the call is kept for the scene.
    void Save(int32_t) {}
    // Timing test: forgets the plan, then makes one copy of every view and effect view the
    // configuration names, one per frame on the preload node, and writes what each cost,
    // dearest first, to cacheFilePath_B().
    void StartTestPreItem();
    // One frame of the timing test; false once it has written its file.
    bool TestPreLoadStep();
    static std::string cacheFilePath_B();
    // Copies both queues still need.
    int32_t RemainingNeed() const;

    // The release debug panel.
    bool IsEnabled() const override { return isEnabled; }
    void OnGui() override;
    int32_t Width() const override { return 550; }
    int32_t Height() const override { return 40; }
    float Rate() const override { return rate; }
    void SetRate(float value) override { rate = value; }

    // The sound service (installed by the host): preload one sound; keep or drop the level's sounds.
    static inline std::function<void(int32_t)> preloadAudioResSync;
    static inline std::function<void(const std::vector<int32_t>&)> setInLevelCacheAudioId;
    static inline std::function<void()> clearInLevelCacheAudioId;

    std::unique_ptr<PreLoadConfigData> _configData;
    std::optional<std::vector<uint8_t>> bytes;
    std::unique_ptr<PreLoadDataItem> _first;
    std::unique_ptr<PreLoadDataItem> _second;
    std::unique_ptr<PreLoadDataCommonItem> _commonItem;
    PreLoadCountMap _load_1;
    PreLoadCountMap _load_2;
    std::vector<int32_t> _loadAudio;
    PreLoadCountMap _load_target;
    PreLoadCountMap _minLoadCount;
    std::set<int32_t> _curLevelHasViewIdList;
    std::set<int32_t> _curLevelHasAudioList;
    std::set<int32_t> _curLevelHasTargetIdList;
    std::deque<std::unique_ptr<PreLoadInstantiateViewData>> _preLoadQueue_1;
    std::deque<std::unique_ptr<PreLoadInstantiateViewData>> _preLoadQueue_2;
    std::set<ItemType> _curLevelHasItemType;
    ::LevelData* _levelData = nullptr;
    int32_t _levelId = 0;
    IViewFactory* _viewFactory = nullptr;
    PreLoadManagerNode* loadNode = nullptr;
    // Seconds since the current run started, and the copies it needed at the start
    // (counting down in the timing test).
    float _costTime = 0;
    float _totalLoadCount = 0;
    bool isEnabled = true;
    float rate = 1.0f;
    // What the panel showed last (there is no screen).
    std::string debugText;

private:
    float runStart_ = 0;
    std::vector<int32_t> testIds_;
    size_t testNext_ = 0;
    std::vector<PreLoadKV> testRecords_;
};

}  // namespace Core
