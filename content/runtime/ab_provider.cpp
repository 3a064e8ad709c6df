/*
 * Loads bundles, the assets inside them and scenes for the resource manager. A provide call
 * creates an operation and hands it to the loading queue, or runs it at once when there is no
 * queue. A bundle operation looks in the download cache, then in the packaged content, and last
 * asks the host to download. Asset and scene loads take their bundle from the results of the
 * handle's dependencies, so those must finish first. An operation and its handle point at each
 * other while loading; finishing or cancelling drops the operation's side, and callbacks hold weak
 * pointers.
 */
#include "content/runtime/ab_provider.h"

#include <filesystem>
#include <nlohmann/json.hpp>

#include "content/formats/native_binary_provider.h"
#include "content/runtime/ab_caching.h"
#include "content/runtime/io_tool.h"
#include "content/runtime/keyed_assets.h"
#include "engine/player_loop.h"
#include "runtime/logging/debug.h"

namespace AssetBundleMgr {
namespace {

// The error_code overload turns an unreadable or malformed path into false instead of an
// exception.
bool AbProviderIsFile(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

std::string LocationText(const ProvideHandlePtr& handle) {
    return handle && handle->location ? handle->location->ToString() : std::string();
}

}  // namespace

// A bundle whose version is already cached costs nothing to download, so its size counts as 0.
int64_t AbRequestOptions::ComputeSize(const engine::ResourceLocation& location, engine::ResourceManager&) const {
    return AbCaching::Default().IsVersionCached(KeyedAssets::MapLocation(location.InternalId)) ? 0 : BundleSize;
}

// Data for another provider gives an empty result and leaves the error untouched, which lets a
// caller tell it from bad data.
std::any AbRequestOptions::FromCatalogData(const std::string& providerId, const std::string& dataJson, std::string& error) {
    if (providerId != AbProvider::Id) return {};
    // Parsing without exceptions yields a value that is not an object on malformed text, so bad
    // JSON ends in the same error as missing fields.
    auto doc = nlohmann::json::parse(dataJson, nullptr, false);
    auto name = doc.is_object() ? doc.find("BundleName") : doc.end();
    auto size = doc.is_object() ? doc.find("BundleSize") : doc.end();
    if (name == doc.end() || !name->is_string() || size == doc.end() || !size->is_number_integer() ||
        size->get<int64_t>() < 0) {
        error = "bundle data needs a text \"BundleName\" and a \"BundleSize\" of 0 or more";
        return {};
    }
    auto options = std::make_shared<AbRequestOptions>();
    options->BundleName = name->get<std::string>();
    options->BundleSize = size->get<int64_t>();
    // std::any_cast matches the exact type, so the pointer is stored as pointer to const, the form
    // AbResource::Provide asks for.
    return std::shared_ptr<const AbRequestOptions>(std::move(options));
}

// The key, mode and manager are copied here because Record is called again at the end, when the
// operation may no longer hold its handle.
void ProvideRecorder::Begin(const char* prefix, const ProvideHandlePtr& handle) {
    prefix_ = prefix;
    key_ = handle->location ? handle->location->PrimaryKey : handle->internalId;
    mode_ = handle->syncMode;
    manager_ = handle->manager ? handle->manager : &engine::ResourceManager::Instance();
    Record("Start");
}

void ProvideRecorder::Record(const char* moment) const {
    if (manager_ && manager_->Analysis)
        manager_->Watch(std::string(prefix_) + moment + ":" + key_ + ",SyncMode = " + engine::ToString(mode_));
}

void ProvideThroughQueue(const ProvideHandlePtr& handle, const std::shared_ptr<ILoadingOperator>& op) {
    handle->operation = op;  // the queue holds the operator by pointer
    // A handle with mode NIL bypasses the queue even when one exists, and its operation starts
    // inside this call.
    if (LoadingQueueManager::instance && handle->syncMode != LoadingSyncMode::NIL)
        LoadingQueueManager::instance->ReqLoadingOperation(handle, op.get(), handle->insertMode, handle->syncMode);
    else
        op->Provide(handle);
}

// Splits main[sub]: for atlas[icon] the bracket is at 5, giving atlas and icon. An empty name on
// either side, as in [icon] or atlas[], returns false, and then both outputs are left untouched.
bool SplitSubObjectKey(const std::string& key, std::string& main, std::string& sub) {
    if (key.size() < 3 || key.back() != ']') return false;
    const size_t open = key.rfind('[');
    if (open == std::string::npos || open == 0 || open + 2 > key.size() - 1) return false;
    main = key.substr(0, open);
    sub = key.substr(open + 1, key.size() - open - 2);
    return true;
}

// ---- AbResource ----

void AbResource::Provide(const ProvideHandlePtr& handle) {
    m_Recorder.Begin("[AB Load]AbProvider Provide ", handle);
    // State of an earlier request is cleared before the new handle is stored.
    m_AssetBundle.reset();
    m_RequestOperation.reset();
    m_ProvideHandle = handle;
    m_Options.reset();
    m_BytesToDownload = 0;
    if (handle->location)
        if (const auto* options = std::any_cast<std::shared_ptr<const AbRequestOptions>>(&handle->location->Data)) {
            m_Options = *options;
            if (m_Options && handle->manager) m_BytesToDownload = m_Options->ComputeSize(*handle->location, *handle->manager);
        }
    // The handle owns this operation, so its callbacks hold it weakly and report zero progress
    // once it is gone.
    std::weak_ptr<AbResource> weak = weak_from_this();
    handle->progressCallback = [weak] {
        auto self = weak.lock();
        return self ? self->PercentComplete() : 0.0f;
    };
    handle->downloadStatusCallback = [weak] {
        auto self = weak.lock();
        return self ? self->GetDownloadStatus() : engine::DownloadStatus{};
    };
    BeginOperation();
    // Marks the request as started; LoadingFinish records its end again.
    m_Recorder.Record("End");
}

// Picks where the bundle comes from. Exactly one route is taken, and each ends in Open, in a
// failed Complete or in a pending download.
void AbResource::BeginOperation() {
    // This is a reference to the member that Complete empties, and Open may complete at once, so
    // the handle must not be read after either call.
    const ProvideHandlePtr& handle = m_ProvideHandle;
    engine::ResourceManager& manager = handle->manager ? *handle->manager : engine::ResourceManager::Instance();
    m_LTB = KeyedAssets::MapLocation(handle->internalId);
    m_Path = handle->internalId;
    // The id is the key under which AbCaching shares the open bundle, so loading, registering and
    // unloading must all use this one.
    m_Id = handle->location ? handle->location->Hash() : handle->hash;
    m_LocalPath = m_LTB.localPath;

    // The cache counts only for content with an address.
    const std::string cached = IOTool::GetCachedPath({manager.TransformRootFolder(m_LTB.rootFolder), m_LocalPath});
    if (!m_LTB.url.empty() && AbProviderIsFile(cached)) {
        Open(cached);
        return;
    }
    const std::string packaged = IOTool::CombinePath({m_LTB.originPath, m_LocalPath});
    // A path inside a jar cannot be tested as a plain file, so it is opened without a check and a
    // missing entry shows up as a failed load.
    if (AbProviderIsFile(packaged) || IOTool::IsJarPath(packaged)) {
        Open(packaged);
        return;
    }

    // Not on the device: the bundle's name without its channel and catalog folders.
    const size_t skip = m_LTB.channel.size() + m_LTB.catalogName.size() + 2;
    // The 2 stands for the two slashes: for android/default/m1/a.bundle it skips 7 + 7 + 2 = 16
    // characters and leaves m1/a.bundle. The 7 below is the length of the .bundle suffix, leaving
    // m1/a.
    m_BundleName = m_LocalPath.size() > skip ? m_LocalPath.substr(skip) : std::string();
    if (m_BundleName.ends_with(".bundle")) m_BundleName.resize(m_BundleName.size() - 7);

    const ModuleData& module = m_LTB.module;
    // Without an address there is nowhere to download from, so the load fails with everything
    // needed to find the missing file.
    if (m_LTB.url.empty()) {
        m_RequestOperation.reset();
        LoadingFinish();
        Complete(false,
                 "Load: " + m_Path + " failed! " + m_LTB.rootFolder + ", " + module.catalogName + ", " +
                     module.moduleName + ", " + m_LTB.originPath + ", " + m_LocalPath + ", " + module.version + ", " +
                     m_LTB.url,
                 false);
        return;
    }
    std::string why;
    // The options are built even when downloading is turned off, because they check the path and
    // their text goes into the error below.
    m_DownloadOptions =
        AbDownloadOptions::Create(m_LTB.rootFolder, m_LTB.channel, m_LTB.url, module, m_LTB.bundleInfo, true, &why);
    if (!m_DownloadOptions) {
        LoadingFinish();
        Complete(false, "Download: " + m_Path + " failed! " + why, false);
        return;
    }
    // Needs both the switch and a host callback; with either missing the load fails instead of
    // waiting.
    if (manager.AutoDownload && manager.Download) {
        manager.ReportException(nullptr, "Not downloaded: " + m_Path);
        // Set before the call, because the host may answer from inside it and both callbacks
        // ignore an answer while this is false.
        m_Downloading = true;
        std::weak_ptr<AbResource> weak = weak_from_this();
        manager.Download(
            m_LTB.bundleInfo.module,
            [weak, cached] {
                auto self = weak.lock();
                // Accepts the first answer only: a repeated one finds the flag cleared, and one
                // after Cancel finds the state changed as well.
                if (!self || !self->m_Downloading || self->_state != LoadingState::NIL) return;
                self->m_Downloading = false;
                // The downloaded copy, not the packaged one.
                self->Open(cached);
            },
            [weak](const std::string& error) {
                auto self = weak.lock();
                if (!self || !self->m_Downloading || self->_state != LoadingState::NIL) return;
                self->m_Downloading = false;
                self->m_RequestOperation.reset();
                self->LoadingFinish();
                self->Complete(false, "Download: " + self->m_Path + " failed! " + error, false);
            });
        return;
    }
    LoadingFinish();
    Complete(false,
             "Download: " + m_Path +
                 " failed, the auto download function is turned off, check if it has been downloaded before load: " +
                 m_DownloadOptions->ToString(),
             false);
}

// Modes other than SYNC, NIL among them, open asynchronously.
void AbResource::Open(const std::string& path) {
    if (m_ProvideHandle->syncMode == LoadingSyncMode::SYNC)
        LocalAbLoadSync(m_Id, path);
    else
        LocalAbLoadAsync(m_Id, path);
}

void AbResource::LocalAbLoadSync(int32_t id, const std::string& path) {
    m_AssetBundle = AbCaching::Default().LoadAssetBundle(id, path);
    // The state becomes FINISH before the handle completes, so code run by the completion already
    // sees a finished operation.
    LoadingFinish();
    if (!m_AssetBundle)
        Complete(false, "LocalAbLoadSync: " + path + " failed");
    else
        Complete(true, {});
}

void AbResource::LocalAbLoadAsync(int32_t id, const std::string& path) {
    // A bundle already open under this id is shared and completes at once, with no second open of
    // the file.
    if (auto open = AbCaching::Default().GetAssetBundle(id)) {
        m_AssetBundle = std::move(open);
        LoadingFinish();
        Complete(true, {});
        return;
    }
    auto request = AbCaching::Default().LoadAssetBundleAsync(id, path);
    if (!request) {
        m_AssetBundle.reset();
        LoadingFinish();
        Complete(false, "LocalAbLoadAsync: " + path + " failed");
        return;
    }
    // Stored before the completion callback is attached, since that callback reads the request
    // from this member.
    m_RequestOperation = request;
    // A bundle that had to be downloaded stays listed until someone takes it.
    if (!m_BundleName.empty())
        if (auto infos = AbCaching::Default().GetBundleInfos(m_LTB.rootFolder)) infos->AddBundleRequest(m_BundleName, request);
    std::weak_ptr<AbResource> weak = weak_from_this();
    request->OnCompleted([weak, path] {
        auto self = weak.lock();
        // Unload clears the request and Cancel changes the state; in both cases a late completion
        // must not touch this operation.
        if (!self || !self->m_RequestOperation || self->_state != LoadingState::NIL) return;
        self->m_AssetBundle = self->m_RequestOperation->assetBundle();
        self->LoadingFinish();
        if (self->m_AssetBundle)
            self->Complete(true, {});
        else
            self->Complete(false, "LocalAbLoadAsync: " + path + " failed");
    });
}

void AbResource::Complete(bool succeeded, const std::string& error, bool withResult) {
    // Dropped first: the handle keeps this operation alive, not the other way round.
    auto handle = std::move(m_ProvideHandle);
    // The handle is gone after the first completion or a cancel, so a further call does nothing.
    if (!handle) return;
    std::any result;
    // Failures found before any open pass false and leave the result empty, which Release later
    // reports as a null bundle.
    if (withResult) result = AbResourcePtr(shared_from_this());
    handle->Complete(std::move(result), succeeded, error);
}

// Hands out the bundle and takes it off the list of pending requests. The request may be done
// before its callback has stored the bundle; then it is fetched here and registered under the id,
// so that Unload can find it.
engine::AssetBundlePtr AbResource::GetAssetBundle() {
    if (!m_AssetBundle && m_RequestOperation && m_RequestOperation->isDone()) {
        m_AssetBundle = m_RequestOperation->assetBundle();
        AbCaching::Default().RegisterAssetBundle(m_Id, m_AssetBundle);
    }
    ForgetBundleRequest();
    return m_AssetBundle;
}

void AbResource::ForgetBundleRequest() {
    // The name is set only on the route for content not found on the device, and clearing it makes
    // a second call harmless.
    if (m_BundleName.empty()) return;
    if (auto infos = AbCaching::Default().GetBundleInfos(m_LTB.rootFolder)) infos->RemoveBundleRequest(m_BundleName);
    m_BundleName.clear();
}

// Unloading goes through the cache by id, not through the bundle itself, so the cache's entry is
// dealt with along with it.
void AbResource::Unload() {
    if (m_AssetBundle) {
        AbCaching::Default().UnloadAssetBundle(m_Id, true);
        m_AssetBundle.reset();
    }
    // An open that nobody took must not stay listed either.
    ForgetBundleRequest();
    m_RequestOperation.reset();
    m_Path.clear();
    m_LocalPath.clear();
}

void AbResource::LoadingFinish() {
    m_Recorder.Record("End");
    _state = LoadingState::FINISH;
}

// The state and the member handle are settled before the passed handle completes, so an open or
// download that ends later finds nothing to complete.
void AbResource::Cancel(const ProvideHandlePtr& handle) {
    _state = LoadingState::CANCEL;
    m_Downloading = false;
    m_ProvideHandle.reset();
    if (handle) handle->Complete({}, false, "cancel to load asset from location " + LocationText(handle));
}

// Covers the opening of the file only; while a download is pending there is no request and this
// stays 0.
float AbResource::PercentComplete() const { return m_RequestOperation ? m_RequestOperation->progress() : 0.0f; }

// Downloaded bytes jump in one step: with 500 bytes to fetch the total reads 500 throughout, and
// the downloaded count becomes 500 only when the open request reaches 1. A size of 0 counts as
// done at once.
engine::DownloadStatus AbResource::GetDownloadStatus() const {
    engine::DownloadStatus status;
    if (!m_Options) return status;
    status.TotalBytes = m_BytesToDownload;
    if (m_BytesToDownload < 1) {
        status.IsDone = true;
    } else if (m_RequestOperation && m_RequestOperation->progress() >= 1.0f) {
        status.IsDone = true;
        status.DownloadedBytes = m_BytesToDownload;
    }
    return status;
}

// The returned pointer is borrowed from the shared pointer inside the result, so the result must
// outlive its use.
IAbResource* AsAbResource(const std::any& result) {
    if (const auto* r = std::any_cast<AbResourcePtr>(&result)) return r->get();
    if (const auto* n = std::any_cast<std::shared_ptr<NativeBinaryAsset>>(&result)) return n->get();
    return nullptr;
}

// ---- AbProvider ----

const std::string& AbProvider::ProviderId() const {
    static const std::string id = Id;
    return id;
}

void AbProvider::Provide(const ProvideHandlePtr& handle) { ProvideThroughQueue(handle, std::make_shared<AbResource>()); }

void AbProvider::Release(const engine::ResourceLocationPtr& location, const std::any& asset) {
    if (!location) {
        Debug::LogError("AbProvider.Release: location must not be null");
        return;
    }
    const auto* resource = std::any_cast<AbResourcePtr>(&asset);
    if (!resource || !*resource) {
        Debug::LogWarning("Releasing null asset bundle from location " + location->ToString() +
                          ".  This is an indication that the bundle failed to load.");
        return;
    }
    // Results of another class behind the same interface are left alone; only an AbResource has an
    // entry to unload here.
    if (auto ab = std::dynamic_pointer_cast<AbResource>(*resource)) ab->Unload();
}

// ---- AbAssetProvider ----

namespace {

// Loads one asset, one named sub-asset or a whole list from the bundle of its first bundle
// dependency. Provide works out which from the type and path, and both the direct and the
// asynchronous route end in Finish, which picks the result.
class AbAssetOperation final : public ILoadingOperator, public std::enable_shared_from_this<AbAssetOperation> {
public:
    void Provide(const ProvideHandlePtr& handle) override {
        recorder_.Begin("[AB Load]AbAssetProvide Provide ", handle);
        m_ProvideHandle = handle;
        subObjectName.clear();
        m_RequestOperation.reset();
        std::weak_ptr<AbAssetOperation> weak = weak_from_this();
        handle->progressCallback = [weak] {
            auto self = weak.lock();
            return self && self->m_RequestOperation ? self->m_RequestOperation->progress() : 0.0f;
        };
        // The first bundle dependency decides, even when it has no bundle.
        engine::AssetBundlePtr bundle;
        for (auto& result : handle->DependencyResults())
            if (IAbResource* resource = AsAbResource(result)) {
                bundle = resource->GetAssetBundle();
                break;
            }
        if (!bundle) {
            LoadingFinish();
            // Dropped before completing, so the handle and this operation no longer keep each
            // other alive.
            m_ProvideHandle.reset();
            handle->Complete({}, false, "Unable to load dependent bundle from location " + LocationText(handle));
            return;
        }
        engine::ResourceManager& manager = handle->manager ? *handle->manager : engine::ResourceManager::Instance();
        path_ = handle->location ? manager.TransformInternalId(*handle->location) : handle->internalId;
        // "T[]" and "List<T>" take every sub-asset of the kind.
        const std::string& type = handle->type;
        kind_ = type;
        all_ = false;
        if (type.ends_with("[]")) {
            // Sprite[] loses 2 characters and List<Sprite> loses 5 in front and 1 behind; both
            // leave Sprite.
            kind_ = type.substr(0, type.size() - 2);
            all_ = true;
        } else if (type.starts_with("List<") && type.ends_with(">")) {
            kind_ = type.substr(5, type.size() - 6);
            all_ = true;
        }
        std::string main = path_, sub;
        // A list type skips the split, so its path is used whole, brackets included. Otherwise
        // atlas[icon] loads atlas with its sub-assets, and Finish looks for icon among them.
        const bool subAssets = all_ || SplitSubObjectKey(path_, main, sub);
        if (!all_) subObjectName = sub;
        bundle_ = bundle;
        if (handle->syncMode == LoadingSyncMode::SYNC) {
            if (subAssets) {
                Finish(bundle->LoadAssetWithSubAssets(main, kind_), main);
            } else {
                std::vector<engine::AssetBundle::NamedAsset> one;
                // A missing asset leaves the list empty, which Finish reports as a failure.
                if (engine::Object* o = bundle->LoadAsset(main, kind_)) one.push_back({main, o});
                Finish(one, main);
            }
            return;
        }
        m_RequestOperation = subAssets ? bundle->LoadAssetWithSubAssetsAsync(main, kind_) : bundle->LoadAssetAsync(main, kind_);
        m_RequestOperation->OnCompleted([weak, main, subAssets] {
            auto self = weak.lock();
            // After Cancel the state is no longer NIL and the handle is gone, so Finish must not
            // run.
            if (!self || self->_state != LoadingState::NIL) return;
            std::vector<engine::AssetBundle::NamedAsset> loaded;
            // If the bundle has been destroyed meanwhile, a sub-asset load falls through to the
            // request's single asset.
            auto b = self->bundle_.lock();
            if (b && subAssets) {
                loaded = b->LoadAssetWithSubAssets(main, self->kind_);  // read already: the same objects
            } else if (self->m_RequestOperation->asset()) {
                loaded.push_back({main, self->m_RequestOperation->asset()});
            }
            self->Finish(loaded, main);
        });
    }

