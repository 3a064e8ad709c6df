// Sprite sheets, instantiation, bundle preloads, the shared shader bundle and
// whole-file reads of the loader service.
#include <zlib.h>

#include <memory>

#include "content/bundles/load_asset_mgr.h"
#include "engine/game_object.h"
#include "engine/web_request.h"
#include "runtime/core/co_scheduler.h"
#include "runtime/logging/zb_debug.h"

namespace AssetBundleMgr {

namespace {
// The loads below split on this test. An item in one of these three states is used at once. An
// item in any other state goes through a load queue whose finished callback does the same work
// later. WILL_UNLOAD counts as open, so an item waiting to be swept can be used again without a
// new load.
bool IsOpen(const ResourceItem& item) {
    return item.State == RES_ITEM_STATE::LOADED || item.State == RES_ITEM_STATE::UNUSED ||
           item.State == RES_ITEM_STATE::WILL_UNLOAD;
}
}  // namespace

// Returns the request id, or 0 when the load is refused: no item from LoadFront, or no queue. The
// same id goes to the item on both paths, so the caller's number matches the one the item works
// with.
int LoadAssetMgr::LoadSpriteSheetSync(const LifeRef* lifeRef, const std::string& assetName, SheetCallback onReadFinished) {
    Record(assetName, false, AssetLoaderRecorder::AssetType::SpriteSheet, "LoadSpriteSheetSync");
    Front f = LoadFront(lifeRef, assetName, static_cast<bool>(onReadFinished),
                        "LoadSpriteSheetSync, dependentTool or assetName or onReadFinished must not be nil, assetName = ",
                        [](const std::string& a) {
                            return "LoadSpriteSheetSync assetName = " + a + ", bundleName must not be nil";
                        },
                        "LoadSpriteSheetSync bundleName = ");
    if (!f.item) return 0;
    if (IsOpen(*f.item)) {
        // The life reference is added by hand only here; on the path below it is handed to the
        // queue instead.
        if (lifeRef) AddLifeRef(*lifeRef, f.item);
        f.item->LoadSpriteSheetSync(assetName, onReadFinished, f.requestId);
        return f.requestId;
    }
    auto queue = GetDependsResourceLoadQueue(lifeRef, f.item);
    if (!queue) return 0;
    // Set before the queue is started, because a synchronous run can finish inside
    // CheckNextJobSync. The lambda holds the item by shared pointer, which keeps it alive until
    // the queue answers.
    queue->SetFinishedCallBack([item = f.item, assetName, onReadFinished, id = f.requestId](ResourceLoadQueue* q) {
        item->LoadSpriteSheetSync(assetName, onReadFinished, id);
        ResourceLoadQueuePool::Recover(q->shared_from_this());
    });
    // The queue may already be running for an earlier request. It must not be started twice, so
    // this call then only registers its callback.
    if (!queue->IsLoading()) {
        queue->SetLoading();
        queue->CheckNextJobSync();
    }
    return f.requestId;
}

int LoadAssetMgr::LoadSpriteSheetAsync(const LifeRef* lifeRef, const std::string& assetName, SheetCallback onReadFinished) {
    Record(assetName, true, AssetLoaderRecorder::AssetType::SpriteSheet, "LoadSpriteSheetAsync<T>");
    Front f = LoadFront(lifeRef, assetName, static_cast<bool>(onReadFinished),
                        "LoadSpriteSheetAsync, dependentTool or assetName or onReadFinished must not be nil，assetName = ",
                        [](const std::string& a) {
                            return "LoadSpriteSheetAsync assetName = " + a + ",bundleName must not be nil";
                        },
                        "LoadSpriteSheetAsync bundleName = ");
    if (!f.item) return 0;
    if (IsOpen(*f.item)) {
        // The callback can be moved here because this branch returns; the queue path below still
        // needs it for its lambda.
        f.item->LoadSpriteSheetAsync(assetName, std::move(onReadFinished), f.requestId, ReadDependencies(lifeRef, f.item));
        return f.requestId;
    }
    auto queue = GetDependsResourceLoadQueue(lifeRef, f.item);
    if (!queue) return 0;
    // Only the fact that a life reference was given is kept. The pointer itself belongs to the
    // caller and may be gone when the queue finishes.
    const bool withLife = lifeRef != nullptr;
    queue->SetFinishedCallBack([this, withLife, item = f.item, assetName, onReadFinished,
                                id = f.requestId](ResourceLoadQueue* q) {
        // The dependency items are looked up when the queue has finished, and only for a request
        // without a life reference; with one, the item gets null in their place.
        item->LoadSpriteSheetAsync(assetName, onReadFinished, id,
                                   withLife ? nullptr : GetDependBundleItem(item->Data.resName));
        ResourceLoadQueuePool::Recover(q->shared_from_this());
    });
    if (!queue->IsLoading()) {
        queue->SetLoading();
        queue->CheckNextJob(assetName);
    }
    return f.requestId;
}

// Blocking form without a caller's life reference: the sheet itself is registered as the user of
// its bundle. A refused load, or one outside bundle mode, gives an empty handle.
AssetHandle LoadAssetMgr::LoadSpriteSheetSync(const std::string& assetName) {
    if (!AB_MODE) return {};
    AssetHandle got;
    LoadSpriteSheetSync(nullptr, assetName, [&](SpriteSheet* sheet, AssetHandle h) {
        if (sheet) AddLifeRef(LifeRef(sheet), assetName);
        got = std::move(h);
    });
    return got;
}

// The shared pointer in the result is never null. Outside bundle mode and after a refused load it
// holds an empty handle, so callers must look at the handle and not at the pointer. The name is
// taken by value because the coroutine outlives the call expression.
Framework::Tasks::Task<LoadAssetMgr::SharedAssetHandle> LoadAssetMgr::LoadSpriteSheetAsync(std::string assetName) {
    auto result = std::make_shared<AssetHandle>();
    if (!AB_MODE) co_return result;
    Framework::Tasks::TaskCompletionSource<bool> done;
    const int id = LoadSpriteSheetAsync(nullptr, assetName, [this, result, done, assetName](SpriteSheet* sheet, AssetHandle h) {
        if (sheet) AddLifeRef(LifeRef(sheet), assetName);
        *result = std::move(h);
        // Comes after the handle is stored, since completing the task lets the waiter read the
        // result.
        done.TrySetResult(true);
    });
    // A refused load never calls back: end with nothing instead of waiting.
    if (id == 0) done.TrySetResult(false);
    auto doneTask = done.Task();
    co_await doneTask;
    co_return result;
}

std::shared_ptr<InstacnceOperatorReference> LoadAssetMgr::InstantiateSync(const std::string& assetName) {
    if (!AB_MODE) return nullptr;
    // One reference for the callback, which then fits in the function object without an allocation.
    struct Answer {
        LoadAssetMgr* mgr;
        const std::string& assetName;
        std::shared_ptr<InstacnceOperatorReference> got;
    } answer{this, assetName, nullptr};
    LoadSync(nullptr, assetName, engine::AssetBundle::kTemplateKind,
             [&answer](engine::Object* obj, AssetHandle h) {
                 // The cast also fails for a null object, so a failed load and an asset of another
                 // type end the same way: the handle is released here, as no reference will take
                 // it over, and the caller gets null.
                 auto* instance = dynamic_cast<engine::GameObject*>(obj);
                 if (!instance) {
                     AssetOperatorReference::Release(h);
                     return;
                 }
                 answer.got = InstacnceOperatorReference::CreateOperatorReference(instance, std::move(h));
                 answer.mgr->AddLifeRef(LifeRef(instance), answer.assetName);
             },
             true);
    // A member of a local is not moved implicitly on return, so without the move the shared
    // pointer would be copied.
    return std::move(answer.got);
}

// Each way out must complete the task, or the awaiting caller would hang: a refused load, an
// object that is no scene object, and success. The first two give null, as does a call outside
// bundle mode.
Framework::Tasks::Task<std::shared_ptr<InstacnceOperatorReference>> LoadAssetMgr::InstantiateAsync(std::string assetName) {
    if (!AB_MODE) co_return nullptr;
    Framework::Tasks::TaskCompletionSource<std::shared_ptr<InstacnceOperatorReference>> done;
    const int id = LoadAsync(nullptr, assetName, engine::AssetBundle::kTemplateKind,
                             [this, done, assetName](engine::Object* obj, AssetHandle h) {
                                 auto* instance = dynamic_cast<engine::GameObject*>(obj);
                                 if (!instance) {
                                     AssetOperatorReference::Release(h);
                                     done.TrySetResult(nullptr);
                                     return;
                                 }
                                 auto ref = InstacnceOperatorReference::CreateOperatorReference(instance, std::move(h));
                                 AddLifeRef(LifeRef(instance), assetName);
                                 done.TrySetResult(std::move(ref));
                             },
                             true);
    if (id == 0) done.TrySetResult(nullptr);
    auto doneTask = done.Task();
    co_return co_await doneTask;
}

// Returns the first asset in the list whose kind is "timeline" and whose name equals the key
// exactly. Entries that are empty or not assets are skipped. The pointer is borrowed from the
// list's handle.
engine::Object* LoadAssetMgr::GetTimelineFromTask(const AssetOperatorListReference* list, const std::string& key) {
    if (!list) return nullptr;
    for (const auto& h : list->Result()) {
        auto* asset = dynamic_cast<engine::Asset*>(h.Result());
        if (asset && asset->kind() == "timeline" && asset->name() == key) return asset;
    }
    return nullptr;
}

MaterialInstance* LoadAssetMgr::GetMaterialInstance(const std::string& assetName) {
    auto item = GetResourceItemByAssetName(assetName);
    return item ? item->GetMaterialInstance(assetName) : nullptr;
}

// No request id is returned, so a caller learns of a refused preload only by its callback not
// being called.
void LoadAssetMgr::PreLoadBundle(const LifeRef* lifeRef, const std::string& bundleName, BundleCallback onReadFinished,
                                 bool isSync, bool uptLifeRef) {
    if (!m_assetCatalog) return;
    if (!onReadFinished) {
        ZBDebug::LogError("PreLoadBundle bundleName = " + bundleName + ", onReadFinished must not be nil");
        return;
    }
    auto item = GetResourceItemByBundleName(lifeRef, bundleName, -1);
    if (!item) {
        ZBDebug::LogWarning("PreLoadBundle bundleName = " + bundleName + ", resItem must not be nil");
        return;
    }
    if (IsOpen(*item)) {
        if (lifeRef) AddLifeRef(*lifeRef, item);
        onReadFinished(item->Bundle());
        return;
    }
    // uptLifeRef decides only whether the queue receives the life reference; the item lookup above
    // gets it either way.
    auto queue = GetDependsResourceLoadQueue(uptLifeRef ? lifeRef : nullptr, item);
    if (!queue) return;
    queue->SetFinishedCallBack([item, onReadFinished](ResourceLoadQueue* q) {
        onReadFinished(item->Bundle());
        ResourceLoadQueuePool::Recover(q->shared_from_this());
    });
    if (queue->IsLoading()) return;
    queue->SetLoading();
    if (isSync)
        queue->CheckNextJobSync();
    else
        queue->CheckNextJob("PreloadBundle");
}

// The bundle's name is the CRC-32 of its path in decimal. The array has 21 bytes with its
// terminator, so 20 are hashed; including the zero byte would give another name. The cast keeps
// the value at 32 bits where uLong is wider.
std::string LoadAssetMgr::SharedShaderBundleName() {
    static constexpr char kPath[] = "shader/common_shader";
    const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(kPath), sizeof kPath - 1);
    return std::to_string(static_cast<uint32_t>(crc));
}

