#include "startup/boot/boot_resource_bindings.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/asset_package.h"
#include "runtime/core/singleton.h"
#include "runtime/core/task.h"
#include "services/lua/binding/lua_binding.h"
#include "startup/boot/booting_up_resource_system.h"
#include "startup/boot/game_environment.h"
#include "startup/boot/hot_update_controller.h"
#include "startup/boot/startup_lua_bindings.h"
#include "startup/boot/version_update_controller.h"
#include "startup/repair/repair_controller.h"
#include "startup/repair/unzip_streaming_assets.h"

namespace {

using Framework::Tasks::Task;

std::shared_ptr<BootTask> Wrap(Task<bool> t) { return std::make_shared<BootTask>(std::move(t)); }

// A void step as a task that ends true.
Task<bool> Done(Task<void> t) {
    co_await t;
    co_return true;
}

using FileList = std::vector<std::shared_ptr<engine::PackageFile>>;

// A list of package files a script awaits: read once completed, or handed
// to a callback on the main thread (empty for a task that failed).
class PackageFileListTask {
public:
    explicit PackageFileListTask(Task<std::vector<engine::PackageFile>> task) : task_(std::move(task)) {}
    bool IsCompleted() const { return task_.IsCompleted(); }
    FileList Result() const {
        FileList out;
        if (!task_.IsCompleted() || task_.IsFaulted()) return out;
        for (const auto& f : task_.Result()) out.push_back(std::make_shared<engine::PackageFile>(f));
        return out;
    }
    void ContinueWith(std::function<void(FileList)> callback) {
        if (!callback) return;
        auto self = std::make_shared<PackageFileListTask>(task_);
        task_.OnCompleted([self, callback] {
            Framework::Tasks::MainThreadContext::Instance().Post([self, callback] { callback(self->Result()); });
        });
    }

private:
    Task<std::vector<engine::PackageFile>> task_;
};

}  // namespace

