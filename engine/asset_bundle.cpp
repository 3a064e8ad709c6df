/*
 * Opens zip archives as bundles and turns their listed entries into engine objects on demand. Each
 * way of loading ends in Open, which checks the whole list before it registers the bundle by name,
 * while the bytes of an asset are read later, when Materialize first needs them. Requests wait in
 * one shared queue until CompletePendingRequests runs them and then their callbacks. Unload closes
 * the archive first and then either destroys what was loaded or moves it to a shared list that
 * outlives the bundle. The name map, the queue and that list are plain statics without a lock.
 */
#include "engine/asset_bundle.h"

#include <minizip/unzip.h>

#include <algorithm>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "engine/game_object.h"
#include "engine/json_read.h"
#include "engine/log_console.h"
#include "engine/object_tree.h"
#include "engine/vector.h"

namespace engine {

// The checks run from cheap to costly: type and kind first, then the parse, which is told not to
// throw and gives a non-object for bad text. doc is overwritten as soon as the kind matches, and
// length once a number is found, so a caller must use neither after a null result. For example
// {"length": 90000} fills both and still returns null.
const Asset* TimedAsset(const Object* asset, std::string_view kind, nlohmann::json& doc, double& length) {
    const auto* a = dynamic_cast<const Asset*>(asset);
    if (a == nullptr || a->kind() != kind) return nullptr;
    doc = nlohmann::json::parse(a->text(), nullptr, false);
    if (!doc.is_object() || !doc.contains("length") || !doc["length"].is_number()) return nullptr;
    length = doc["length"].get<double>();
    // The limit of 86400 seconds is 24 hours and is itself allowed. Writing the test as a negated
    // >= also turns away a NaN, which length < 0 would let through.
    if (!(length >= 0) || length > 86400) return nullptr;
    return a;
}

using json = nlohmann::json;

// One line of the bundle's list together with what was loaded from it. A template fills tree and
// later object; any other kind fills file and later asset. Entries are shared pointers so that
// Unload can hand them to Kept() without moving the Asset, whose address callers hold.
struct AssetBundle::Entry {
    std::string name;
    std::string kind;
    std::string file;  // archive entry of a byte asset
    json tree;         // a template's object tree
    // Owned here: resetting it, or dropping the last pointer to the entry, destroys the Asset.
    std::unique_ptr<Asset> asset;
    // A reference that does not own: it turns empty when the object is destroyed elsewhere, so
    // destroying a template takes an explicit call.
    ObjectRef<GameObject> object;
};

namespace {
// The largest sizes ReadEntry accepts: 256 MiB (268,435,456 bytes) for an asset and 16 MiB
// (16,777,216 bytes) for the list.
constexpr uint64_t kMaxEntryBytes = 256ull << 20;
constexpr uint64_t kMaxListBytes = 16ull << 20;

// The names of the open bundles; a name opens once.
std::map<std::string, std::weak_ptr<AssetBundle>>& OpenBundles() {
    // Weak pointers, so being listed does not keep a bundle open. A name whose pointer has expired
    // counts as free.
    static std::map<std::string, std::weak_ptr<AssetBundle>> open;
    return open;
}
// Requests waiting for the end of the frame. The queue shares ownership, so a request still runs
// when its caller has dropped it.
std::vector<std::shared_ptr<AsyncOperation>>& Pending() {
    static std::vector<std::shared_ptr<AsyncOperation>> pending;
    return pending;
}
// Assets a bundle unloaded without destroying them stay alive here.
std::vector<std::shared_ptr<AssetBundle::Entry>>& Kept() {
    static std::vector<std::shared_ptr<AssetBundle::Entry>> kept;
    return kept;
}

void LogError(const std::string& message) { LogConsole::Write(LogType::Error, message); }

// Where loaded templates live: a persistent object that stays inactive, so a
// template keeps its own flags for its copies but never wakes, starts or
// updates as if it were placed in the scene.
Transform* TemplateHolder() {
    static ObjectRef<GameObject> holder;
    // Empty on the first call and again after the holder was destroyed; either way a new one is
    // made. It is switched off before any template is built under it.
    if (!holder) {
        GameObject* go = GameObject::Create("AssetBundleTemplates");
        go->SetActive(false);
        Object::DontDestroyOnLoad(go);
        holder = go;
    }
    return holder.get()->transform();
}

}  // namespace

// An empty callback is ignored, since calling one would throw.
void AsyncOperation::OnCompleted(std::function<void()> callback) {
    if (!callback) return;
    if (done_) {
        callback();
        return;
    }
    completed_.push_back(std::move(callback));
}

void AsyncOperation::Finish() {
    // Set before the callbacks run, so they see the request as done, and one that calls
    // OnCompleted again is served at once. The list is moved to a local for the same reason:
    // nothing can change it during the loop.
    done_ = true;
    auto callbacks = std::move(completed_);
    completed_.clear();
    for (auto& c : callbacks) c();
}

void AssetBundleCreateRequest::Run() {
    bundle_ = open_();
    // Dropping the function frees what it captured, such as the path or the stream.
    open_ = nullptr;
}

// Objects destroyed since the request finished are left out, so the result can be shorter than
// what was read.
std::vector<Object*> AssetBundleRequest::allAssets() const {
    std::vector<Object*> out;
    for (const auto& a : assets_)
        if (Object* o = a.get()) out.push_back(o);
    return out;
}

void AssetBundleRequest::Run() {
    // Results are held as references that do not own, so a finished request keeps no asset alive.
    for (Object* o : read_()) assets_.emplace_back(o);
    read_ = nullptr;
}

AssetBundlePtr AssetBundle::LoadFromFile(const std::string& path) {
    std::shared_ptr<Stream> stream;
    try {
        stream = std::make_shared<FileStream>(path, FileMode::Open, FileAccess::Read, FileShare::Read, 4096, false);
    } catch (const std::exception& e) {
        LogError("Unable to open archive file: " + path + " (" + e.what() + ")");
        return nullptr;
    }
    return Open(std::move(stream), path);
}

AssetBundlePtr AssetBundle::LoadFromMemory(std::vector<uint8_t> bytes) {
    return Open(std::make_shared<MemoryStream>(std::move(bytes)), "<memory>");
}

// The bundle takes the stream over: it is disposed of on Unload, and also when opening fails.
AssetBundlePtr AssetBundle::LoadFromStream(std::shared_ptr<Stream> stream) {
    if (!stream) {
        LogError("AssetBundle.LoadFromStream: no stream");
        return nullptr;
    }
    return Open(std::move(stream), "<stream>");
}

std::shared_ptr<AssetBundleCreateRequest> AssetBundle::Queue(std::function<AssetBundlePtr()> open) {
    auto request = std::shared_ptr<AssetBundleCreateRequest>(new AssetBundleCreateRequest());
    request->open_ = std::move(open);
    Pending().push_back(request);
    return request;
}

// Nothing is opened here. The file is looked for when the request runs, so a missing one shows as
// a null bundle at the end of the frame and not at this call.
std::shared_ptr<AssetBundleCreateRequest> AssetBundle::LoadFromFileAsync(const std::string& path) {
    return Queue([path] { return LoadFromFile(path); });
}
std::shared_ptr<AssetBundleCreateRequest> AssetBundle::LoadFromMemoryAsync(std::vector<uint8_t> bytes) {
    // The lambda is mutable because it moves its bytes out, so it can deliver them once; Run calls
    // it a single time and then drops it.
    return Queue([b = std::move(bytes)]() mutable { return LoadFromMemory(std::move(b)); });
}
std::shared_ptr<AssetBundleCreateRequest> AssetBundle::LoadFromStreamAsync(std::shared_ptr<Stream> stream) {
    return Queue([s = std::move(stream)] { return LoadFromStream(s); });
}

void AssetBundle::CompletePendingRequests() {
    // The queue is emptied before anything runs. A request made by a callback therefore lands in
    // the fresh queue and waits for the next call, and the loop never walks a vector that is
    // growing.
    auto now = std::move(Pending());
    Pending().clear();
    for (auto& r : now) {
        r->Run();
        r->Finish();
    }
}

// The strong pointers returned are a snapshot ordered by name, so a caller may unload bundles
// while looping over it.
std::vector<AssetBundlePtr> AssetBundle::GetAllLoadedAssetBundles() {
    std::vector<AssetBundlePtr> out;
    for (auto& [name, weak] : OpenBundles())
        if (auto b = weak.lock()) out.push_back(std::move(b));
    return out;
}

// Builds a bundle in steps, and every failure logs one line and returns null. The name is
// registered last, so a bundle that fails a check never shows up among the open ones. The stream
// is released on each failing path, by Unload or by the destructor.
AssetBundlePtr AssetBundle::Open(std::shared_ptr<Stream> stream, const std::string& source) {
    AssetBundlePtr bundle(new AssetBundle());
    bundle->source_ = source;
    bundle->stream_ = std::move(stream);
    // The reader gets a bare pointer, so stream_ must outlive unzip_.
    bundle->unzip_ = std::make_unique<StreamUnzip>(bundle->stream_.get());
    bundle->zip_ = bundle->unzip_->handle();
    std::string error;
    if (!bundle->zip_) {
        LogError("Failed to read data for the AssetBundle '" + source + "': not a readable archive");
        return nullptr;
    }
    std::vector<uint8_t> listBytes;
    if (!bundle->ReadEntry(kListEntry, listBytes, error)) {
        LogError("Failed to read data for the AssetBundle '" + source + "': " + error);
        bundle->Unload(true);
        return nullptr;
    }
    try {
        json list;
        const std::string_view listText(reinterpret_cast<const char*>(listBytes.data()), listBytes.size());
        if (std::string why; !ParseJson(listText, list, why)) throw std::runtime_error("the list is not JSON: " + why);
        // Members are looked at in place: the list is large, and copies of its
        // values (trees above all) would cost more than reading it.
        const auto member = [](json& o, const char* key) -> json* {
            auto it = o.find(key);
            return it == o.end() ? nullptr : &*it;
        };
        const json* listName = list.is_object() ? member(list, "name") : nullptr;
        if (listName == nullptr || !listName->is_string() || listName->get_ref<const std::string&>().empty())
            throw std::runtime_error("the list names no bundle");
        json* assets = member(list, "assets");
        if (assets == nullptr || !assets->is_array()) throw std::runtime_error("the list has no assets");
        // The name is set while the assets are still unchecked. If a later check fails, Unload
        // searches for it in the map but leaves another bundle's registration alone.
        bundle->name_ = listName->get<std::string>();
        std::map<std::string, bool> seen;
        for (json& a : *assets) {
            const json* name = a.is_object() ? member(a, "name") : nullptr;
            const json* kind = name != nullptr ? member(a, "kind") : nullptr;
            if (name == nullptr || !name->is_string() || kind == nullptr || !kind->is_string())
                throw std::runtime_error("an asset without name or kind");
            auto e = std::make_shared<Entry>();
            e->name = name->get<std::string>();
            e->kind = kind->get<std::string>();
            if (e->name.empty() || e->kind.empty()) throw std::runtime_error("an asset without name or kind");
            // Names are unique across kinds: "a" as text and "a" as texture in one list is
            // refused. LoadAsset relies on this when it stops at the first match.
            if (!seen.emplace(e->name, true).second) throw std::runtime_error("asset listed twice: " + e->name);
            if (e->kind == kTemplateKind) {
                json* tree = member(a, "tree");
                if (tree == nullptr) throw std::runtime_error("template without a tree: " + e->name);
                // Must come before the move below, which empties the list's copy. A tree that
                // fails this check makes the whole bundle fail, not just this template.
                CheckObjectTree(*tree, e->name);
                // The list is dropped after this: its tree is taken, not copied.
                e->tree = std::move(*tree);
            } else {
                const json* file = member(a, "file");
                if (file == nullptr || !file->is_string()) throw std::runtime_error("asset without a file: " + e->name);
                e->file = file->get<std::string>();
                // The 1 asks for a case-sensitive match. This proves only that the entry exists;
                // damaged content is noticed when the asset is loaded.
                if (unzLocateFile(bundle->zip_, e->file.c_str(), 1) != UNZ_OK)
                    throw std::runtime_error("asset file missing from the archive: " + e->file);
            }
            bundle->entries_.push_back(std::move(e));
        }
    } catch (const std::exception& e) {
        LogError("Failed to read data for the AssetBundle '" + source + "': " + e.what());
        bundle->entries_.clear();
        bundle->Unload(true);
        return nullptr;
    }
    auto& open = OpenBundles();
    auto it = open.find(bundle->name_);
    // An expired pointer means the earlier bundle is gone without its name having been removed
    // yet, and the name may be taken over.
    if (it != open.end() && !it->second.expired()) {
        LogError("The AssetBundle '" + source + "' can't be loaded because another AssetBundle with the same files (" +
                 bundle->name_ + ") is already loaded.");
        bundle->entries_.clear();
        bundle->name_.clear();
        bundle->Unload(true);
        return nullptr;
    }
    open[bundle->name_] = bundle;
    return bundle;
}

// Dropping the last pointer acts like Unload(false): loaded assets move to Kept() and stay valid.
// After an explicit Unload there are no entries left and this does nothing more.
AssetBundle::~AssetBundle() { Unload(false); }

// Reads one entry completely or fails with a reason in error and out empty. The archive has one
// current entry, so locating, opening, reading and closing must stay in this order.
bool AssetBundle::ReadEntry(const std::string& entry, std::vector<uint8_t>& out, std::string& error) {
    out.clear();
    if (!zip_) {
        error = "bundle unloaded";
        return false;
    }
    if (unzLocateFile(zip_, entry.c_str(), 1) != UNZ_OK) {
        error = "no entry " + entry;
        return false;
    }
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(zip_, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
        error = "unreadable entry " + entry;
        return false;
    }
    uint64_t limit = entry == kListEntry ? kMaxListBytes : kMaxEntryBytes;
    // Checked before the resize, because the size is the archive's own statement and would
    // otherwise decide how much memory is taken. It also keeps the length passed to the reader
    // within an unsigned.
    if (info.uncompressed_size > limit) {
        error = "entry too large: " + entry;
        return false;
    }
    if (unzOpenCurrentFile(zip_) != UNZ_OK) {
        error = "cannot open entry " + entry;
        return false;
    }
    out.resize(static_cast<size_t>(info.uncompressed_size));
    size_t got = 0;
    int n = 0;
    // A read may deliver less than asked, so the loop goes on until the buffer is full, the data
    // ends (0) or an error comes (below 0).
    while (got < out.size() && (n = unzReadCurrentFile(zip_, out.data() + got, static_cast<unsigned>(out.size() - got))) > 0)
        got += static_cast<size_t>(n);
    uint8_t extra = 0;
    // Asks for one byte past the stated size; getting one means the entry is longer than it
    // claims. An entry of 0 bytes skips the loop and goes straight here.
    bool longer = n >= 0 && unzReadCurrentFile(zip_, &extra, 1) > 0;
    // Closing reports a checksum mismatch once the entry was read to its end, so its result is
    // part of the verdict. With 10 bytes stated and data ending after 6, got stays 6 and the entry
    // counts as damaged.
    int closed = unzCloseCurrentFile(zip_);
    if (n < 0 || got != out.size() || longer || closed != UNZ_OK) {
        error = "damaged entry " + entry;
        out.clear();
        return false;
    }
    return true;
}

bool AssetBundle::Contains(std::string_view assetName) const {
    if (!zip_) return false;
    return std::any_of(entries_.begin(), entries_.end(), [&](const auto& e) { return e->name == assetName; });
}

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
    std::vector<std::string> names;
    if (!zip_) return names;
    for (const auto& e : entries_) names.push_back(e->name);
    return names;
}

