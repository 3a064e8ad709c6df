#pragma once
// The keyed-asset resource manager, headless. Content is named by resource
// locations (a primary key, the internal id of the file or asset, the id of
// the provider that serves it and the locations it depends on); providers
// register by id. Providing a location first provides its dependencies, then
// hands the provider one handle, which completes exactly once, with a result
// or an error; later completions are ignored. Handles are shared per
// location and counted: the last release gives the result back to its
// provider and releases the dependencies. Resource locators map keys to
// locations; a catalog document fills one:
//
//   {"locatorId": "<id>",
//    "locations": [{"key": "...", "internalId": "...", "provider": "...",
//                   "dependencies": ["<key>", ...], "data": {...}}]}
//
// "data" is optional: the provider's own data of the location, which the
// reader given to FromCatalog turns into the location's Data.
//
// Main thread only.

#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <tsl/ordered_map.h>
#include <vector>

#include "engine/analysis.h"

namespace engine {

enum class InsertMode : int32_t { TAIL = 0, HEAD = 1 };
enum class LoadingSyncMode : int32_t { NIL = 0, ASYNC = 1, SYNC = 2 };
const char* ToString(LoadingSyncMode mode);

struct ResourceLocation;
using ResourceLocationPtr = std::shared_ptr<const ResourceLocation>;

struct ResourceLocation {
    std::string PrimaryKey;
    std::string InternalId;
    std::string ProviderId;
    std::vector<ResourceLocationPtr> Dependencies;
    // The provider's own data of this location (bundle name and size, native options).
    std::any Data;
    // Stable for the internal id and provider.
    int32_t Hash() const;
    const std::string& ToString() const { return InternalId; }
};

struct DownloadStatus {
    int64_t TotalBytes = 0;
    int64_t DownloadedBytes = 0;
    bool IsDone = false;
};

class ResourceManager;

// One request as a provider sees it.
class ProvideHandle {
public:
    int32_t hash = 0;
    InsertMode insertMode = InsertMode::TAIL;
    LoadingSyncMode syncMode = LoadingSyncMode::ASYNC;
    std::string internalId;
    bool isDone = false;
    std::vector<std::shared_ptr<ProvideHandle>> dependencies;

    ResourceLocationPtr location;
    // The asset kind asked for (empty: the provider's default).
    std::string type;
    ResourceManager* manager = nullptr;

    // The provider's operation serving this request; lives with the handle.
    std::shared_ptr<void> operation;
    std::function<float()> progressCallback;
    std::function<DownloadStatus()> downloadStatusCallback;

    // Once only; true when this call completed the handle.
    bool Complete(std::any result, bool succeeded, std::string error);
    void OnCompleted(std::function<void(ProvideHandle&)> callback);
    bool succeeded() const { return isDone && succeeded_; }
    const std::any& result() const { return result_; }
    const std::string& error() const { return error_; }
    std::vector<std::any> DependencyResults() const;
    float PercentComplete() const;
    int refCount() const { return refCount_; }

private:
    friend class ResourceManager;
    std::any result_;
    std::string error_;
    bool succeeded_ = false;
    bool provided_ = false;
    int refCount_ = 0;
    std::vector<std::function<void(ProvideHandle&)>> completed_;
};
using ProvideHandlePtr = std::shared_ptr<ProvideHandle>;

class IResourceProvider {
public:
    virtual ~IResourceProvider() = default;
    virtual const std::string& ProviderId() const = 0;
    virtual void Provide(const ProvideHandlePtr& handle) = 0;
    virtual void Release(const ResourceLocationPtr& location, const std::any& asset) = 0;
    // The kind a request for the location gets when it names none (empty: no kind).
    virtual std::string GetDefaultType(const ResourceLocation& /*location*/) const { return {}; }
};

class ResourceLocator {
public:
    explicit ResourceLocator(std::string id) : id_(std::move(id)) {}
    const std::string& LocatorId() const { return id_; }
    void Add(const std::string& key, ResourceLocationPtr location) { locations_[key].push_back(std::move(location)); }
    const std::vector<ResourceLocationPtr>* Locate(const std::string& key) const;
    std::vector<std::string> Keys() const;
    // Reads a location's "data" object (as JSON text) for its provider; an
    // empty error with no value leaves the location without data.
    using DataReader = std::function<std::any(const std::string& providerId, const std::string& dataJson, std::string& error)>;
    // Nothing, with the reason, for bad JSON, a missing member, an unknown
    // dependency or data its reader refuses.
    // expandId, when given, rewrites each internal id (e.g. a folder placeholder).
    static std::shared_ptr<ResourceLocator> FromCatalog(std::span<const uint8_t> bytes, std::string& error,
                                                        const std::function<std::string(const std::string&)>& expandId = {},
                                                        const DataReader& readData = {});

private:
    std::string id_;
    tsl::ordered_map<std::string, std::vector<ResourceLocationPtr>> locations_;
};

class ResourceManager {
public:
    static ResourceManager& Instance();

