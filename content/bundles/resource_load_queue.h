#pragma once
// A pooled queue that opens a bundle and its dependencies (dependencies
// first, the requested bundle last) in one of three modes: frame-stepped
// routines, engine completion callbacks, or at once. At most MaxParallelCnt
// opens of one queue are in flight; the finished event fires once per run,
// when every job has answered. With the auto-register flag the queue stands
// as a life reference of the jobs it has started while it runs.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "content/bundles/resource_item.h"

namespace AssetBundleMgr {

class ResourceLoadQueue;
using ResourceLoadQueuePtr = std::shared_ptr<ResourceLoadQueue>;

class ResourceLoadQueue final : public IAddLifeRef, public LifeToken, public std::enable_shared_from_this<ResourceLoadQueue> {
public:
    using FinishedCallback = std::function<void(ResourceLoadQueue*)>;
    static inline int MaxParallelCnt = 500;

    ResourceLoadQueue();

    void SetFinishedCallBack(FinishedCallback onFinished);
    void AddJob(ResourceItemPtr target);
    void AddJobs(const ResourceItemList& targets);
    void SetIsAutoRegisterLifeObj(bool autoRegisterLifeObj);
    void Run(const std::string& assetName);
    void RunCallBack(const std::string& assetName);
    void RunSync();
    // When every job's bundle answers at once, runs to the end as RunSync
    // does (the finished callbacks included) and says true; otherwise
    // leaves the queue as it is.
    bool RunSyncAtOnce();
    // The service's own starts (sprite sheets, preloads) call these after setting IsLoading.
    void CheckNextJob(const std::string& assetName);
    void CheckNextJobCallBack(const std::string& assetName);
    void CheckNextJobSync(ResourceItem* resItem = nullptr);
    void SetLoading() { m_isLoading = true; }

    void AddLifeRef(const LifeRef& lifeRef) override;
    std::string MainResourceName() const override;
    void Clear();

    bool IsLoading() const { return m_isLoading; }
    const ResourceItemList& Jobs() const { return m_jobs; }
    int FreeSlots() const { return m_currentFreeParalle; }
    int LoadedCount() const { return m_loadedIndex; }

private:
    void LoadNextJob(int index, const std::string& assetName);
    void LoadNextJobCallBack(int index, const std::string& assetName);
    void LoadNextJobSync(int index);
    void LimitParallelCnt();
    void CheckRegisterObj();
    void TriggerFinishedEvent();
    void OnJobAnswered(bool callbackMode, const std::string& assetName);

    bool m_isLoading = false;
    int m_loadingIndex = 0;
    std::vector<FinishedCallback> OnQueueFinishedEvent;
    ResourceItemList m_jobs;
    bool m_autoRegisterLifeObj = false;
    int m_currentFreeParalle = 0;
    int m_loadedIndex = 0;
    // A new run invalidates answers still on their way from an older run.
    unsigned m_run = 0;
};

class ResourceLoadQueuePool {
public:
    static constexpr int DEF_SIZE = 5;
    // Fills the pool when empty, then takes the oldest spare.
    static ResourceLoadQueuePtr Get();
    static void Recover(ResourceLoadQueuePtr target);
    static void Fill();
    static void Release();
    static size_t SpareCount();
};

}  // namespace AssetBundleMgr