// Returns the live object of an entry or makes it. A destroyed template is built again from tree,
// which is kept for that, and a freed asset is read again. A failed read is not remembered, so the
// next load tries once more and logs once more.
Object* AssetBundle::Materialize(Entry& e) {
    if (e.kind == kTemplateKind) {
        if (GameObject* go = e.object.get()) return go;
        GameObject* root = BuildObjectTree(e.tree, TemplateHolder(), e.name);
        e.object = root;
        return root;
    }
    if (e.asset) return e.asset.get();
    std::vector<uint8_t> bytes;
    std::string error;
    if (!ReadEntry(e.file, bytes, error)) {
        LogError("AssetBundle '" + name_ + "': cannot read asset " + e.name + ": " + error);
        return nullptr;
    }
    e.asset = std::make_unique<Asset>(e.name, e.kind, std::move(bytes));
    return e.asset.get();
}

Object* AssetBundle::LoadAsset(std::string_view assetName, std::string_view kind) {
    if (!zip_) {
        LogError("AssetBundle.LoadAsset: the bundle was unloaded (" + std::string(assetName) + ")");
        return nullptr;
    }
    for (auto& e : entries_)
        if (e->name == assetName && (kind.empty() || e->kind == kind)) return Materialize(*e);
    LogError("AssetBundle '" + name_ + "' has no asset " + std::string(assetName) +
             (kind.empty() ? std::string() : " of kind " + std::string(kind)));
    return nullptr;
}

