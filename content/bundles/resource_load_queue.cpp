/*
 * Opens a list of bundle items as one job and calls back once they have all answered. Jobs and
 * finish callbacks are added first; a run then walks the list with one index for jobs started and,
 * in the two parallel forms, another for jobs answered. Those forms start as many jobs as there
 * are free slots, and each answer frees a slot and resumes the walk, while the synchronous form
 * takes one job at a time. Queues come from a shared spare list and go back through a reset, which
 * also makes late answers to the earlier run count for nothing.
 */
#include "content/bundles/resource_load_queue.h"

#include <algorithm>
#include <deque>

#include "content/bundles/load_asset_mgr.h"
#include "engine/log_console.h"

namespace AssetBundleMgr {

namespace {
void Warn(const char* text) { engine::LogConsole::Write(engine::LogType::Warning, text); }

// Made on first use and shared by all pool functions; no lock guards it, so they belong on one
// thread.
std::deque<ResourceLoadQueuePtr>& QueueSpares() {
    static std::deque<ResourceLoadQueuePtr> spares;
    return spares;
}
}  // namespace

ResourceLoadQueue::ResourceLoadQueue() : m_currentFreeParalle(MaxParallelCnt) {
    m_jobs.reserve(8);
    LoadAssetMgr::Instance();
}

void ResourceLoadQueue::SetFinishedCallBack(FinishedCallback onFinished) {
    if (m_isLoading) {
        Warn("SetFinishedCallBack need before run");
        return;
    }
    if (onFinished) OnQueueFinishedEvent.push_back(std::move(onFinished));
}

void ResourceLoadQueue::AddJob(ResourceItemPtr target) {
    if (m_isLoading) {
        Warn("AddJob need before run");
        return;
    }
    m_jobs.push_back(std::move(target));
}

void ResourceLoadQueue::AddJobs(const ResourceItemList& targets) {
    if (m_isLoading) {
        Warn("AddJobs need before run");
        return;
    }
    m_jobs.insert(m_jobs.end(), targets.begin(), targets.end());
}

// Ignored without a warning during a run, so registering and the removal at the finish go by the
// same setting.
void ResourceLoadQueue::SetIsAutoRegisterLifeObj(bool autoRegisterLifeObj) {
    if (!m_isLoading) m_autoRegisterLifeObj = autoRegisterLifeObj;
}

void ResourceLoadQueue::Run(const std::string& assetName) {
    if (m_isLoading) return;
    m_isLoading = true;
    CheckNextJob(assetName);
}

void ResourceLoadQueue::RunCallBack(const std::string& assetName) {
    if (m_isLoading) return;
    m_isLoading = true;
    CheckNextJobCallBack(assetName);
}

// May return before the finish: an item that is already opening asynchronously answers only when
// that open ends.
void ResourceLoadQueue::RunSync() {
    if (m_isLoading) return;
    m_isLoading = true;
    CheckNextJobSync();
}

// Runs only if no job would have to wait. On false nothing has changed, so the caller can still
// choose another form; an empty queue finishes at once and gives true.
bool ResourceLoadQueue::RunSyncAtOnce() {
    if (m_isLoading) return false;
    for (const auto& job : m_jobs)
        if (!job->AnswersLoadAtOnce()) return false;
    RunSync();
    return true;
}

void ResourceLoadQueue::LimitParallelCnt() {
    m_currentFreeParalle = std::clamp(m_currentFreeParalle, 0, std::max(0, MaxParallelCnt));
}

// Called before the starting index moves on, so it marks the job started just before: starting job
// 1 registers the queue on job 0, and starting job 0 registers nothing.
void ResourceLoadQueue::CheckRegisterObj() {
    if (m_autoRegisterLifeObj && m_loadingIndex > 0 && m_loadingIndex - 1 < static_cast<int>(m_jobs.size()))
        if (auto& job = m_jobs[static_cast<size_t>(m_loadingIndex - 1)]) job->AddLifeRef(AsLifeRef());
}

// With 3 jobs and 2 slots, jobs 0 and 1 start and the loop returns at zero slots; the first answer
// re-enters here and starts job 2, and the third answer makes the answered count 3 and finishes.
void ResourceLoadQueue::CheckNextJob(const std::string& assetName) {
    // Keeps the queue alive if a finish callback drops the last outside pointer to it.
    auto self = shared_from_this();
    while (m_loadedIndex < static_cast<int>(m_jobs.size())) {
        if (m_loadingIndex >= static_cast<int>(m_jobs.size())) return;
        if (m_currentFreeParalle <= 0) return;
        --m_currentFreeParalle;
        CheckRegisterObj();
        const int index = m_loadingIndex++;
        LoadNextJob(index, assetName);
        if (!m_isLoading) return;  // a nested pass finished the queue
    }
    if (!m_isLoading) return;
    // Cleared before the callbacks, so that they may add jobs or run the queue again.
    m_isLoading = false;
    TriggerFinishedEvent();
}

void ResourceLoadQueue::CheckNextJobCallBack(const std::string& assetName) {
    auto self = shared_from_this();
    while (m_loadedIndex < static_cast<int>(m_jobs.size())) {
        if (m_loadingIndex >= static_cast<int>(m_jobs.size())) return;
        if (m_currentFreeParalle <= 0) return;
        --m_currentFreeParalle;
        CheckRegisterObj();
        const int index = m_loadingIndex++;
        LoadNextJobCallBack(index, assetName);
        if (!m_isLoading) return;
    }
    if (!m_isLoading) return;
    m_isLoading = false;
    TriggerFinishedEvent();
}

// The slot and the answered count must be updated before the next check, which reads both. The
// flag keeps the whole run on the form it began with.
void ResourceLoadQueue::OnJobAnswered(bool callbackMode, const std::string& assetName) {
    ++m_currentFreeParalle;
    LimitParallelCnt();
    ++m_loadedIndex;
    if (callbackMode)
        CheckNextJobCallBack(assetName);
    else
        CheckNextJob(assetName);
}

void ResourceLoadQueue::LoadNextJob(int index, const std::string& assetName) {
    LimitParallelCnt();
    const unsigned run = m_run;
    auto self = shared_from_this();
    m_jobs[static_cast<size_t>(index)]->LoadItemAsync(
        [self, run, assetName](ResourceItem*) {
            // The queue may have been reset and reused by the time this answer comes; the run
            // number captured at the start then differs and the answer is dropped.
            if (self->m_run == run && self->m_isLoading) self->OnJobAnswered(false, assetName);
        },
        assetName);
}

void ResourceLoadQueue::LoadNextJobCallBack(int index, const std::string& assetName) {
    LimitParallelCnt();
    const unsigned run = m_run;
    auto self = shared_from_this();
    m_jobs[static_cast<size_t>(index)]->LoadItemCallBack(
        [self, run, assetName](ResourceItem*) {
            if (self->m_run == run && self->m_isLoading) self->OnJobAnswered(true, assetName);
        },
        assetName);
}

void ResourceLoadQueue::CheckNextJobSync(ResourceItem*) {
    if (!m_isLoading) return;
    if (m_loadingIndex < static_cast<int>(m_jobs.size())) {
        CheckRegisterObj();
        LoadNextJobSync(m_loadingIndex++);
        return;
    }
    m_isLoading = false;
    TriggerFinishedEvent();
}

void ResourceLoadQueue::LoadNextJobSync(int index) {
    // An open bundle would answer its waiter at once: the next step is taken
    // straight away, without a waiter made for it.
    if (ResourceItem* job = m_jobs[static_cast<size_t>(index)].get(); job->AnswersLoadAtOnce()) {
        CheckNextJobSync(job);
        return;
    }
    const unsigned run = m_run;
    auto self = shared_from_this();
    m_jobs[static_cast<size_t>(index)]->LoadItemSync([self, run](ResourceItem* item) {
        if (self->m_run == run) self->CheckNextJobSync(item);
    });
}

// Jobs that are UNLOADED or LOADING are passed over, so call this after the run to reach them all.
void ResourceLoadQueue::AddLifeRef(const LifeRef& lifeRef) {
    for (auto& job : m_jobs) {
        if (!job) continue;
        const auto s = job->State;
        if (s == RES_ITEM_STATE::LOADED || s == RES_ITEM_STATE::UNUSED || s == RES_ITEM_STATE::WILL_UNLOAD)
            job->AddLifeRef(lifeRef);
    }
}

// The last job added counts as the main one, so whatever it depends on has to be added before it.
std::string ResourceLoadQueue::MainResourceName() const {
    return m_jobs.empty() || !m_jobs.back() ? std::string() : m_jobs.back()->Data.resName;
}

void ResourceLoadQueue::TriggerFinishedEvent() {
    // A lone callback (every load's) is taken out on its own, so that the
    // pooled queue's list keeps its buffer for the next run.
    std::vector<FinishedCallback> callbacks;
    FinishedCallback lone;
    if (OnQueueFinishedEvent.size() == 1)
        lone = std::move(OnQueueFinishedEvent.front());
    else
        callbacks = std::move(OnQueueFinishedEvent);
    // Emptied before any callback runs, so one that resets the queue or registers another callback
    // does not disturb this round.
    OnQueueFinishedEvent.clear();
    // The queue's own references go before the callbacks; a callback that wants an item kept must
    // add a reference itself.
    if (m_autoRegisterLifeObj)
        for (auto& job : m_jobs)
            if (job) job->RemoveLifeRef(LifeIdentity());
    if (lone) {
        lone(this);
        return;
    }
    for (auto& c : callbacks) c(this);
}

void ResourceLoadQueue::Clear() {
    m_jobs.clear();
    m_loadedIndex = 0;
    m_currentFreeParalle = MaxParallelCnt;
    LimitParallelCnt();
    OnQueueFinishedEvent.clear();
    m_autoRegisterLifeObj = false;
    m_isLoading = false;
    m_loadingIndex = 0;
    // Cuts off answers still on their way to the run that ends here.
    ++m_run;
}

ResourceLoadQueuePtr ResourceLoadQueuePool::Get() {
    if (QueueSpares().empty()) Fill();
    auto q = std::move(QueueSpares().front());
    QueueSpares().pop_front();
    return q;
}

// Give a queue back once only: a second time would list it twice and hand it to two users.
void ResourceLoadQueuePool::Recover(ResourceLoadQueuePtr target) {
    if (!target) return;
    target->Clear();
    QueueSpares().push_back(std::move(target));
}

// Adds a full batch whenever the list is short, so with DEF_SIZE - 1 spares it ends at 2 *
// DEF_SIZE - 1; Release trims the surplus.
void ResourceLoadQueuePool::Fill() {
    if (QueueSpares().size() >= DEF_SIZE) return;
    for (int i = 0; i < DEF_SIZE; ++i) QueueSpares().push_back(std::make_shared<ResourceLoadQueue>());
}

void ResourceLoadQueuePool::Release() {
    while (QueueSpares().size() > DEF_SIZE) QueueSpares().pop_back();
}

size_t ResourceLoadQueuePool::SpareCount() { return QueueSpares().size(); }

}  // namespace AssetBundleMgr
