/*
 * Turns catalog documents into linked resource locations and serves requests for them through
 * shared, counted handles. ProvideResource files a new handle in active_, requests its
 * dependencies the same way, and StartProvide passes it to the provider once they have succeeded.
 * While a dependency is open the request is parked on that dependency's completion callback, which
 * enters StartProvide again. Release runs the path backwards: the count falls, the entry goes, the
 * provider gets its result back and the dependencies are released last. Completion may happen
 * inside Provide itself, so state is written before outside code is called.
 */
#include "engine/resource_manager.h"

#include <nlohmann/json.hpp>

#include "engine/json_read.h"
#include "engine/log_console.h"

namespace engine {

const char* ToString(LoadingSyncMode mode) {
    switch (mode) {
        case LoadingSyncMode::NIL: return "NIL";
        case LoadingSyncMode::ASYNC: return "ASYNC";
        case LoadingSyncMode::SYNC: return "SYNC";
    }
    // Reached by a number cast to the enum that matches no case. With no default label, a compiler
    // can still warn when a new enumerator is left out above.
    return "NIL";
}

// 32-bit FNV-1a over both ids; the unsigned arithmetic wraps by definition. The extra 0xff step
// ends each string, so "ab" with "c" and "a" with "bc" feed different byte sequences although the
// joined text is equal.
int32_t ResourceLocation::Hash() const {
    uint32_t h = 2166136261u;
    auto mix = [&h](const std::string& s) {
        for (unsigned char c : s) h = (h ^ c) * 16777619u;
        h = (h ^ 0xffu) * 16777619u;
    };
    mix(InternalId);
    mix(ProviderId);
    return static_cast<int32_t>(h);
}

// isDone is set before the callbacks run, so a callback that completes the handle again gets false
// and one that calls OnCompleted is run at once. The list is moved to a local first, which keeps
// the loop valid and drops handles the callbacks captured when it ends. The error text is stored
// on success too; test succeeded(), not an empty error.
bool ProvideHandle::Complete(std::any result, bool succeeded, std::string error) {
    if (isDone) return false;
    isDone = true;
    succeeded_ = succeeded;
    result_ = std::move(result);
    error_ = std::move(error);
    auto callbacks = std::move(completed_);
    completed_.clear();
    for (auto& cb : callbacks) cb(*this);
    return true;
}

void ProvideHandle::OnCompleted(std::function<void(ProvideHandle&)> callback) {
    if (isDone)
        callback(*this);
    else
        completed_.push_back(std::move(callback));
}

// Results come in the order of the location's Dependencies. One that is unfinished or failed
// without a value still takes its place as an empty any, so positions stay aligned.
std::vector<std::any> ProvideHandle::DependencyResults() const {
    std::vector<std::any> out;
    out.reserve(dependencies.size());
    for (const auto& d : dependencies) out.push_back(d->result_);
    return out;
}

// The request's own progress weighs as much as one dependency. With own 0.5 and two dependencies
// at 1.0 and 0.0 the result is (0.5 + 1.0) / 3 = 0.5. A finished handle reports 1 even when it
// failed.
float ProvideHandle::PercentComplete() const {
    if (isDone) return 1.0f;
    float own = progressCallback ? progressCallback() : 0.0f;
    if (dependencies.empty()) return own;
    float deps = 0;
    for (const auto& d : dependencies) deps += d->PercentComplete();
    return (own + deps) / float(dependencies.size() + 1);
}

// The pointer leads into this locator's map, so it must not outlive the locator.
const std::vector<ResourceLocationPtr>* ResourceLocator::Locate(const std::string& key) const {
    auto it = locations_.find(key);
    return it == locations_.end() ? nullptr : &it->second;
}

std::vector<std::string> ResourceLocator::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(locations_.size());
    for (const auto& [k, v] : locations_) keys.push_back(k);
    return keys;
}