// An asset that cannot be read is logged and skipped, and the rest still load. An unloaded bundle
// gives an empty list without an error line, unlike LoadAsset.
std::vector<Object*> AssetBundle::LoadAllAssets(std::string_view kind) {
    std::vector<Object*> out;
    if (!zip_) return out;
    for (auto& e : entries_)
        if (kind.empty() || e->kind == kind)
            if (Object* o = Materialize(*e)) out.push_back(o);
    return out;
}

std::shared_ptr<AssetBundleRequest> AssetBundle::LoadAssetAsync(std::string assetName, std::string kind) {
    auto request = std::shared_ptr<AssetBundleRequest>(new AssetBundleRequest());
    // A weak pointer, so a waiting request does not hold the bundle open. If the bundle is gone
    // when the request runs, the request still completes, with no assets.
    std::weak_ptr<AssetBundle> self = weak_from_this();
    request->read_ = [self, assetName = std::move(assetName), kind = std::move(kind)]() -> std::vector<Object*> {
        auto b = self.lock();
        Object* o = b ? b->LoadAsset(assetName, kind) : nullptr;
        return o ? std::vector<Object*>{o} : std::vector<Object*>{};
    };
    Pending().push_back(request);
    return request;
}

std::vector<AssetBundle::NamedAsset> AssetBundle::LoadAssetWithSubAssets(std::string_view assetName,
                                                                         std::string_view kind) {
    std::vector<NamedAsset> out;
    if (!zip_) return out;
    for (auto& e : entries_) {
        // With the name "a", the entries "a" and "a/b" match, while "ab" fails on the slash and
        // "a/" on the length, as its sub-name is empty.
        const bool named = e->name == assetName || (e->name.size() > assetName.size() + 1 &&
                                                    e->name.compare(0, assetName.size(), assetName) == 0 &&
                                                    e->name[assetName.size()] == '/');
        if (named && (kind.empty() || e->kind == kind))
            if (Object* o = Materialize(*e)) out.push_back({e->name, o});
    }
    return out;
}