void LoadAssetMgr::PreLoadSharedAsset() {
    // The service names itself as the user of the shader bundle, so the reference is tied to its
    // own life.
    const LifeRef self = AsLifeRef();
    auto item = GetResourceItemByBundleName(&self, SharedShaderBundleName(), -1);
    if (!item) {
        ZBDebug::LogWarning("common_shader resItem must not be nil");
        return;
    }
    item->LoadItemSync([this](ResourceItem* loaded) {
        if (!loaded->Bundle()) return;
        // Assigning by name also replaces an empty entry that FindShader left for a shader asked
        // for before this preload.
        for (engine::Object* o : loaded->Bundle()->LoadAllAssets(AssetKind::Shader))
            if (auto* shader = dynamic_cast<engine::Asset*>(o)) m_shaderCache[shader->name()] = shader;
    });
}

engine::Object* LoadAssetMgr::FindShader(const std::string& shaderName) {
    auto it = m_shaderCache.find(shaderName);
    if (it == m_shaderCache.end()) {
        // The headless engine has no shaders of its own: an unknown name finds none.
        ZBDebug::LogError("Shader not exist: " + shaderName);
        // The empty reference is cached too, so a missing name is logged once and later lookups
        // quietly return null.
        it = m_shaderCache.emplace(shaderName, engine::ObjectRef<engine::Object>()).first;
    }
    return it->second.get();
}

