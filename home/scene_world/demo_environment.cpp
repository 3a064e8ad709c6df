/*
 * Joins two independent events, assets ready and login complete, into one initialisation of the
 * target. Start launches both through replaceable hooks, and each callback sets its flag. With
 * login support the later event calls InitTarget; without it the assets alone decide.
 */
#include "home/scene_world/demo_environment.h"

#include <memory>

#include "content/runtime/keyed_assets.h"
#include "engine/game_object.h"
#include "engine/object.h"
#include "home/scene_world/scene_world_controller.h"
#include "net/bh_network_manager.h"
#include "runtime/core/event_manager.h"
#include "runtime/logging/zb_debug.h"

namespace home {
namespace {

Framework::Tasks::Task<bool> StartKeyedAssets() {
    auto started = AssetBundleMgr::KeyedAssets::StartAsync(false, false);
    const AssetBundleMgr::TaskResult result = co_await started;
    // A failed start is logged and returned as false, and the completion callback in Start then
    // leaves the target hidden.
    if (!result.Succeeded()) ZBDebug::LogError("DemoEnvironment: the asset system did not start: " + result.Error);
    co_return result.Succeeded();
}

}  // namespace

DemoEnvironment::Hooks& DemoEnvironment::Current() {
    // One set of hooks serves the whole process and is handed out by mutable reference.
    // Replacements must be in place before Start runs, and they stay until someone puts the old
    // ones back.
    static Hooks hooks{
        StartKeyedAssets,
        [](const std::string& address) { QuorNetwork::BH_NetworkManager::Instance()->Connect(address); },
        [] { return QuorNetwork::BH_NetworkManager::Instance()->LoginProcess().userId(); },
    };
    return hooks;
}

void DemoEnvironment::Start() {
    const Hooks& hooks = Current();
    // The callbacks hold a reference and not the bare pointer, since either may fire after the
    // component is destroyed; get() then gives null.
    engine::ObjectRef<DemoEnvironment> self(this);
    Framework::Tasks::Task<bool> assets = hooks.startAssets();
    assets.OnCompleted([self, assets] {
        DemoEnvironment* demo = self.get();
        // IsFaulted is asked first, so Result is read only from a task that ended without an
        // error.
        if (demo != nullptr && !assets.IsFaulted() && assets.Result()) demo->OnAssetsReady();
    });
    hooks.connect(TestServerAddress);
    _loginObserver = Core::Event::EventManager::Instance()->RegisterObserver(
        static_cast<uint32_t>(Core::Event::GameEventDef::LoginCompleteResponse),
        [self](Core::Event::GameEvent&) {
            if (DemoEnvironment* demo = self.get()) demo->OnLoginComplete();
        });
}

void DemoEnvironment::OnDestroy() {
    // An id of 0 means that nothing is registered, as when Start never ran.
    if (_loginObserver != 0) Core::Event::EventManager::Instance()->UnRegisterObserver(_loginObserver);
    _loginObserver = 0;
}

void DemoEnvironment::OnAssetsReady() {
    assetReady = true;
    if (target != nullptr) target->SetActive(true);
    if (!supportLogin) {
        InitTarget(userId);
    } else if (loginReady) {
        InitTarget(Current().loggedInUserId());
    }
}

void DemoEnvironment::OnLoginComplete() {
    loginReady = true;
    if (supportLogin && assetReady && target != nullptr) InitTarget(Current().loggedInUserId());
}

void DemoEnvironment::InitTarget(int64_t id) {
    if (target == nullptr) return;
    if (auto* controller = target->GetComponent<SceneWorldController>()) controller->Init(id, 0, -1);
    target->SetActive(true);
}

}  // namespace home