    void Cancel(const ProvideHandlePtr& handle) override {
        _state = LoadingState::CANCEL;
        m_ProvideHandle.reset();
        if (handle) handle->Complete({}, false, "cancel to load bundle from location  " + LocationText(handle));
    }
    LoadingState State() const override { return _state; }

private:
    void Finish(const std::vector<engine::AssetBundle::NamedAsset>& loaded, const std::string& main) {
        std::any result;
        if (all_) {
            // An empty list is a failure, not an empty success, because the result is left without
            // a value.
            if (!loaded.empty()) {
                std::vector<engine::Object*> list;
                for (const auto& a : loaded) list.push_back(a.asset);
                result = std::move(list);
            }
        } else if (subObjectName.empty()) {
            if (!loaded.empty()) result = loaded.front().asset;
        } else {
            // Sub-assets are listed as main/sub, so atlas[icon] matches atlas/icon exactly, case
            // included.
            const std::string wanted = main + "/" + subObjectName;
            for (const auto& a : loaded)
                if (a.name == wanted) {
                    result = a.asset;
                    break;
                }
        }
        LoadingFinish();
        auto handle = std::move(m_ProvideHandle);
        if (result.has_value())
            handle->Complete(std::move(result), true, {});
        else
            handle->Complete({}, false,
                             "Unable to load asset of type " + (handle->type.empty() ? std::string("Object") : handle->type) +
                                 " from location " + LocationText(handle) + ".");
    }
    void LoadingFinish() {
        recorder_.Record("End");
        _state = LoadingState::FINISH;
    }

