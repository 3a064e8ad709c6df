/*
 * Drives loading passes as a state machine that Update moves on call by call: collect the assets,
 * wait for them, place them, run the trigger's release step, end. ActiveUpdate asks for a pass.
 * Record fills the lists of the loader types made by RegisterLoaderType, LoadingAssets polls those
 * types, and GetRecord looks entries up until Clear empties the lists. The release step is a
 * coroutine that reports its end through ReleaseFinish, which Update polls.
 */
#include "storyworld/loading/scene_loader_base.h"

#include <exception>
#include <stdexcept>

#include "content/runtime/file_info_cache_manager.h"
#include "runtime/logging/debug.h"
#include "services/stopwatch/process_stream_watch_manager.h"
#include "storyworld/sections/section_info_manager.h"

namespace storyworld {

namespace {

constexpr int32_t kSceneLoaderWatchStream = 1;
constexpr int32_t kSceneLoaderWatchCollect = 1040;
constexpr int32_t kSceneLoaderWatchSetting = 1042;
constexpr int32_t kAssetStatisticsCategory = 1008;  // the category of the asset loads a pass makes

}  // namespace

const char* LoadingStateName(LoadingState state) {
    switch (state) {
        case LoadingState::Finish: return "Finish";
        case LoadingState::Collect: return "Collect";
        case LoadingState::Loading: return "Loading";
        case LoadingState::Setting_Stage1: return "Setting_Stage1";
        case LoadingState::Setting_Stage2: return "Setting_Stage2";
        case LoadingState::Setting_Stage3: return "Setting_Stage3";
        case LoadingState::Rlease_Assets: return "Rlease_Assets";
        case LoadingState::Next: return "Next";
    }
    return "?";
}

SceneLoaderBase::SceneLoaderBase(int32_t capacity, AssetBundleMgr::AssetRequestPackSet* assetRequestPackSet,
                                 SectionInfoManager* sections)
    : _assetRequestPackSet(assetRequestPackSet), _sections(sections), _capacity(capacity) {}

// A release that is still waiting holds its own reference to this flag and learns from it that the
// loader is gone.
SceneLoaderBase::~SceneLoaderBase() { *_alive = false; }

// A request during a running pass is remembered and leads to one more pass, however many come in.
// One that arrives before the Collect step has run is dropped by the Clear there, and the
// collecting that follows covers it.
void SceneLoaderBase::ActiveUpdate() {
    if (State == LoadingState::Finish)
        State = LoadingState::Collect;
    else
        DelayLoading = true;
}

int32_t SceneLoaderBase::RegisterLoaderType(ELoadType loadType) {
    auto type = std::make_unique<LoaderTypeBase>(loadType, _assetRequestPackSet, LoaderPerformance());
    // A negative capacity would become a huge size_t and make the reserves fail.
    const auto cap = static_cast<size_t>(_capacity > 0 ? _capacity : 0);
    type->LocationCache.reserve(cap);
    type->FidCache.reserve(cap);
    type->IdToLocationMap.reserve(cap);
    // Counted up before use and not reset by Dispose, so a key is not handed out twice.
    _loadTypeHandle[++_loadhadle] = std::move(type);
    return _loadhadle;
}

LoaderTypeBase* SceneLoaderBase::getLoadTypeBase(int32_t loadKey) const {
    auto it = _loadTypeHandle.find(loadKey);
    return it == _loadTypeHandle.end() ? nullptr : it->second.get();
}

// The first record of an id wins: a repeat returns false and changes nothing, even with another
// location. A section for which no info comes back is refused before the lists are touched.
bool SceneLoaderBase::RecordInternal(int64_t id, const std::string& location, int32_t loadKey, bool section) {
    LoaderTypeBase* type = getLoadTypeBase(loadKey);
    if (type == nullptr) {
        Debug::Log("not find loadKey" + std::to_string(loadKey));
        return false;
    }
    if (type->IdToLocationMap.count(id) != 0) return false;
    if (section && (_sections == nullptr || _sections->GetAndLoadSectionInfo(location) == nullptr)) return false;
    // The three containers grow together: one position in LocationCache and FidCache belongs to
    // one id, and the map holds that position, 2 for the third entry. The stream loader relies on
    // this when it pairs a location with its fid.
    type->LocationCache.push_back(location);
    type->FidCache.push_back(id);
    type->IdToLocationMap.emplace(id, static_cast<int32_t>(type->LocationCache.size() - 1));
    return true;
}

bool SceneLoaderBase::Record(int64_t id, const std::string& location, int32_t loadKey) {
    return RecordInternal(id, location, loadKey, true);
}

bool SceneLoaderBase::RecordBaseAsset(int64_t id, const std::string& location, int32_t loadKey) {
    return RecordInternal(id, location, loadKey, false);
}

std::optional<std::string> SceneLoaderBase::GetRecord(int64_t id, int32_t loadKey) const {
    LoaderTypeBase* type = getLoadTypeBase(loadKey);
    if (type == nullptr) {
        Debug::Log(" not find loadkey" + std::to_string(loadKey));
        return std::nullopt;
    }
    auto it = type->IdToLocationMap.find(id);
    if (it == type->IdToLocationMap.end()) return std::nullopt;
    return type->LocationCache[static_cast<size_t>(it->second)];
}

bool SceneLoaderBase::LoadingAssets() {
    bool all = true;
    // LoadUpdate stands on the left so that it runs for each kind on each call; behind a false all
    // it would be skipped, and the kinds would load one after another.
    for (auto& [handle, type] : _loadTypeHandle) all = type->LoadUpdate() && all;
    return all;
}

void SceneLoaderBase::Ready2Load() {
    for (auto& [handle, type] : _loadTypeHandle) type->Ready2Load();
}

void SceneLoaderBase::Clear() {
    // This also drops a request for a further pass, so Update has to read DelayLoading before it
    // clears.
    DelayLoading = false;
    for (auto& [handle, type] : _loadTypeHandle) type->Clear();
}

Framework::Tasks::Task<void> SceneLoaderBase::OnReleaseAsset() {
    ReleaseFinish = false;
    // Copied before the wait, because members can't be read once the loader is destroyed, while
    // this copy still points at the flag.
    const std::shared_ptr<bool> alive = _alive;
    const int32_t version = _passVersion;
    std::string failure;
    try {
        if (SceneLoadingTrigger != nullptr) {
            auto release = SceneLoadingTrigger->OnReleaseAsset(this, &_cancellation);
            co_await release;
        }
    } catch (const std::exception& e) {
        failure = e.what();
    } catch (...) {
        failure = "unknown error";
    }
    // The loader may have gone during the wait; no member may be used before this test.
    if (!*alive) co_return;
    // A failed release still ends its pass, so that later passes run.
    if (!failure.empty())
        Debug::LogError("scene loader: releasing the assets of pass " + std::to_string(version) + " failed: " + failure);
    ReleaseFinish = true;
}

// Returns false only when an enabled loader is idle. A disabled one returns true without doing
// anything, so true does not prove that a pass is running.
bool SceneLoaderBase::Update() {
    if (!Enable) return true;
    // An idle loader only reads its state: the stopwatch is looked up where a stage starts.
    switch (State) {
        case LoadingState::Finish: return false;
        case LoadingState::Collect:
            ++_passVersion;
            ProcessStreamWatchManager::Instance()->Watch(kSceneLoaderWatchStream, kSceneLoaderWatchCollect);
            if (SceneLoadingTrigger != nullptr) SceneLoadingTrigger->OnLoadingStart(this);
            // The order matters: new records go into the lists that Clear empties, and Clear
            // raises the cancellations that Ready2Load then resets.
            Clear();
            CollectAsset();
            Ready2Load();
            // Stays set across calls until LoadingAssets reports the end, since the requests are
            // made during the Loading state.
            AssetBundleMgr::Statistics().SetCategory(kAssetStatisticsCategory);
            Debug::Log("LoadingState.Loading:LoadingAssets Start");
            State = LoadingState::Loading;
            return true;
        case LoadingState::Loading:
            if (!LoadingAssets()) return true;
            Debug::Log("LoadingState.Loading:LoadingAssets End");
            AssetBundleMgr::Statistics().ClearCategory();
            State = LoadingState::Setting_Stage1;
            return true;
        case LoadingState::Setting_Stage1:
        case LoadingState::Setting_Stage2:
            // The notice before placing goes out once; later calls enter in Setting_Stage2 and
            // only repeat SettingArea until it returns true.
            if (State == LoadingState::Setting_Stage1) {
                ProcessStreamWatchManager::Instance()->Watch(kSceneLoaderWatchStream, kSceneLoaderWatchSetting);
                Debug::Log("SStage IsometricWorldBehavior ====>>> 布置场景数据 -- 23 -- 10 ");
                if (SceneLoadingTrigger != nullptr) SceneLoadingTrigger->OnLoadingPreEnd(this);
                State = LoadingState::Setting_Stage2;
            }
            if (!SettingArea()) return true;
            State = LoadingState::Setting_Stage3;
            [[fallthrough]];
        case LoadingState::Setting_Stage3:
            // The end of the release is looked at in the next Update at the earliest, even when
            // there was nothing to wait for.
            State = LoadingState::Rlease_Assets;
            _release.emplace(OnReleaseAsset());
            return true;
        case LoadingState::Rlease_Assets:
            if (!ReleaseFinish) return true;
            _release.reset();
            State = LoadingState::Next;
            return true;
        case LoadingState::Next:
            Next();
            // Set before OnLoadingEnd, so that an ActiveUpdate made in that call finds Finish and
            // can start a pass, and before Clear, which resets DelayLoading.
            State = DelayLoading ? LoadingState::Collect : LoadingState::Finish;
            if (SceneLoadingTrigger != nullptr) SceneLoadingTrigger->OnLoadingEnd(this);
            Clear();
            return true;
    }
    // Each case above returns, so only a value outside the enum gets here.
    throw std::out_of_range("scene loader state " + std::to_string(static_cast<int32_t>(State)));
}

// Cancels the flag handed to the release step and stops Update. Clear must come before the types
// are dropped, as it goes through them to end their streams and clear the request set.
void SceneLoaderBase::Dispose() {
    _cancellation.Cancel();
    Enable = false;
    Clear();
    _loadTypeHandle.clear();
    SceneLoadingTrigger = nullptr;
}

}  // namespace storyworld