std::shared_ptr<AssetBundleRequest> AssetBundle::LoadAssetWithSubAssetsAsync(std::string assetName, std::string kind) {
    auto request = std::shared_ptr<AssetBundleRequest>(new AssetBundleRequest());
    std::weak_ptr<AssetBundle> self = weak_from_this();
    request->read_ = [self, assetName = std::move(assetName), kind = std::move(kind)]() -> std::vector<Object*> {
        std::vector<Object*> out;
        // The names are dropped here; the request carries just the objects, in list order.
        if (auto b = self.lock())
            for (const auto& a : b->LoadAssetWithSubAssets(assetName, kind)) out.push_back(a.asset);
        return out;
    };
    Pending().push_back(request);
    return request;
}

std::shared_ptr<AssetBundleRequest> AssetBundle::LoadAllAssetsAsync(std::string kind) {
    auto request = std::shared_ptr<AssetBundleRequest>(new AssetBundleRequest());
    std::weak_ptr<AssetBundle> self = weak_from_this();
    request->read_ = [self, kind = std::move(kind)]() -> std::vector<Object*> {
        auto b = self.lock();
        return b ? b->LoadAllAssets(kind) : std::vector<Object*>{};
    };
    Pending().push_back(request);
    return request;
}

// Compares addresses only, first in the open bundles and then among the kept entries. In an open
// bundle the entry stays, ready to be read again; a kept entry is removed, as no bundle can load
// it any more. Templates are never matched.
bool AssetBundle::UnloadAsset(Object* asset) {
    if (!asset) return false;
    auto drop = [asset](const std::shared_ptr<Entry>& e) {
        if (!e->asset || e->asset.get() != asset) return false;
        e->asset.reset();
        return true;
    };
    for (auto& [name, weak] : OpenBundles())
        if (auto b = weak.lock())
            for (auto& e : b->entries_)
                if (drop(e)) return true;
    auto& kept = Kept();
    for (auto it = kept.begin(); it != kept.end(); ++it)
        if (drop(*it)) {
            if (!(*it)->object) kept.erase(it);
            return true;
        }
    return false;
}

void AssetBundle::Unload(bool unloadAllLoadedObjects) {
    if (!name_.empty()) {
        auto& open = OpenBundles();
        auto it = open.find(name_);
        if (it != open.end()) {
            auto current = it->second.lock();
            // Erases the name if it is this bundle's or has expired. In the destructor the weak
            // pointer has already expired, so lock() gives null; if another live bundle holds the
            // name, it stays.
            if (!current || current.get() == this) open.erase(it);
        }
    }
    // The archive reader goes before its stream, which it still points to.
    unzip_.reset();  // closes the archive
    zip_ = nullptr;
    if (stream_) stream_->Dispose();
    stream_.reset();
    for (auto& e : entries_) {
        if (unloadAllLoadedObjects) {
            // Assets need no call of their own here: they die with their entries at the clear
            // below. Templates belong to the scene tree and must be destroyed by hand.
            if (GameObject* go = e->object.get()) Object::DestroyImmediate(go);
        } else if (e->asset || e->object) {
            // Entries from which nothing was loaded are not kept.
            Kept().push_back(e);
        }
    }
    entries_.clear();
}

}  // namespace engine
