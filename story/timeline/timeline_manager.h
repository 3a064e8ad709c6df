#pragma once
// The cut-scene player: plays one story cut-scene at a time on a director it
// owns and steps by hand once per frame while in playing time. Around the
// director it pre-loads the cut-scene's assets as one pack (and releases
// them at the stop), arms pause points and drives the skip button, keeps the
// cut-scene's characters in view while the others fade out, runs the track
// modules and reports the stop reason. Each step of the director's stop
// runs even when an earlier one throws: the fault is logged. Main thread only.
//
// What it needs of the story world (characters, sections, the pick-one-of-
// three flow) comes through ITimelineWorld, which the world installs.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/timeline.h"
#include "runtime/core/singleton_instance_base.h"
#include "runtime/core/task.h"
#include "story/timeline/timeline_analyzer.h"
#include "story/timeline/timeline_frame_count.h"
#include "story/timeline/timeline_pause.h"
#include "story/timeline/timeline_skip.h"

namespace AssetBundleMgr {
class AssetRequestPack;
}

namespace story {

class DialogModule;
class DialogSelectModule;
class IllustrationModule;
class OpenUIModule;
class AnimationModule;

enum class TimelineStopReason : int32_t { None = 0, Success = 1, Cancel = 2, Skip = 3, Error = -1 };
enum class TimelineStopMode : int32_t { ApplicationQuit = 0, Manual = 1, Finish = 2 };

const char* TimelineStopReasonName(TimelineStopReason reason);

// The story world as the player sees it.
class ITimelineWorld {
public:
    virtual ~ITimelineWorld() = default;
    // A world behaviour exists and the world is no branch room.
    virtual bool CanDirectNpcs() const = 0;
    // Shows `keep` and fades every other character out over `fade` seconds.
    virtual void ShowOnlyNpcs(const std::set<int32_t>& keep, float fade) = 0;
    // Fades every character in (true) or out (false).
    virtual void FadeAllNpcs(bool fadeIn, float fade) = 0;
    virtual bool HasNpcManager() const { return false; }
    virtual void ReleaseAllNpcUnusedAnimClip() {}
    virtual bool HasSectionManager() const { return false; }
    virtual void ClearTempSectionInfo() {}
    // The pick-one-of-three flow's last furniture is reached (true when none runs).
    virtual bool isLastFurniture() const { return true; }
    virtual bool isLastFurnitureByCancel() const { return true; }
};

// Long-lived workers behind clip kinds; one object per type serves every cut-scene.
class ITrackModule {
public:
    virtual ~ITrackModule() = default;
    virtual void Initialize() = 0;
    virtual void OnStop() = 0;
    virtual void Dispose() = 0;
};

class TrackModuleBase : public ITrackModule {
public:
    void Initialize() override {}
    void OnStop() override {}
    void Dispose() override {}
};

// Counts the three-in-one clips of the last collected cut-scene for Lua.
class TimelineData {
public:
    TimelineData();
    ~TimelineData();
    TimelineData(const TimelineData&) = delete;
    TimelineData& operator=(const TimelineData&) = delete;
    void OnCollect(const TrackList& tracks);
    void Clear() { currentThreeInOneIndex = ThreeInOneCount = 0; }
    void Dispose();
    int32_t currentThreeInOneIndex = 0;
    int32_t ThreeInOneCount = 0;

private:
    int _collectToken = 0;
};

class TimelineManager final : public Global::SingletonInstanceBase {
public:
    using PlayCallback = std::function<void(engine::PlayableDirector*)>;
    using StopCallback = std::function<void(engine::PlayableDirector*, bool realFinish, TimelineStopReason)>;
    using PackLoader = std::function<AssetBundleMgr::AssetRequestPack*(const std::vector<std::string>& keys)>;
    static constexpr const char* AssetKind = "timeline";
    static constexpr float NpcFadeTime = 0.2f;

    // The registry's player, created on first use; Existing: null until then.
    static TimelineManager& Get();
    static TimelineManager* Existing();
    static void SetWorld(ITimelineWorld* world) { _world = world; }
    static ITimelineWorld* World() { return _world; }
    // How a prepared cut-scene's keys load; AssetRequestPack::LoadSectionPrefabAsync by default.
    static inline PackLoader LoadPack;
    // The scene object an exposed name stands for. Before a cut-scene's graph
    // is built, every name its control clips give (nested timelines too) is
    // set on the director from this; a name it does not know is cleared.
    // None: the director keeps whatever references were set on it.
    using ReferenceFinder = std::function<engine::Object*(const std::string& name)>;
    static inline ReferenceFinder FindReference;
    // The exposed names the control clips of a cut-scene give, once each, in track order.
    static std::vector<std::string> CollectReferenceNames(const engine::TimelineAsset* asset);