// Works in two passes: the first builds the locations and collects dependency names, the second
// links them, so an entry may depend on one listed after it. The locator is filled after both, and
// a refusal returns nothing rather than part of a catalog.
std::shared_ptr<ResourceLocator> ResourceLocator::FromCatalog(std::span<const uint8_t> bytes, std::string& error,
                                                              const std::function<std::string(const std::string&)>& expandId,
                                                              const DataReader& readData) {
    nlohmann::json doc;
    if (std::string why; !ParseJson(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), doc, why)) {
        error = "catalog is no JSON object (not JSON: " + why + ")";
        return nullptr;
    }
    if (!doc.is_object()) {
        error = "catalog is no JSON object";
        return nullptr;
    }
    auto id = doc.find("locatorId");
    auto list = doc.find("locations");
    if (id == doc.end() || !id->is_string() || list == doc.end() || !list->is_array()) {
        error = "catalog has no \"locatorId\" or \"locations\"";
        return nullptr;
    }
    auto locator = std::make_shared<ResourceLocator>(id->get<std::string>());
    tsl::ordered_map<std::string, std::shared_ptr<ResourceLocation>> byKey;
    std::vector<std::pair<std::shared_ptr<ResourceLocation>, std::vector<std::string>>> pending;
    size_t index = 0;
    for (const auto& entry : *list) {
        // Folds three failures into one null: an entry that is no object, a missing member and a
        // member that is no string. The checks below therefore also prove that entry is an object
        // before its optional members are looked up.
        auto field = [&](const char* name) -> const nlohmann::json* {
            if (!entry.is_object()) return nullptr;
            auto it = entry.find(name);
            return it != entry.end() && it->is_string() ? &*it : nullptr;
        };
        const auto* key = field("key");
        const auto* internalId = field("internalId");
        const auto* provider = field("provider");
        if (!key || !internalId || !provider) {
            error = "location " + std::to_string(index) + ": \"key\", \"internalId\" and \"provider\" must be texts";
            return nullptr;
        }
        auto location = std::make_shared<ResourceLocation>();
        location->PrimaryKey = key->get<std::string>();
        location->InternalId = expandId ? expandId(internalId->get<std::string>()) : internalId->get<std::string>();
        location->ProviderId = provider->get<std::string>();
        std::vector<std::string> deps;
        if (auto d = entry.find("dependencies"); d != entry.end()) {
            if (!d->is_array()) {
                error = "location " + location->PrimaryKey + ": \"dependencies\" is no list";
                return nullptr;
            }
            for (const auto& dep : *d) {
                if (!dep.is_string()) {
                    error = "location " + location->PrimaryKey + ": a dependency is no text";
                    return nullptr;
                }
                deps.push_back(dep.get<std::string>());
            }
        }
        // The shape of "data" is checked even when no reader is given; without a reader the
        // contents are dropped. A non-empty error from the reader refuses the whole catalog,
        // whatever value it returned.
        if (auto d = entry.find("data"); d != entry.end()) {
            if (!d->is_object()) {
                error = "location " + location->PrimaryKey + ": \"data\" is no object";
                return nullptr;
            }
            if (readData) {
                std::string why;
                location->Data = readData(location->ProviderId, d->dump(), why);
                if (!why.empty()) {
                    error = "location " + location->PrimaryKey + ": " + why;
                    return nullptr;
                }
            }
        }
        // emplace leaves an existing entry alone, so a repeated key resolves dependencies to its
        // first location. pending still holds both, and Locate later lists both in catalog order.
        byKey.emplace(location->PrimaryKey, location);
        pending.emplace_back(location, std::move(deps));
        ++index;
    }
    // Dependencies name earlier or later entries; a location cannot need itself.
    for (auto& [location, deps] : pending) {
        for (const auto& dep : deps) {
            auto it = byKey.find(dep);
            // Compares locations, not names. If "a" is listed twice, the second may depend on "a",
            // because the name leads to the first; a sole "a" naming itself is refused.
            if (it == byKey.end() || it->second == location) {
                error = "location " + location->PrimaryKey + ": unknown dependency " + dep;
                return nullptr;
            }
            location->Dependencies.push_back(it->second);
        }
    }
    for (auto& [location, deps] : pending) locator->Add(location->PrimaryKey, location);
    return locator;
}

ResourceManager& ResourceManager::Instance() {
    static ResourceManager manager;
    return manager;
}

// A second provider with the same id replaces the first. Lookup is by id at the moment of
// providing or releasing, so requests still waiting on dependencies go to the replacement.
void ResourceManager::AddProvider(std::shared_ptr<IResourceProvider> provider) {
    if (!provider) return;
    const std::string id = provider->ProviderId();
    providers_[id] = std::move(provider);
}

