#pragma once
// The engine's asset bundles, headless. A bundle is one zip archive holding
// its assets and the list of them, "assets.json":
//
//   {"name": "<bundle name>",
//    "assets": [{"name": "Assets/a.txt", "kind": "text", "file": "<entry>"},
//               {"name": "Assets/b.prefab", "kind": "template", "tree": {...}}]}
//
// A template's tree is the scene object Instantiate copies, in the form of
// engine/object_tree.h (components named by their registered kind). Every
// other kind is bytes from the named archive entry.
//
// A bundle opens from a file, from bytes in memory or from a caller's stream,
// at once or as a request that the frame driver completes at the end of the
// next frame. The archive is read through the stream for as long as the
// bundle is open, so assets are read on demand. A bundle whose name is open
// already does not open a second time. A damaged archive or list gives no
// bundle and an error line on the log console. Main thread only.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/object.h"
#include "engine/stream.h"
#include "engine/zip_stream.h"

namespace engine {

class GameObject;

// An asset that is not a scene object: its kind and bytes.
class Asset final : public Object {
public:
    Asset(std::string name, std::string kind, std::vector<uint8_t> bytes)
        : name_(std::move(name)), kind_(std::move(kind)), bytes_(std::move(bytes)) {}
    const std::string& name() const { return name_; }
    const std::string& kind() const { return kind_; }
    const std::vector<uint8_t>& bytes() const { return bytes_; }
    std::string text() const { return std::string(bytes_.begin(), bytes_.end()); }

private:
    std::string name_;
    std::string kind_;
    std::vector<uint8_t> bytes_;
};

// A sound's or video's stored description: the asset of that kind whose text
// is a JSON object with a "length" of 0 to 86,400 seconds; null otherwise.
// doc and length are filled when it is one.
const Asset* TimedAsset(const Object* asset, std::string_view kind, nlohmann::json& doc, double& length);

class AssetBundle;
using AssetBundlePtr = std::shared_ptr<AssetBundle>;

// An engine request completed at the end of a frame.
class AsyncOperation {
public:
    virtual ~AsyncOperation() = default;
    bool isDone() const { return done_; }
    float progress() const { return done_ ? 1.0f : 0.0f; }
    // Runs once the request is done (at once when it is done already).
    void OnCompleted(std::function<void()> callback);

protected:
    friend class AssetBundle;
    virtual void Run() = 0;
    void Finish();

private:
    bool done_ = false;
    std::vector<std::function<void()>> completed_;
};

class AssetBundleCreateRequest final : public AsyncOperation {
public:
    // Null until done, and when the bundle could not be opened.
    const AssetBundlePtr& assetBundle() const { return bundle_; }

private:
    friend class AssetBundle;
    void Run() override;
    std::function<AssetBundlePtr()> open_;
    AssetBundlePtr bundle_;
};

class AssetBundleRequest final : public AsyncOperation {
public:
    Object* asset() const { return assets_.empty() ? nullptr : assets_.front().get(); }
    std::vector<Object*> allAssets() const;

private:
    friend class AssetBundle;
    void Run() override;
    std::function<std::vector<Object*>()> read_;
    std::vector<ObjectRef<Object>> assets_;
};

class AssetBundle : public std::enable_shared_from_this<AssetBundle> {
public:
    static constexpr const char* kListEntry = "assets.json";
    static constexpr const char* kTemplateKind = "template";

    static AssetBundlePtr LoadFromFile(const std::string& path);
    static AssetBundlePtr LoadFromMemory(std::vector<uint8_t> bytes);
    // The bundle reads the stream until it is unloaded.
    static AssetBundlePtr LoadFromStream(std::shared_ptr<Stream> stream);
    static std::shared_ptr<AssetBundleCreateRequest> LoadFromFileAsync(const std::string& path);
    static std::shared_ptr<AssetBundleCreateRequest> LoadFromMemoryAsync(std::vector<uint8_t> bytes);
    static std::shared_ptr<AssetBundleCreateRequest> LoadFromStreamAsync(std::shared_ptr<Stream> stream);
    static std::vector<AssetBundlePtr> GetAllLoadedAssetBundles();
    // Frees one asset that is not a scene object (an open bundle reads it
    // again on the next load); false when no bundle holds it.
    static bool UnloadAsset(Object* asset);

    // Completes the requests made before the call (the frame driver's end of frame).
    static void CompletePendingRequests();

    ~AssetBundle();
    AssetBundle(const AssetBundle&) = delete;
    AssetBundle& operator=(const AssetBundle&) = delete;

    const std::string& name() const { return name_; }
    bool Contains(std::string_view assetName) const;
    std::vector<std::string> GetAllAssetNames() const;

    // The asset of that name and kind (an empty kind takes any); a template
    // is a GameObject, any other kind an Asset. The same object comes back
    // while it lives. Null, with an error line, when it is missing or unreadable.
    Object* LoadAsset(std::string_view assetName, std::string_view kind = {});
    // Every asset of the kind (any kind when empty), in list order.
    std::vector<Object*> LoadAllAssets(std::string_view kind = {});
    std::shared_ptr<AssetBundleRequest> LoadAssetAsync(std::string assetName, std::string kind = {});
    // The asset and its sub-assets (the entries named "<asset>/<sub>"), of
    // the kind when one is given, in list order; empty when there are none.
    struct NamedAsset {
        std::string name;
        Object* asset = nullptr;
    };
    std::vector<NamedAsset> LoadAssetWithSubAssets(std::string_view assetName, std::string_view kind = {});
    std::shared_ptr<AssetBundleRequest> LoadAssetWithSubAssetsAsync(std::string assetName, std::string kind = {});
    std::shared_ptr<AssetBundleRequest> LoadAllAssetsAsync(std::string kind = {});

    // Closes the archive and lets the name open again; with
    // unloadAllLoadedObjects the assets read from it are destroyed too.
    void Unload(bool unloadAllLoadedObjects);
    bool isUnloaded() const { return zip_ == nullptr; }

    struct Entry;

private:
    AssetBundle() = default;
    static AssetBundlePtr Open(std::shared_ptr<Stream> stream, const std::string& source);
    static std::shared_ptr<AssetBundleCreateRequest> Queue(std::function<AssetBundlePtr()> open);
    bool ReadEntry(const std::string& entry, std::vector<uint8_t>& out, std::string& error);
    Object* Materialize(Entry& entry);

    std::string name_;
    std::string source_;
    std::shared_ptr<Stream> stream_;
    std::unique_ptr<StreamUnzip> unzip_;
    void* zip_ = nullptr;  // unzip_'s archive while open
    std::vector<std::shared_ptr<Entry>> entries_;
};

}  // namespace engine