    void AddProvider(std::shared_ptr<IResourceProvider> provider);
    IResourceProvider* GetProvider(const std::string& providerId) const;

    void AddResourceLocator(std::shared_ptr<ResourceLocator> locator);
    void RemoveResourceLocator(const std::string& locatorId);
    void ClearResourceLocators() { locators_.clear(); }
    bool HasResourceLocator(const std::string& locatorId) const;
    const std::vector<std::shared_ptr<ResourceLocator>>& ResourceLocators() const { return locators_; }
    // The first location of the key in locator order.
    ResourceLocationPtr Locate(const std::string& key) const;

    // A counted handle; an unknown provider or a failed dependency fails it
    // with a message naming the location. A request that names no kind, and
    // each dependency, asks for the kind its provider gives by default.
    ProvideHandlePtr ProvideResource(const ResourceLocationPtr& location, const std::string& type = {},
                                     LoadingSyncMode sync = LoadingSyncMode::ASYNC);
    void Release(const ProvideHandlePtr& handle);
    // Moves a request that still waits to the head or the tail of the waiting list.
    void SetInsertMode(const ProvideHandlePtr& handle, InsertMode mode);
    size_t ActiveCount() const { return active_.size(); }

    // The start hook: runs the initialisers in order; the handle fails with
    // the first initialiser's error.
    void AddInitializer(std::function<std::string()> initializer) { initializers_.push_back(std::move(initializer)); }
    ProvideHandlePtr InitializeAsync();

    // Hooks and switches the content layer installs.
    std::function<void(const ProvideHandlePtr&, const std::string&)> ExceptionHandler;
    std::function<std::string(const std::string&)> InternalIdTransformFunc;
    std::function<std::string(const std::string&)> RootFolderTransformFunc;
    std::vector<std::function<void(const ProvideHandlePtr&)>> ResourceProvided;
    // The loading queue's slots (the content layer fills them): the last
    // release of a request its provider has not answered yet, a synchronous
    // request for a location whose load is still waiting, and a waiting
    // request's new insert mode.
    std::function<void(const ProvideHandlePtr&)> WaitingRequestReleased;
    std::function<void(const ProvideHandlePtr&)> WaitingRequestWantedNow;
    std::function<void(const ProvideHandlePtr&)> WaitingRequestPriorityChanged;
    std::string DownloadPrefix = "http://";
    bool AutoDownload = false;
    bool DebugMode = false;
    using DownloadCallback = std::function<void(const std::string& module, std::function<void()> done,
                                                std::function<void(const std::string&)> failed)>;
    DownloadCallback Download;

    std::string TransformInternalId(const ResourceLocation& location) const;
    std::string TransformRootFolder(const std::string& rootFolder) const;
    bool IsRemotePath(const std::string& id) const;
    std::string ReplaceDownloadPath(const std::string& id, const std::string& replacement) const;
    void ReportException(const ProvideHandlePtr& handle, const std::string& message) const;

    // The analysis watcher (not owned); loading records go to stream 1, moment 1008.
    IAnalysis* Analysis = nullptr;
    void Watch(const std::string& text) const {
        if (Analysis) Analysis->Watch(1, 1008, {text});
    }

    // Drops handles, providers, locators, initialisers and hooks.
    void Reset();

private:
    void StartProvide(const ProvideHandlePtr& handle);

    tsl::ordered_map<std::string, std::shared_ptr<IResourceProvider>> providers_;
    std::vector<std::shared_ptr<ResourceLocator>> locators_;
    tsl::ordered_map<std::string, ProvideHandlePtr> active_;
    std::vector<std::function<std::string()>> initializers_;
};

}  // namespace engine