    ProvideRecorder recorder_;
    ProvideHandlePtr m_ProvideHandle;
    std::shared_ptr<engine::AssetBundleRequest> m_RequestOperation;
    // Weak, so that a running load does not keep a bundle alive after its owner lets go.
    std::weak_ptr<engine::AssetBundle> bundle_;
    std::string subObjectName;
    std::string path_;
    std::string kind_;
    bool all_ = false;
    LoadingState _state = LoadingState::NIL;
};

}  // namespace

const std::string& AbAssetProvider::ProviderId() const {
    static const std::string id = Id;
    return id;
}

void AbAssetProvider::Provide(const ProvideHandlePtr& handle) {
    ProvideThroughQueue(handle, std::make_shared<AbAssetOperation>());
}

// ---- AbSceneProvider ----

namespace {

// Waits for the bundles a scene depends on, then loads the scene and completes the handle. Run
// starts the load, CheckDone watches it and Finish ends it; the scene handle is the result.
class SceneLoad final : public std::enable_shared_from_this<SceneLoad> {
public:
    engine::ResourceManager* manager = nullptr;
    engine::ProvideHandlePtr handle;
    std::vector<engine::ProvideHandlePtr> group;
    std::shared_ptr<engine::SceneLoadOperation> request;
    engine::PlayerLoop::Subscription updates;
    engine::LoadSceneMode mode = engine::LoadSceneMode::Additive;
    bool activateOnLoad = true;
    int priority = 0;

