#pragma once
// The frame-driven state machine that runs one scene loading pass at a time:
// collect what to show, load it per asset kind, place it, release what is no
// longer needed, then end or run the one extra pass requested meanwhile.
// The scene-specific work is the subclasses' and the trigger's. Main thread.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "content/requests/asset_request_pack.h"
#include "runtime/core/task.h"
#include "storyworld/loading/cancellation.h"
#include "storyworld/loading/loader_type_base.h"

namespace storyworld {

class SceneLoaderBase;
class SectionInfoManager;

enum class LoadingState : int32_t {
    Finish = 0,
    Collect = 1,
    Loading = 2,
    Setting_Stage1 = 3,
    Setting_Stage2 = 4,
    Setting_Stage3 = 5,
    Rlease_Assets = 6,
    Next = 7,
};

const char* LoadingStateName(LoadingState state);

class ISceneLoadingTrigger {
public:
    virtual ~ISceneLoadingTrigger() = default;
    virtual void OnLoadingStart(SceneLoaderBase* loader) = 0;
    virtual void OnLoadingPreEnd(SceneLoaderBase* loader) = 0;
    virtual void OnLoadingEnd(SceneLoaderBase* loader) = 0;
    virtual Framework::Tasks::Task<void> OnReleaseAsset(SceneLoaderBase* loader, Cancellation* cancellation) = 0;
};

class SceneLoaderBase {
public:
    // sections checks that what Record records is a section with a record; may be null (nothing is a section then).
    SceneLoaderBase(int32_t capacity, AssetBundleMgr::AssetRequestPackSet* assetRequestPackSet, SectionInfoManager* sections);
    virtual ~SceneLoaderBase();
    SceneLoaderBase(const SceneLoaderBase&) = delete;
    SceneLoaderBase& operator=(const SceneLoaderBase&) = delete;

    LoadingState State = LoadingState::Finish;
    bool DelayLoading = false;
    bool ReleaseFinish = true;
    bool Enable = true;
    ISceneLoadingTrigger* SceneLoadingTrigger = nullptr;

    virtual bool SupportRGLoading() const { return _supportRGLoading; }
    virtual const IStreamLoaderPerformance* LoaderPerformance() const { return nullptr; }
    virtual void ActiveUpdate();
    virtual void Next() {}
    virtual void Dispose();
    virtual void CollectAsset() {}
    virtual bool SettingArea() { return true; }

    int32_t RegisterLoaderType(ELoadType loadType);
    // Records a section key for an id; false when it is not recorded.
    bool Record(int64_t id, const std::string& location, int32_t loadKey);
    bool RecordBaseAsset(int64_t id, const std::string& location, int32_t loadKey);
    std::optional<std::string> GetRecord(int64_t id, int32_t loadKey) const;
    LoaderTypeBase* getLoadTypeBase(int32_t loadKey) const;

    void SetSceneLoadingTrigger(ISceneLoadingTrigger* trigger) { SceneLoadingTrigger = trigger; }
    void StartLoading() {}
    // One step; false only when idle.
    bool Update();
    bool IsLoading() const { return State != LoadingState::Finish; }
    LoadingState loadingState() const { return State; }
    // Counts the passes started, for logs.
    int32_t PassVersion() const { return _passVersion; }

    bool LoadingAssets();
    void Ready2Load();
    void Clear();
    const Cancellation& LoaderCancellation() const { return _cancellation; }

protected:
    Cancellation _cancellation;
    bool _supportRGLoading = false;
    AssetBundleMgr::AssetRequestPackSet* _assetRequestPackSet;
    SectionInfoManager* _sections;

private:
    Framework::Tasks::Task<void> OnReleaseAsset();
    bool RecordInternal(int64_t id, const std::string& location, int32_t loadKey, bool section);

    std::map<int32_t, std::unique_ptr<LoaderTypeBase>> _loadTypeHandle;
    int32_t _loadhadle = 0;
    int32_t _capacity;
    int32_t _passVersion = 0;
    std::optional<Framework::Tasks::Task<void>> _release;
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
};

}  // namespace storyworld