IResourceProvider* ResourceManager::GetProvider(const std::string& providerId) const {
    auto it = providers_.find(providerId);
    return it == providers_.end() ? nullptr : it->second.get();
}

void ResourceManager::AddResourceLocator(std::shared_ptr<ResourceLocator> locator) {
    if (!locator) return;
    // The parameter keeps the locator alive during the removal, which matters when this same
    // locator is already registered, since the id passed is a reference into it. Adding again also
    // moves it to the end of the search order.
    RemoveResourceLocator(locator->LocatorId());
    locators_.push_back(std::move(locator));
}

void ResourceManager::RemoveResourceLocator(const std::string& locatorId) {
    std::erase_if(locators_, [&](const auto& l) { return l->LocatorId() == locatorId; });
}

bool ResourceManager::HasResourceLocator(const std::string& locatorId) const {
    for (const auto& l : locators_)
        if (l->LocatorId() == locatorId) return true;
    return false;
}

ResourceLocationPtr ResourceManager::Locate(const std::string& key) const {
    for (const auto& l : locators_)
        if (const auto* found = l->Locate(key); found && !found->empty()) return found->front();
    return nullptr;
}

ProvideHandlePtr ResourceManager::ProvideResource(const ResourceLocationPtr& location, const std::string& type,
                                                  LoadingSyncMode sync) {
    // Callers get a finished, failed handle instead of null. It has no location and no entry in
    // active_, so its release just lowers the count.
    if (!location) {
        auto failed = std::make_shared<ProvideHandle>();
        failed->manager = this;
        failed->refCount_ = 1;
        failed->Complete({}, false, "ProvideResource: no location");
        return failed;
    }
    std::string kind = type;
    // The kind is settled before the key is built, so a request naming no kind shares a handle
    // with one naming the default outright.
    if (kind.empty())
        if (const IResourceProvider* provider = GetProvider(location->ProviderId)) kind = provider->GetDefaultType(*location);
    // PrimaryKey takes no part: two keys with the same internal id and provider share one load.
    // For "asset", "echo" and no kind the key is "asset\necho\n". Release builds the same string
    // again, so both places must change together.
    const std::string cacheKey = location->InternalId + '\n' + location->ProviderId + '\n' + kind;
    if (auto it = active_.find(cacheKey); it != active_.end()) {
        ++it->second->refCount_;
        if (sync == LoadingSyncMode::SYNC && !it->second->isDone && it->second->provided_ && WaitingRequestWantedNow)
            WaitingRequestWantedNow(it->second);
        return it->second;
    }
    auto handle = std::make_shared<ProvideHandle>();
    handle->hash = location->Hash();
    handle->internalId = location->InternalId;
    handle->location = location;
    handle->type = kind;
    handle->syncMode = sync;
    handle->manager = this;
    handle->refCount_ = 1;
    // Filed before any dependency or provider runs, so a request for the same location made from
    // inside them finds this handle instead of starting a second load. A failed handle stays filed
    // until its last release, and requests until then share the failure.
    active_.emplace(cacheKey, handle);
    // Takes one count on each dependency for this handle, however many callers share it; the last
    // release returns it.
    for (const auto& dep : location->Dependencies) handle->dependencies.push_back(ProvideResource(dep, {}, sync));
    StartProvide(handle);
    return handle;
}

// Each entry walks the list from the start and parks on the first unfinished dependency. With A
// done and B and C open it waits on B, then on C, so one callback is pending at a time. The weak
// pointer lets a released request vanish instead of being kept by its dependency.
void ResourceManager::StartProvide(const ProvideHandlePtr& handle) {
    for (const auto& dep : handle->dependencies) {
        if (!dep->isDone) {
            // Try again once this dependency completes.
            std::weak_ptr<ProvideHandle> weak = handle;
            dep->OnCompleted([this, weak](ProvideHandle&) {
                if (auto h = weak.lock(); h && !h->provided_ && !h->isDone) StartProvide(h);
            });
            return;
        }
        if (!dep->succeeded()) {
            handle->provided_ = true;
            handle->Complete({}, false,
                             "Dependency " + dep->internalId + " of " + handle->internalId + " failed: " + dep->error());
            return;
        }
    }
    handle->provided_ = true;
    IResourceProvider* provider = GetProvider(handle->location->ProviderId);
    if (!provider) {
        handle->Complete({}, false,
                         "No provider " + handle->location->ProviderId + " for location " + handle->internalId);
        return;
    }
    // Registered before Provide so that a provider answering at once is still reported. A failed
    // dependency or unknown provider returns earlier and is not reported here.
    if (!ResourceProvided.empty()) {
        auto self = handle;
        handle->OnCompleted([this, self](ProvideHandle&) {
            for (const auto& cb : ResourceProvided) cb(self);
        });
    }
    provider->Provide(handle);
}