    // An empty group counts as done, so a scene without dependencies goes straight to Run's bundle
    // check.
    bool GroupDone() const {
        for (const auto& h : group)
            if (!h->isDone) return false;
        return true;
    }
    // Dependencies weigh 0.9 and the scene itself 0.1. Two bundles at 1 and 0.5 average 0.75 and
    // give 0.675; with both done and the scene at 0.5 it is 0.95.
    float Progress() const {
        float groupProgress = 0;
        if (GroupDone()) {
            groupProgress = 1;
        } else if (!group.empty()) {
            for (const auto& h : group) groupProgress += h->PercentComplete();
            groupProgress /= float(group.size());
        }
        return 0.1f * (request ? request->progress() : 0.0f) + 0.9f * groupProgress;
    }
    void Run() {
        // Called after each dependency ends, so it returns early until the last one is done.
        if (!handle || !GroupDone() || handle->isDone) return;
        bool fromBundle = false;
        // One open bundle is enough. The loop does not stop at it, since GetAssetBundle also takes
        // each bundle off its pending list.
        for (const auto& h : group)
            if (IAbResource* r = AsAbResource(h->result()); r && r->GetAssetBundle()) fromBundle = true;
        if (!fromBundle) {
            Finish(false, "Unable to load dependent bundle from location " + LocationText(handle));
            return;
        }
        request = engine::SceneManager::LoadSceneAsync(manager->TransformInternalId(*handle->location), mode);
        request->allowSceneActivation = activateOnLoad;
        request->priority = priority;
        // A load that has already ended needs no subscription.
        if (CheckDone()) return;
        std::weak_ptr<SceneLoad> weak = weak_from_this();
        // A scene held back from activation does not complete, so the completion callback alone
        // would miss it; checking each frame catches it.
        updates = engine::PlayerLoop::Add(engine::PlayerLoop::Point::PostLateUpdate, [weak] {
            if (auto self = weak.lock()) self->CheckDone();
        });
        request->OnCompleted([weak] {
            if (auto self = weak.lock()) self->CheckDone();
        });
    }
    bool CheckDone() {
        if (!handle) return true;
        if (!request) return false;
        // With activation off, loading stops at 0.9 until it is allowed. That counts as ready, or
        // the caller would wait forever for a scene it has to activate itself.
        const bool held = !request->allowSceneActivation && request->progress() == 0.9f;
        if (!request->isDone() && !held) return false;
        updates.Reset();
        if (request->isDone() && !request->succeeded())
            Finish(false, "Unable to load scene from location " + LocationText(handle));
        else
            Finish(true, {});
        return true;
    }
    void Finish(bool ok, const std::string& error) {
        auto h = std::move(handle);  // the handle owns this load, not the other way round
        // The scene handle is stored as an int, the type ReleaseScene asks for.
        h->Complete(ok ? std::any(request ? request->sceneHandle() : 0) : std::any(), ok, error);
    }
};

}  // namespace

engine::ProvideHandlePtr AbSceneProvider::ProvideScene(engine::ResourceManager& manager,
                                                       const engine::ResourceLocationPtr& location,
                                                       engine::LoadSceneMode loadMode, bool activateOnLoad, int priority) {
    auto handle = std::make_shared<engine::ProvideHandle>();
    handle->manager = &manager;
    handle->location = location;
    handle->internalId = location ? "Scene(" + manager.TransformInternalId(*location) + ")" : "Invalid";
    if (!location) {
        handle->Complete({}, false, "ProvideScene: no location");
        return handle;
    }
    auto load = std::make_shared<SceneLoad>();
    load->manager = &manager;
    load->handle = handle;
    load->mode = loadMode;
    load->activateOnLoad = activateOnLoad;
    load->priority = priority;
    // The handle is the lasting owner of the load; the callbacks below capture it weakly.
    handle->operation = load;
    std::weak_ptr<SceneLoad> weak = load;
    handle->progressCallback = [weak] {
        auto self = weak.lock();
        return self ? self->Progress() : 0.0f;
    };
    for (const auto& dep : location->Dependencies) load->group.push_back(manager.ProvideResource(dep));
    // Kept on the handle so that ReleaseScene can give back what was requested here.
    handle->dependencies = load->group;
    for (const auto& dep : load->group)
        dep->OnCompleted([weak](engine::ProvideHandle&) {
            if (auto self = weak.lock()) self->Run();
        });
    // Covers a scene with no dependencies, where no callback would ever call Run.
    load->Run();
    return handle;
}

// Unloads the scene before releasing the bundles it came from. A null or failed scene is accepted,
// and the returned handle is already complete.
engine::ProvideHandlePtr AbSceneProvider::ReleaseScene(engine::ResourceManager& manager,
                                                       const engine::ProvideHandlePtr& scene) {
    auto unload = std::make_shared<engine::ProvideHandle>();
    unload->manager = &manager;
    if (scene) {
        if (const auto* id = std::any_cast<int>(&scene->result()); id && scene->succeeded()) {
            engine::Scene loaded(*id);
            if (loaded.isLoaded()) engine::SceneManager::UnloadScene(loaded);
        }
        for (const auto& dep : scene->dependencies) manager.Release(dep);
        // Emptied so that releasing the same handle twice does not release its bundles twice.
        scene->dependencies.clear();
        scene->operation.reset();
    }
    unload->Complete({}, true, {});
    return unload;
}

}  // namespace AssetBundleMgr
