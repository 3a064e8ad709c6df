// The update manager's flow runner and its queue of update requests.

#include <algorithm>
#include <filesystem>

#include "runtime/logging/zb_debug.h"
#include "startup/config/app_config.h"
#include "startup/flow/hot_update_flow.h"
#include "startup/update/asset_bundle_update.h"
#include "startup/update/update_listener.h"
#include "startup/update/update_manager.h"

using Framework::Tasks::Routine;

// The queue is a function-local static, so there is one for the whole program, built at first use.
// Requests can be added before any manager is set up.
std::deque<UpdateStruct>& UpdateManager::UpdateQueue() {
    static std::deque<UpdateStruct> queue;
    return queue;
}

// Only types with an attribute are kept, so the sort can compare places. Types with the same place
// stay in the order they were given. The list holds plain pointers, so the caller must keep the
// types alive and in place until the next SetFlows.
void UpdateManager::SetFlows(std::vector<const FlowType*> flows) {
    m_flows.clear();
    for (const FlowType* type : flows)
        if (type && type->attribute) m_flows.push_back(type);
    std::stable_sort(m_flows.begin(), m_flows.end(),
                     [](const FlowType* a, const FlowType* b) { return FlowType::Comparison(*a, *b) < 0; });
}

// The pointers lead into the registry itself, so its entries must not move while m_flows holds
// them.
void UpdateManager::UpdateFlowsHotFix() {
    std::vector<const FlowType*> all;
    for (const auto& type : RegisteredFlowTypes()) all.push_back(&type);
    SetFlows(std::move(all));
}

// This only queues the request; StartQueuedUpdate begins it once no other run is going on. Any of
// the callbacks may be null.
void UpdateManager::CheckAndUpdate(UpdateTime updateType, std::shared_ptr<IListener> listener,
                                   std::function<void()> onUpdateStart, std::function<void(HotUpdateFlow&)> onUpdate,
                                   std::function<void()> onUpdateComplete,
                                   std::function<void(const std::string&)> onUpdateFailed, UpdateOperation operation) {
    // The values follow the member order of UpdateStruct, which puts the listener after the
    // callbacks, unlike the parameter list.
    UpdateQueue().push_back({updateType, std::move(onUpdateStart), std::move(onUpdate), std::move(onUpdateComplete),
                             std::move(onUpdateFailed), std::move(listener), operation});
}

// Counts waiting requests only, since a request leaves the queue before its run starts.
size_t UpdateManager::QueuedUpdates() { return UpdateQueue().size(); }

// Without a listener there is nobody to ask, and the space counts as sufficient.
bool UpdateManager::CheckAvailableSpace(int64_t size) { return !listener || listener->CheckAvailableSpace(size); }

void UpdateManager::UpdateCurrentVersion() {
    auto& config = AppConfig::Instance();
    // Nothing happens when the downloaded version already equals NextResVer. Otherwise the config
    // is updated from the next version's patch file.
    if (config.DownloadedResVer() != config.NextResVer) {
        ZBDebug::Log("UpdateLogic - Download: 当前版本的资源不再更新, 将强制更新下个版本, 当前资源号: " +
                     std::to_string(config.ResVer()) + ", 下版本资源号" + std::to_string(config.NextResVer));
        AppConfig::UpdateAppConfig(NextHotPatchFileName, true);
    }
}

void UpdateManager::DownloadVersionFileFinish() { ZBDebug::Log("UpdateLogic - Download: 下载verisonfile完成"); }

// Marks a run as going on while it lives; a run that is stopped before it
// ended (its routine destroyed) reports the failure, so every request gets
// exactly one answer.
class FlowRunGuard {
public:
    // The callback is held by reference. It is a parameter of the CheckUpdate coroutine, and
    // parameters live in its frame longer than the guard, which is a local.
    FlowRunGuard(UpdateManager& m, std::function<void(const std::string&)>& failed) : m_(m), failed_(failed) {
        m_.flowRunning_ = true;
    }
    ~FlowRunGuard() {
        // The step's own routines must not outlive it.
        if (current && !answered) current->Stop();
        // The run is marked as over before the failure callback is called, so the callback already
        // sees an idle manager.
        m_.flowRunning_ = false;
        m_.m_currentFlow = nullptr;
        if (!answered && failed_) {
            // A destructor is noexcept by default, so an exception that got out of the callback
            // would end the program.
            try {
                failed_("CheckUpdate stopped");
            } catch (...) {
                ZBDebug::LogError("UpdateLogic - Download: CheckUpdate failure callback threw");
            }
        }
    }
    // Set just before the final callback is called, not after it, so a callback that throws is not
    // followed by a second answer from the destructor.
    bool answered = false;
    // Shares ownership of the running step, so the step still exists when the destructor has to
    // stop it.
    std::shared_ptr<HotUpdateFlow> current;

private:
    UpdateManager& m_;
    std::function<void(const std::string&)>& failed_;
};