void ResourceManager::Release(const ProvideHandlePtr& handle) {
    if (!handle || handle->refCount_ <= 0) return;
    if (--handle->refCount_ > 0) return;
    if (!handle->location) return;
    const std::string cacheKey = handle->location->InternalId + '\n' + handle->location->ProviderId + '\n' + handle->type;
    // The entry goes before hooks and provider are called, so a new request from inside them
    // starts a fresh load. The comparison spares a newer handle filed under the same key after
    // Reset.
    if (auto it = active_.find(cacheKey); it != active_.end() && it->second == handle) active_.erase(it);
    if (handle->provided_ && !handle->isDone && WaitingRequestReleased) WaitingRequestReleased(handle);
    // Failed requests come here as well, even those whose dependency failed before Provide ran, so
    // a provider's Release must accept an empty result.
    if (handle->provided_ && handle->isDone)
        if (IResourceProvider* provider = GetProvider(handle->location->ProviderId))
            provider->Release(handle->location, handle->result_);
    for (const auto& dep : handle->dependencies) Release(dep);
}

// The mode is stored even while the request waits on dependencies, so the provider finds it on the
// handle later. The hook is for requests the provider already has.
void ResourceManager::SetInsertMode(const ProvideHandlePtr& handle, InsertMode mode) {
    if (!handle || handle->insertMode == mode) return;
    handle->insertMode = mode;
    if (handle->provided_ && !handle->isDone && WaitingRequestPriorityChanged) WaitingRequestPriorityChanged(handle);
}

// Runs to the end before returning, so the handle is already complete. The first error stops the
// run, and another call starts again from the first initialiser.
ProvideHandlePtr ResourceManager::InitializeAsync() {
    auto handle = std::make_shared<ProvideHandle>();
    handle->manager = this;
    handle->refCount_ = 1;
    for (const auto& init : initializers_) {
        std::string error = init();
        if (!error.empty()) {
            handle->Complete({}, false, std::move(error));
            return handle;
        }
    }
    handle->Complete({}, true, {});
    return handle;
}

std::string ResourceManager::TransformInternalId(const ResourceLocation& location) const {
    return InternalIdTransformFunc ? InternalIdTransformFunc(location.InternalId) : location.InternalId;
}

std::string ResourceManager::TransformRootFolder(const std::string& rootFolder) const {
    return RootFolderTransformFunc ? RootFolderTransformFunc(rootFolder) : rootFolder;
}

// An empty prefix must mean no remote paths, because every string starts with an empty one.
// Searching backwards from position 0 tests just the start of the id.
bool ResourceManager::IsRemotePath(const std::string& id) const {
    return !DownloadPrefix.empty() && id.rfind(DownloadPrefix, 0) == 0;
}

// With the prefix "dl:" and the replacement "/cache/", "dl:a/b" becomes "/cache/a/b".
std::string ResourceManager::ReplaceDownloadPath(const std::string& id, const std::string& replacement) const {
    return IsRemotePath(id) ? replacement + id.substr(DownloadPrefix.size()) : id;
}

void ResourceManager::ReportException(const ProvideHandlePtr& handle, const std::string& message) const {
    if (ExceptionHandler)
        ExceptionHandler(handle, message);
    else
        LogConsole::Write(LogType::Error, "ResourceManager: " + message);
}

void ResourceManager::Reset() {
    active_.clear();
    providers_.clear();
    locators_.clear();
    initializers_.clear();
    ExceptionHandler = nullptr;
    InternalIdTransformFunc = nullptr;
    RootFolderTransformFunc = nullptr;
    ResourceProvided.clear();
    DownloadPrefix = "http://";
    AutoDownload = DebugMode = false;
    Download = nullptr;
    Analysis = nullptr;
    WaitingRequestReleased = WaitingRequestWantedNow = WaitingRequestPriorityChanged = nullptr;
}

}  // namespace engine
