#pragma once
// The resource manager's providers of bundle content. `AbProvider` opens one
// bundle file: the download cache's copy when the location has an address,
// else the packaged copy, else (automatic downloads on) after the host
// downloaded the bundle's module, in which case the downloaded copy opens.
// `AbAssetProvider` loads one asset, a named sub-asset, or all sub-assets
// (an array "T[]" or a list "List<T>" of the asset kind) from the bundle of
// its first bundle dependency. Requests with a sync mode go through the
// loading queue when there is one. Every failure completes the handle with
// an error; nothing throws. Main thread only.

#include <any>
#include <cstdint>
#include <memory>
#include <string>

#include "content/runtime/ab_download_options.h"
#include "content/runtime/bundle_infos.h"
#include "content/runtime/loading_queue_manager.h"
#include "engine/asset_bundle.h"
#include "engine/resource_manager.h"
#include "engine/scene_manager.h"

namespace AssetBundleMgr {

// The data of a bundle location.
struct AbRequestOptions {
    std::string BundleName;
    int64_t BundleSize = 0;
    // 0 when the location's module version is on the device.
    int64_t ComputeSize(const engine::ResourceLocation& location, engine::ResourceManager& manager) const;
    // A bundle location's catalog data: {"BundleName": "<text>", "BundleSize": <bytes, 0 or more>}.
    // Other providers' data is not read (no value, no error).
    static std::any FromCatalogData(const std::string& providerId, const std::string& dataJson, std::string& error);
};

// Records a provider's text on the resource manager's analysis watcher:
// "<prefix>Start:" or "End:", the location's key and the request's sync mode.
class ProvideRecorder {
public:
    void Begin(const char* prefix, const ProvideHandlePtr& handle);
    void Record(const char* moment) const;

private:
    const char* prefix_ = "";
    std::string key_;
    LoadingSyncMode mode_ = LoadingSyncMode::NIL;
    engine::ResourceManager* manager_ = nullptr;
};

class IAbResource {
public:
    // The kind name the bundle providers give their requests by default.
    static constexpr const char* TypeName = "IAbResource";
    virtual ~IAbResource() = default;
    virtual engine::AssetBundlePtr GetAssetBundle() = 0;
};
using AbResourcePtr = std::shared_ptr<IAbResource>;
// The resource a request's result holds when it is one (an opened bundle or
// a native binary asset), else null.
IAbResource* AsAbResource(const std::any& result);

class AbResource final : public IAbResource, public ILoadingOperator, public std::enable_shared_from_this<AbResource> {
public:
    void Provide(const ProvideHandlePtr& handle) override;
    void Cancel(const ProvideHandlePtr& handle) override;
    LoadingState State() const override { return _state; }
    engine::AssetBundlePtr GetAssetBundle() override;
    void Unload();
    float PercentComplete() const;
    engine::DownloadStatus GetDownloadStatus() const;
    const std::string& path() const { return m_Path; }

private:
    void BeginOperation();
    void Open(const std::string& path);
    void LocalAbLoadSync(int32_t id, const std::string& path);
    void LocalAbLoadAsync(int32_t id, const std::string& path);
    void LoadingFinish();
    void ForgetBundleRequest();
    void Complete(bool succeeded, const std::string& error, bool withResult = true);

    int32_t m_Id = 0;
    std::string m_Path;
    std::string m_LocalPath;
    std::string m_BundleName;
    LocationToBundle m_LTB;
    std::optional<AbDownloadOptions> m_DownloadOptions;
    engine::AssetBundlePtr m_AssetBundle;
    std::shared_ptr<engine::AssetBundleCreateRequest> m_RequestOperation;
    ProvideHandlePtr m_ProvideHandle;
    std::shared_ptr<const AbRequestOptions> m_Options;
    int64_t m_BytesToDownload = 0;
    LoadingState _state = LoadingState::NIL;
    bool m_Downloading = false;
    ProvideRecorder m_Recorder;
};

class AbProvider final : public engine::IResourceProvider {
public:
    static constexpr const char* Id = "AbProvider";
    const std::string& ProviderId() const override;
    void Provide(const ProvideHandlePtr& handle) override;
    void Release(const engine::ResourceLocationPtr& location, const std::any& asset) override;
    std::string GetDefaultType(const engine::ResourceLocation&) const override { return IAbResource::TypeName; }
};

class AbAssetProvider final : public engine::IResourceProvider {
public:
    static constexpr const char* Id = "AbAssetProvider";
    const std::string& ProviderId() const override;
    void Provide(const ProvideHandlePtr& handle) override;
    void Release(const engine::ResourceLocationPtr&, const std::any&) override {}
};

// Scenes from bundles: the location's dependencies open first, then the
// engine loads the scene (the transformed internal id). The handle's result
// is the scene's handle (int). With activation held the load completes when
// the engine's progress reaches exactly 0.9.
class AbSceneProvider {
public:
    engine::ProvideHandlePtr ProvideScene(engine::ResourceManager& manager, const engine::ResourceLocationPtr& location,
                                          engine::LoadSceneMode loadMode, bool activateOnLoad, int priority);
    engine::ProvideHandlePtr ReleaseScene(engine::ResourceManager& manager, const engine::ProvideHandlePtr& scene);
};

// Serves a request through the loading queue when it has a sync mode and a queue exists.
void ProvideThroughQueue(const ProvideHandlePtr& handle, const std::shared_ptr<ILoadingOperator>& op);

// Splits "main[sub]" into its main key and sub-key.
bool SplitSubObjectKey(const std::string& key, std::string& main, std::string& sub);

}  // namespace AssetBundleMgr