// Runs the admitted steps one after another in sorted order and ends in exactly one of success,
// failure or stop. The parameters are taken by value because the coroutine goes on after the
// caller's own copies are gone.
Routine UpdateManager::CheckUpdate(UpdateTime updateTime, std::function<void()> onUpdateStart,
                                   std::function<void(HotUpdateFlow&)> onUpdate, std::function<void()> onUpdateComplete,
                                   std::function<void(const std::string&)> onUpdateFailed, UpdateOperation operation) {
    // The guard comes before anything that can throw or suspend, so every way out from here on
    // passes through its destructor.
    FlowRunGuard guard(*this, onUpdateFailed);
    ZBDebug::Log("UpdateLogic - Download: CheckUpdate开始");
    if (onUpdateStart) onUpdateStart();
    m_updateTime = updateTime;
    std::error_code ec;
    std::filesystem::create_directories(options_.LocalAssetBundlePath, ec);
    bundleUpdate().m_localAppVer = options_.Version;
    ZBDebug::Log("UpdateLogic - Download: 本地app版本 = " + options_.Version);
    if (listener) listener->Start(updateTime);
    // A list given through SetFlows is kept; the registry is read only when there is none.
    if (m_flows.empty()) UpdateFlowsHotFix();

    for (const FlowType* type : m_flows) {
        // The resource state is read again before each step, so a step can change which later ones
        // run. If one leaves ResourceFull, DownloadPatches is skipped.
        if (!type->attribute->Check(updateTime, options_.isAbMode, m_resourceState)) continue;
        auto flow = type->create();
        m_currentFlow = flow.get();
        guard.current = flow;
        const HotUpdateFlow& made = *flow;
        // m_flowsList keeps one step per class. When the same class runs again the first object
        // stays in the list, and the new one is held by the guard alone.
        const bool known = std::any_of(m_flowsList.begin(), m_flowsList.end(),
                                       [&](const auto& f) { return typeid(*f) == typeid(made); });
        if (!known) m_flowsList.push_back(flow);
        flow->SetFlowState(this, updateTime, operation);
        ZBDebug::Log("UpdateLogic - Download: 更新流程 " + type->name + " 开始");
        // The run waits here until the step has ended. onUpdate then sees the finished step, also
        // when it failed.
        co_yield flow->OnFlow();
        if (onUpdate) onUpdate(*flow);
        ZBDebug::Log("UpdateLogic - Download: 更新流程 " + type->name + " 结束");
        if (flow->IsError()) {
            guard.answered = true;
            if (onUpdateFailed) onUpdateFailed("Do flow " + type->name + " failed!");
            co_return;
        }
        // A step that reports completion skips the rest, yet the run still ends through the
        // success path below.
        if (flow->IsComplete()) break;
    }
    ZBDebug::Log("UpdateLogic - Download: CheckUpdate完成");
    guard.answered = true;
    if (onUpdateComplete) onUpdateComplete();
    // The listener hears of completion after the callback, and only on success; a failed run has
    // returned before this.
    if (listener) listener->UpdateComplete(updateTime);
}

// Takes at most one request per call, and none while a run is going on, so requests run singly and
// in the order they came.
void UpdateManager::StartQueuedUpdate() {
    auto& queue = UpdateQueue();
    if (flowRunning_ || queue.empty()) return;
    // The request is moved out before the run starts, so callbacks that queue further requests
    // cannot disturb it.
    UpdateStruct request = std::move(queue.front());
    queue.pop_front();
    // A request without a listener gets a new default one, so it does not report to the listener
    // of the run before it.
    listener = request.listener ? request.listener : std::make_shared<UpdateListener>();
    runner_.StartCoroutine(CheckUpdate(request.updateTime, std::move(request.onUpdateStart),
                                       std::move(request.onUpdate), std::move(request.onUpdateComplete),
                                       std::move(request.onUpdateFailed), request.operation));
}