// The bytes become the string unchanged, with no decoding. An empty file gives an empty string,
// while null means failure. The string lives only during the callback, so a receiver that needs it
// longer must copy it.
void LoadAssetMgr::StartLoadTextAsync(const std::string& path, std::function<void(const std::string*)> onFinished) {
    StartLoadBytesAsync(path, [onFinished](const std::vector<uint8_t>* bytes) {
        if (!onFinished) return;
        if (!bytes) {
            onFinished(nullptr);
            return;
        }
        const std::string text(bytes->begin(), bytes->end());
        onFinished(&text);
    });
}

void LoadAssetMgr::StartLoadBytesAsync(const std::string& path,
                                       std::function<void(const std::vector<uint8_t>*)> onFinished) {
    auto request = engine::WebRequest::Get(path);
    // The limits are read at each call, so a changed value applies from the next request on. They
    // and the completion handler must be in place before Send.
    request->SetTimeouts(WebConnectTimeoutMs, WebTimeoutMs);
    request->OnCompleted([onFinished](engine::WebRequest& r) {
        if (!onFinished) return;
        // Success needs both a good status and an empty error text. The data passed on belongs to
        // the request, so it must be copied to be kept.
        if (!r.succeeded() || !r.error().empty())
            onFinished(nullptr);
        else
            onFinished(&r.data());
    });
    request->Send();
}

}  // namespace AssetBundleMgr