void InstallBootResourceBindings(Lua::Env& env) {
    using S = BootingUpResourceSystem;
    Lua::Class<S>(env, "BootingUpResourceSystem")
        .Static("CreateInstance", [] { return S::CreateInstance(); })
        .Static("ClearInstance", [](S* s) { S::ClearInstance(s); })
        .Static("ForceDebugAnalysis", &S::ForceDebugAnalysis)
        .Static("SetupDownloader", &S::SetupDownloader)
        .StaticProperty("InitializeAsyncCallBack", [] { return S::InitializeAsyncCallBack; })
        .Method("Dispose", &S::Dispose)
        .Property("IsReady", [](S* s) { return s->IsReady(); })
        .Property("RepairController", [](S* s) { return s->repairController(); })
        .Method("IsFastestResourceSystemMode", [](S* s) { return Wrap(s->IsFastestResourceSystemMode()); })
        .Method("InitResourcesEnvironment", [](S* s) { return Wrap(s->InitResourcesEnvironment()); })
        .Method("CheckOverwriteInstallAsync", [](S* s) { return Wrap(s->CheckOverwriteInstallAsync()); })
        .Method("CheckOverwriteInstallAsyncInternal", [](S* s) { return Wrap(s->CheckOverwriteInstallAsyncInternal()); })
        .Method("InitUpdateManager", [](S* s) { return Wrap(s->InitUpdateManager()); })
        .Method("LoadBundleInfos", [](S* s) { return Wrap(s->LoadBundleInfos()); })
        .Method("UpdateServerVersionState", [](S* s) { return Wrap(s->UpdateServerVersionState()); })
        .Method("PauseDlc", [](S* s) { return Wrap(s->PauseDlc()); })
        .Method("RepairFirstPackBasicAssetsAsync", [](S* s) { return Wrap(s->RepairFirstPackBasicAssetsAsync()); })
        .Method("RepairInvalidAssetsAsync",
                [](S* s, float minProgress, float maxProgress) {
                    return Wrap(s->RepairInvalidAssetsAsync(minProgress, maxProgress));
                })
        .Method("PreloadThaiFontAsync", [](S* s) { return Wrap(s->PreloadThaiFontAsync()); })
        .Method("DlcLoadDomain", [](S* s) { return Wrap(s->DlcLoadDomain()); })
        .Method("LoadGlobalConfig", [](S* s) { return Wrap(s->LoadGlobalConfig()); })
        .Method("LoadDefaultModuleConfig", [](S* s) { return Wrap(s->LoadDefaultModuleConfig()); })
        .Method("WaitSQLiteInit", [](S* s) { return Wrap(s->WaitSQLiteInit()); })
        .Method("DlcInitialize", [](S* s) { return Wrap(s->DlcInitialize()); })
        .Method("ActiveVersionUpdate", [](S* s) { return Wrap(s->ActiveVersionUpdate()); })
        .Method("InitABMgr", [](S* s) { return Wrap(s->InitABMgr()); })
        .Method("InitializeXAsset", [](S* s) { return Wrap(s->InitializeXAsset()); });

    Lua::Class<engine::PackageFile>(env, "PackageFile")
        .Property("name", [](engine::PackageFile* f) { return f->name; })
        .Property("md5", [](engine::PackageFile* f) { return f->md5; })
        .Property("size", [](engine::PackageFile* f) { return f->size; })
        .Property("raw", [](engine::PackageFile* f) { return f->raw; });
    Lua::Class<PackageFileListTask>(env, "PackageFileListTask")
        .Property("IsCompleted", [](PackageFileListTask* t) { return t->IsCompleted(); })
        .Property("Result", [](PackageFileListTask* t) { return t->Result(); })
        .Method("ContinueWith", &PackageFileListTask::ContinueWith);
    using R = RepairController;
    Lua::Class<R>(env, "RepairController")
        .Static("GetRepairCode", &R::GetRepairCode)
        .Static("SetRepairCode", &R::SetRepairCode)
        .Static("ResetRepairCode", &R::ResetRepairCode)
        .Method("SetMaxRepairRetryCount", &R::SetMaxRepairRetryCount)
        .Method("GetMaxRepairRetryCount", &R::GetMaxRepairRetryCount)
        .Method("SetRepairProgress", &R::SetRepairProgress)
        .Method("GetRepairProgress", &R::GetRepairProgress)
        .Method("GetRepairReturnCode", [](R* r) { return static_cast<int32_t>(r->GetRepairReturnCode()); })
        .Method("IsRepairDone", &R::IsRepairDone)
        .Property("IsRepairing", [](R* r) { return r->IsRepairing(); })
        .Method("RepairAssetsAsync", &R::RepairAssetsAsync)
        .Method("RepairAssetsAsyncWithRetry",
                [](R* r, float minProgress, float maxProgress) {
                    return Wrap(Done(r->RepairAssetsAsyncWithRetry(minProgress, maxProgress)));
                })
        .Method("PopupRepairError", [](R* r) { return Wrap(Done(r->PopupRepairError())); })
        .Method("PopupCantRepairError", [](R* r) { return Wrap(Done(r->PopupCantRepairError())); })
        .Method("GetDownloadableList",
                [](R* r) { return std::make_shared<PackageFileListTask>(r->GetDownloadableList()); })
        .Method("DownloadAssetsWithUpdateManager",
                [](R* r, std::function<void(float)> progress, std::function<void(std::string)> result) {
                    return Wrap(Done(r->DownloadAssetsWithUpdateManager(
                        std::move(progress), [result](const std::string& e) {
                            if (result) result(e);
                        })));
                })
        .Method("DownloadAssetsWithXAsset",
                [](R* r, std::function<void(float)> progress, std::function<void(std::string)> result) {
                    return Wrap(Done(r->DownloadAssetsWithXAsset(std::move(progress), [result](const std::string& e) {
                        if (result) result(e);
                    })));
                })
        .Static("DownloadGamePackage", &R::DownloadGamePackage);

    // The documents the last check read, as records the scripts read.
    Lua::Class<PackageUpdateInfo>(env, "UpdateInfo")
        .Property("version", [](PackageUpdateInfo* u) { return u->version; })
        .Property("grayRelease", [](PackageUpdateInfo* u) { return u->grayRelease; });
    Lua::Class<AppGlobalConfig>(env, "AppGlobalConfig")
        .Property("hintVersion", [](AppGlobalConfig* c) { return c->hintVersion; })
        .Property("constraintVersion", [](AppGlobalConfig* c) { return c->constraintVersion; });
    using H = HotUpdateController;
    using Progress = std::function<void(uint64_t, uint64_t, uint64_t)>;
    Lua::Class<H>(env, "HotUpdateController")
        .Method("StartHotUpdate",
                [](H* h, std::function<void(std::string)> result, std::optional<Progress> progress) {
                    h->StartHotUpdate(
                        [result](const std::string& r) {
                            if (result) result(r);
                        },
                        progress && *progress ? *progress : Progress());
                })
        .Method("StopHotUpdate", &H::StopHotUpdate)
        .Method("IsHotUpdating", &H::IsHotUpdating)
        .Method("DownloadedSize", &H::DownloadedSize)
        .Method("TotalSize", &H::TotalSize)
        .Method("Speed", &H::Speed)
        // The gray-release test: whether this device may take the release, and its group.
        .Method("InGray",
                [](H*, float grayRelease) {
                    int groupId = 0;
                    const bool in = H::InGray(grayRelease, groupId);
                    return std::tuple<bool, int>(in, groupId);
                })
        .Property("updateInfo",
                  [](H* h) -> PackageUpdateInfo* { return h->updateInfo() ? const_cast<PackageUpdateInfo*>(&*h->updateInfo()) : nullptr; })
        .Property("appGlobalConfig", [](H* h) { return const_cast<AppGlobalConfig*>(&h->appGlobalConfig()); });

    using V = VersionUpdateController;
    Lua::Class<V>(env, "VersionUpdateController")
        .Static("Instance",
                []() -> V* {
                    auto env = Global::Singleton::GetInstance<AssetsUpdateEnv>();
                    return env ? env->versionUpdateController() : nullptr;
                })
        .Method("ActiveUpdate", &V::ActiveUpdate)
        .Method("StopUpdate", &V::StopUpdate)
        .Method("GetHotUpdateReturnCode", [](V* v) { return static_cast<int32_t>(v->GetHotUpdateReturnCode()); })
        .Method("GetUpdateDetails", &V::GetUpdateDetails)
        .Method("GetCheckForUpdateTime", &V::GetCheckForUpdateTime)
        .Method("Update", &V::Update)
        .Method("CheckDeleteResources", &V::CheckDeleteResources)
        .Method("DeleteResources", &V::DeleteResources)
        .Method("CancelHintStoreUpdate", &V::CancelHintStoreUpdate)
        .Property("RepairController", [](V* v) { return &v->repairController(); })
        .Property("hotUpdateController", [](V* v) { return v->hotUpdateController(); })
        .Property("isHotUpdating", [](V* v) { return v->isHotUpdating(); })
        .Property("hasProcessed", [](V* v) { return v->hasProcessed(); });

    using U = UnzipStreamingAssets;
    Lua::Class<U>(env, "UnzipStreamingAssets")
        .Static("Create", [](V* v) { return std::make_shared<U>(v); })
        .Method("UnZipStreamingAssetsAsync",
                [](U* u, float percent, float subPercent) { return Wrap(u->UnZipStreamingAssetsAsync(percent, subPercent)); });
}