    TimelineManager() = default;
    ~TimelineManager() override;

    void Init() override;
    // Readies the player outside the game's frame loop, for the authoring
    // tools' previews: the same objects as Init, made once.
    void InitInEditor();
    void OnDestroy() override;
    bool IsInitialized() const override { return _isInitialized; }
    // One frame by the frame clock's delta time.
    void Update() override;
    void Step(double deltaTime);

    void Play(std::shared_ptr<engine::TimelineAsset> asset, PlayCallback onPlay, StopCallback onStop);
    Framework::Tasks::Task<void> PrepareAssetsAsync(std::shared_ptr<engine::TimelineAsset> asset);
    void Stop();
    void Cancel();
    void Skip();
    void Finish(TimelineStopMode mode);
    bool IsPlaying() const { return timelinePause && timelinePause->IsPlayTime; }
    void IsPlaying(bool playing) {
        if (timelinePause) timelinePause->IsPlayTime = playing;
    }
    void PauseTimeline();
    void ResumeTimeline();

    engine::PlayableDirector* Director() const { return _director; }
    bool IsReady = false;
    bool IsFinished() const { return _IsFinished; }
    bool IsEmptyAssetName = true;
    int32_t PreviewTimelineType = 0;
    int32_t ActiveTimelineInstanceId() const { return _activeTimelineInstanceId; }
    double DirectorDuration() const { return _directorDuration; }
    // Raised by every Play: a hold's continuation compares it with the one it
    // held, so a late answer never moves or resumes a newer cut-scene.
    uint64_t PlayGeneration() const { return _playGeneration; }

    static void CollectNpc(const engine::TimelineAsset* asset, std::set<int32_t>& npcs);
    const std::set<int32_t>& GetTimelineNpc() const { return timelineNpc; }
    const std::optional<std::vector<int32_t>>& GetTimelineNpcs() const { return timelineNpcs; }
    bool TryGetTimelineNpc(std::optional<std::vector<int32_t>>& ids) const;
    void HideTimelineNpc();
    void ShowTimelineNpc(bool cancel);

    template <class T>
    T& GetTrackModule() {
        for (auto& [type, module] : _trackModules)
            if (type == std::type_index(typeid(T))) return static_cast<T&>(*module);
        return CreateModule<T>();
    }
    template <class T>
    T& CreateModule() {
        for (auto& [type, module] : _trackModules)
            if (type == std::type_index(typeid(T))) return static_cast<T&>(*module);
        auto m = std::make_unique<T>();
        T& ref = *m;
        ref.Initialize();
        _trackModules.emplace_back(std::type_index(typeid(T)), std::move(m));
        return ref;
    }
    size_t ModuleCount() const { return _trackModules.size(); }
    // The track modules of the clip kinds, each created on first use.
    story::DialogModule& DialogModule();
    story::DialogSelectModule& DialogSelectModule();
    story::IllustrationModule& IllustrationModule();
    story::OpenUIModule& OpenUIModule();
    story::AnimationModule& AnimationModule();

    // Shared: scripts may hold them, and may replace them (or drop them: the
    // player then holds no cut-scene and offers no skip button).
    std::shared_ptr<TimelinePause> timelinePause;
    std::shared_ptr<TimelineSkip> timelineSkip;
    std::shared_ptr<TimelineData> timelineData;
    TimelineStopReason stopReason = TimelineStopReason::None;
    std::vector<PlayCallback> OnPlayEvent;
    std::vector<StopCallback> OnStopEvent;
    TimelineFrameCount* timelineFrame = nullptr;

private:
    void OnPlay(engine::PlayableDirector* director);
    void OnStop(engine::PlayableDirector* director);
    void ReleaseAssets();
    static inline ITimelineWorld* _world = nullptr;
    bool _isInitialized = false;
    bool _isCompleted = false;
    engine::GameObject* _object = nullptr;
    engine::PlayableDirector* _director = nullptr;
    std::vector<std::string> _assetKeys;
    std::vector<std::pair<std::type_index, std::unique_ptr<ITrackModule>>> _trackModules;
    bool _needReleaseAsset = false;
    int32_t _activeTimelineInstanceId = -1;
    double _directorDuration = 0;
    bool _IsFinished = true;
    // Raised by every Play: a stop callback that plays the next cut-scene keeps it.
    uint64_t _playGeneration = 0;
    std::set<int32_t> timelineNpc;
    std::optional<std::vector<int32_t>> timelineNpcs;
};

}  // namespace story
