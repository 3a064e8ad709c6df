/*
 * Resolves asset and raw file paths through a JSON manifest to files stored under their MD5, opens
 * the bundles that hold them and fetches what is not on the device. Initialize replaces one shared
 * state, which the lookups read, and the load calls return null until it succeeds. An asset load
 * finds the path's bundle, opens its dependencies first and returns a request that keeps the
 * bundle open until it is freed. Raw files are read into the request at once, or queued until
 * CompletePendingRequests runs. Downloads all pass through DownloadBatch::Fetch, which reports
 * back to its batch and to a list of failures kept for a retry.
 */
#include "engine/asset_package.h"

#include <openssl/evp.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <unordered_set>

#include "engine/atomic_file_writer.h"
#include "engine/file_reader.h"
#include "engine/json_read.h"
#include "engine/log_console.h"
#include "engine/web_request.h"

namespace engine {

// An open bundle and the bundles it needs; closed when the last holder goes.
struct OpenPackageBundle {
    std::string name;
    // Initialize compares this with the new manifest's MD5 to decide whether the open bundle may
    // go on serving its name.
    std::string md5;  // the file it was opened from
    AssetBundlePtr bundle;
    // Strong references, so a dependency stays open at least as long as any bundle that was opened
    // on top of it.
    std::vector<std::shared_ptr<OpenPackageBundle>> dependencies;
    // How many requests hold each loaded object; Free unloads the object when its count reaches
    // zero.
    std::unordered_map<Object*, int> assetUses;
    // Unload runs in the body, before the members are destroyed, so the dependencies are still
    // held while this bundle closes.
    ~OpenPackageBundle() {
        if (bundle && !bundle->isUnloaded()) bundle->Unload(true);
    }
};

namespace {

// Everything one Initialize produces. It is built aside and moved in as a whole, so a manifest
// that fails halfway never mixes with entries of the one before.
struct AssetPackageState {
    bool initialized = false;
    std::string error;
    std::string packaged;
    std::string download;
    std::string version;
    std::vector<std::string> versions;
    std::unordered_map<std::string, PackageFile> bundles;
    // ParseManifest gives every bundle an entry here, with an empty list when it has no
    // dependencies, and checks that each name listed is a known bundle.
    std::unordered_map<std::string, std::vector<std::string>> dependencies;
    std::unordered_map<std::string, std::string> assets;  // asset path -> bundle
    std::unordered_map<std::string, PackageFile> rawFiles;
    // Weak, so this map never keeps a bundle open by itself; the requests and the dependent
    // bundles do. An expired entry stays until the name is opened again or the state is replaced.
    std::unordered_map<std::string, std::weak_ptr<OpenPackageBundle>> open;
    // Requests from LoadRawFileAsync, in call order, waiting for CompletePendingRequests.
    std::vector<AssetRequestPtr> pendingRaw;
    std::string passiveAddress;
};

AssetPackageState& assetPackageState() {
    static AssetPackageState s;
    return s;
}

// Failed downloads by md5, with the address each came from, in failing order.
struct FailedDownload {
    PackageFile file;
    std::string baseUrl;
};
// Held apart from AssetPackageState, so the list outlives a new Initialize and a retry still works
// after it; Shutdown clears it.
std::vector<FailedDownload>& Failed() {
    static std::vector<FailedDownload> failed;
    return failed;
}
void ForgetFailed(const std::string& md5) {
    auto& f = Failed();
    f.erase(std::remove_if(f.begin(), f.end(), [&](const FailedDownload& d) { return d.file.md5 == md5; }), f.end());
}

// Upper-case digits are refused because HexOf writes lower case and the two are compared as plain
// text. A name that passes holds no separator or dot, so it can be joined to a folder or an
// address as it is.
bool IsMd5Name(const std::string& s) {
    if (s.size() != 32) return false;
    for (char c : s)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}


// A file's name must stay a name inside the content folder: absolute paths,
// drive prefixes and ".." parts are refused, whatever the files are stored as.
bool LeavesFolder(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.front() == '\\' || name.find('\0') != std::string::npos) return true;
    if (name.size() >= 2 && name[1] == ':') return true;
    size_t start = 0;
    // Walks the parts between slashes of either kind. For "a/../b" the parts start at 0, 2 and 5,
    // and the one at 2 is "..", so the name is refused; "a..b" is one part and passes. The bound
    // on start also keeps compare from throwing after the last part.
    while (start <= name.size()) {
        const size_t end = std::min(name.find_first_of("/\\", start), name.size());
        if (name.compare(start, end - start, "..") == 0 && end - start == 2) return true;
        start = end + 1;
    }
    return false;
}

// Shared by bundles ("name") and raw files ("path"). Throws with where in the message, which
// ParseManifest turns into its error text.
PackageFile ReadFileRecord(const nlohmann::json& j, const char* nameKey, bool raw, const std::string& where) {
    if (!j.is_object() || !j.contains(nameKey) || !j[nameKey].is_string() || !j.contains("md5") ||
        !j["md5"].is_string())
        throw std::runtime_error(where + ": needs \"" + nameKey + "\" and \"md5\"");
    PackageFile f;
    f.name = j[nameKey].get<std::string>();
    f.md5 = j["md5"].get<std::string>();
    f.raw = raw;
    if (LeavesFolder(f.name))
        throw std::runtime_error(where + " \"" + f.name + "\": the name is a path out of the content folder");
    if (!IsMd5Name(f.md5)) throw std::runtime_error(where + " \"" + f.name + "\": md5 is not 32 lower-case hex digits");
    // The size is optional. Without one, or with 0, Fetch cannot check the length and relies on
    // the MD5 alone.
    if (j.contains("size")) {
        if (!j["size"].is_number_integer() || j["size"].get<int64_t>() < 0)
            throw std::runtime_error(where + " \"" + f.name + "\": size is not a count of bytes");
        f.size = j["size"].get<int64_t>();
    }
    return f;
}

// The manifest's text into next; false with the reason, after label, in next.error.
bool ParseManifest(const std::string& text, const std::string& label, AssetPackageState& next) {
    try {
        nlohmann::json j;
        if (std::string why; !ParseJson(text, j, why)) throw std::runtime_error("not JSON: " + why);
        if (!j.is_object()) throw std::runtime_error("not an object");
        if (j.contains("version") && j["version"].is_string()) next.version = j["version"].get<std::string>();
        for (const auto& b : j.value("bundles", nlohmann::json::array())) {
            PackageFile f = ReadFileRecord(b, "name", false, "bundle");
            std::vector<std::string> deps;
            if (b.contains("dependencies")) {
                for (const auto& d : b["dependencies"]) {
                    if (!d.is_string()) throw std::runtime_error("bundle \"" + f.name + "\": a dependency is not a name");
                    deps.push_back(d.get<std::string>());
                }
            }
            // A second bundle of the same name is an error, since both its file and its
            // dependencies are looked up by name alone.
            if (!next.bundles.emplace(f.name, f).second)
                throw std::runtime_error("bundle \"" + f.name + "\" is listed twice");
            next.dependencies[f.name] = std::move(deps);
        }
        for (const auto& a : j.value("assets", nlohmann::json::array())) {
            if (!a.is_object() || !a.contains("path") || !a["path"].is_string() || !a.contains("bundle") ||
                !a["bundle"].is_string())
                throw std::runtime_error("asset: needs \"path\" and \"bundle\"");
            const std::string bundle = a["bundle"].get<std::string>();
            // Needs the whole bundle table, so assets are read after it. FilesOf relies on this
            // check: an asset never points to a bundle without a record.
            if (!next.bundles.count(bundle))
                throw std::runtime_error("asset \"" + a["path"].get<std::string>() + "\": unknown bundle " + bundle);
            next.assets[a["path"].get<std::string>()] = bundle;
        }
        // Checked only once all bundles are in, so a bundle may depend on one listed further down.
        for (const auto& [name, deps] : next.dependencies)
            for (const auto& d : deps)
                if (!next.bundles.count(d))
                    throw std::runtime_error("bundle \"" + name + "\": unknown dependency " + d);
        for (const auto& raw : j.value("rawFiles", nlohmann::json::array())) {
            PackageFile f = ReadFileRecord(raw, "path", true, "raw file");
            next.rawFiles[f.name] = f;
        }
    } catch (const std::exception& e) {
        next.error = label + ": " + e.what();
        return false;
    }
    return true;
}

bool ReadManifest(const std::string& folder, AssetPackageState& next) {
    const std::string label = std::string(AssetPackage::kManifestName) + " in " + folder;
    std::string text;
    auto r = FileReader::ReadAll(folder + "/" + AssetPackage::kManifestName, text);
    if (!r) {
        next.error = label + ": " + r.reason;
        return false;
    }
    return ParseManifest(text, label, next);
}

// Returns the bundle already open under this name, or opens it after its dependencies. Null with
// the reason in error; whatever was opened on the way closes again when the local references go,
// unless someone else holds it.
std::shared_ptr<OpenPackageBundle> OpenBundle(const std::string& name, std::string& error, int depth = 0) {
    AssetPackageState& s = assetPackageState();
    // Looked up before the manifest, so a bundle kept over from an earlier manifest is still found
    // when the current one does not list it.
    if (auto it = s.open.find(name); it != s.open.end())
        if (auto held = it->second.lock()) return held;
    // A bundle enters the open map only after its dependencies, so a cycle such as A to B to A
    // finds neither there and keeps recursing. This stops it: the first call has depth 0, 64
    // levels below it are allowed, and depth 65 fails.
    if (depth > 64) {
        error = "dependencies of " + name + " run too deep";
        return nullptr;
    }
    auto file = s.bundles.find(name);
    if (file == s.bundles.end()) {
        error = "unknown bundle " + name;
        return nullptr;
    }
    auto open = std::make_shared<OpenPackageBundle>();
    open->name = name;
    open->md5 = file->second.md5;
    for (const auto& d : s.dependencies[name]) {
        // A bundle that lists itself is passed over; following it would recurse to the depth limit
        // and fail the load.
        if (d == name) continue;
        auto dep = OpenBundle(d, error, depth + 1);
        if (!dep) return nullptr;
        open->dependencies.push_back(std::move(dep));
    }
    const std::string path = AssetPackage::LocalPath(file->second);
    if (path.empty()) {
        error = "bundle " + name + " is not downloaded";
        return nullptr;
    }
    // Called with false before the open and true after it, also when the open failed. A bundle
    // that was already open gives no calls.
    if (AssetPackage::onBundleLoad) AssetPackage::onBundleLoad(path, false);
    open->bundle = AssetBundle::LoadFromFile(path);
    if (AssetPackage::onBundleLoad) AssetPackage::onBundleLoad(path, true);
    if (!open->bundle) {
        error = "bundle " + name + " cannot be opened";
        return nullptr;
    }
    // Registered only now that it is fully open, so no later lookup can meet a half-opened bundle.
    s.open[name] = open;
    return open;
}

}  // namespace

// Result and error are set before done_ and the callbacks, so a callback can read both from the
// request.
void AssetRequest::Finish(Result result, std::string error) {
    result_ = result;
    error_ = std::move(error);
    done_ = true;
    // Moved out first: a callback that calls OnCompleted again finds done_ set and runs its new
    // callback at once, instead of growing the list being walked.
    auto callbacks = std::move(completed_);
    for (auto& c : callbacks) c(*this);
}

// A load that finished before it returned, as LoadAsset does, still reaches the callback: it runs
// here, inside this call.
void AssetRequest::OnCompleted(std::function<void(AssetRequest&)> callback) {
    if (done_)
        callback(*this);
    else
        completed_.push_back(std::move(callback));
}

// Gives back what the request holds. With two requests on one asset the count is 2; the first Free
// lowers it to 1 and leaves the asset loaded, the second reaches 0 and unloads it.
void AssetRequest::Free() {
    if (bundle_ && asset_) {
        auto it = bundle_->assetUses.find(asset_);
        if (it != bundle_->assetUses.end() && --it->second <= 0) {
            bundle_->assetUses.erase(it);
            if (dynamic_cast<Asset*>(asset_) != nullptr) AssetBundle::UnloadAsset(asset_);
        }
    }
    asset_ = nullptr;
    // Comes after the unload, because this may be the last reference and close the bundle the
    // asset came from.
    bundle_.reset();
    bytes_.clear();
    // clear alone keeps the capacity; this asks for the memory of a large raw file to be returned.
    bytes_.shrink_to_fit();
}

void AssetRequest::Release() {
    // Extra calls are ignored, so the count does not go below zero and Free is not run again by
    // them.
    if (refCount_ <= 0) return;
    if (--refCount_ == 0) Free();
}

void DownloadBatch::OnCompleted(std::function<void(DownloadBatch&)> callback) {
    if (done_)
        callback(*this);
    else
        completed_.push_back(std::move(callback));
}

// Finishes the batch once, when nothing is pending. Each finished download calls it, and so does
// the code that starts a batch, which covers an empty one or one whose files were all refused
// before sending.
void DownloadBatch::Check() {
    if (pending_ > 0 || done_) return;
    done_ = true;
    auto callbacks = std::move(completed_);
    for (auto& c : callbacks) c(*this);
}

// Tries the download folder's manifest first, then the packaged one. Returns false only when
// neither reads; the state is replaced even then, and lastError gives both reasons, joined by ";
// ".
bool AssetPackage::Initialize(std::string packagedFolder, std::string downloadFolder) {
    AssetPackageState next;
    next.packaged = std::move(packagedFolder);
    next.download = std::move(downloadFolder);
    std::string downloadError;
    bool ok = ReadManifest(next.download, next);
    const bool fromDownload = ok;
    if (!ok) {
        downloadError = next.error;
        // A stored manifest that is there but does not read is an error of its
        // own: the packaged version serves until an update stores a whole one.
        std::error_code ec;
        const bool stored = !next.download.empty() &&
                            std::filesystem::exists(next.download + "/" + kManifestName, ec);
        // A fresh state, because the failed read may have left some bundles or a version in next.
        AssetPackageState packaged;
        packaged.packaged = next.packaged;
        packaged.download = next.download;
        ok = ReadManifest(next.packaged, packaged);
        next = std::move(packaged);
        if (!ok)
            next.error = downloadError + "; " + next.error;
        else if (stored)
            LogConsole::Write(LogType::Error, "AssetPackage: the stored " + downloadError + "; the packaged version " +
                                                  next.version + " serves until an update replaces it");
    }
    // The version list of the folder the manifest came from: a stored list
    // beside a packaged manifest names a version that is not in use.
    std::string list;
    const std::vector<std::string> listFolders =
        fromDownload ? std::vector<std::string>{next.download, next.packaged} : std::vector<std::string>{next.packaged};
    for (const auto& folder : listFolders) {
        // The first list that can be read is used alone; the lists of two folders are never
        // merged.
        if (FileReader::ReadAll(folder + "/" + kVersionListName, list)) {
            std::istringstream in(list);
            for (std::string line; std::getline(in, line);) {
                // getline splits at the line feed only, so a list with CRLF ends would otherwise
                // keep a carriage return in each version and never equal the manifest's.
                if (!line.empty() && line.back() == '\r') line.pop_back();
                if (!line.empty()) next.versions.push_back(line);
            }
            break;
        }
    }
    next.initialized = ok;
    // Carried over, so the address may be set before Initialize and survives a second one.
    next.passiveAddress = std::move(assetPackageState().passiveAddress);
    // A bundle still in use stays open for the new manifest when its file is
    // the same: the engine opens a bundle name once, so opening it again
    // would fail every load from it until the last holder let go. One the
    // new manifest lacks stays too, for a package read back after it.
    const AssetPackageState& before = assetPackageState();
    for (const auto& [name, weak] : before.open) {
        const auto held = weak.lock();
        if (!held) continue;
        const auto now = next.bundles.find(name);
        // A bundle whose MD5 changed is left out, so the next load opens the new file; requests
        // that hold the old one keep it alive until they let go.
        if (now == next.bundles.end() || now->second.md5 == held->md5) next.open[name] = weak;
    }
    // The old state ends here, so anything to be kept from it must be copied into next above this
    // line.
    assetPackageState() = std::move(next);
    if (!ok) LogConsole::Write(LogType::Error, "AssetPackage: " + assetPackageState().error);
    return ok;
}

// Also drops the passive address. Bundles held by requests stay open, as the state had only weak
// references to them.
void AssetPackage::Shutdown() {
    assetPackageState() = AssetPackageState{};
    Failed().clear();
}

void AssetPackage::SetPassiveDownloadAddress(std::string baseUrl) { assetPackageState().passiveAddress = std::move(baseUrl); }
// Like the accessors below, returns a reference into the shared state, whose content changes with
// the next Initialize or Shutdown; copy it to keep a value.
const std::string& AssetPackage::passiveDownloadAddress() { return assetPackageState().passiveAddress; }
bool AssetPackage::isInitialized() { return assetPackageState().initialized; }
const std::string& AssetPackage::lastError() { return assetPackageState().error; }
const std::string& AssetPackage::version() { return assetPackageState().version; }
const std::vector<std::string>& AssetPackage::versions() { return assetPackageState().versions; }
const std::string& AssetPackage::packagedFolder() { return assetPackageState().packaged; }
const std::string& AssetPackage::downloadFolder() { return assetPackageState().download; }

bool AssetPackage::ContainsAsset(const std::string& path) { return assetPackageState().assets.count(path) != 0; }
bool AssetPackage::ContainsRawFile(const std::string& path) { return assetPackageState().rawFiles.count(path) != 0; }

std::string AssetPackage::BundleOf(const std::string& assetPath) {
    auto it = assetPackageState().assets.find(assetPath);
    return it == assetPackageState().assets.end() ? std::string() : it->second;
}

// The bundle first, then its dependencies depth first, each once. For A needing B and C, and B
// needing C, the result is A, B, C; the second C is dropped by seen, which also ends cycles. An
// unknown bundle gives an empty list.
std::vector<std::string> AssetPackage::BundleWithDependencies(const std::string& bundle) {
    std::vector<std::string> out;
    std::unordered_set<std::string> seen;
    std::vector<std::string> todo{bundle};
    while (!todo.empty()) {
        std::string b = std::move(todo.back());
        todo.pop_back();
        if (!assetPackageState().bundles.count(b) || !seen.insert(b).second) continue;
        out.push_back(b);
        const auto& deps = assetPackageState().dependencies[b];
        // Pushed in reverse, because the list is used as a stack and the first dependency has to
        // come off first.
        for (auto it = deps.rbegin(); it != deps.rend(); ++it) todo.push_back(*it);
    }
    return out;
}

std::optional<PackageFile> AssetPackage::Bundle(const std::string& name) {
    auto it = assetPackageState().bundles.find(name);
    if (it == assetPackageState().bundles.end()) return std::nullopt;
    return it->second;
}

std::optional<PackageFile> AssetPackage::RawFile(const std::string& path) {
    auto it = assetPackageState().rawFiles.find(path);
    if (it == assetPackageState().rawFiles.end()) return std::nullopt;
    return it->second;
}

// The download folder wins over the packaged one. Files are looked up by MD5, so a file of another
// version has another name and is not picked up. Only presence is tested here; the content is not
// hashed.
std::string AssetPackage::LocalPath(const PackageFile& file) {
    std::error_code ec;
    for (const auto& folder : {assetPackageState().download, assetPackageState().packaged}) {
        if (folder.empty()) continue;
        std::string p = folder + "/" + file.md5;
        // With an error code the test does not throw, so a path that cannot be examined counts as
        // not there.
        if (std::filesystem::is_regular_file(p, ec)) return p;
    }
    return {};
}

// A file in the packaged folder counts too, so nothing shipped with the program is fetched again.
bool AssetPackage::IsDownloadedFile(const PackageFile& file) { return !LocalPath(file).empty(); }

namespace {
// The files a path needs, each once, in order.
std::vector<PackageFile> FilesOf(const std::string& path) {
    std::vector<PackageFile> out;
    if (auto raw = AssetPackage::RawFile(path)) {
        out.push_back(*raw);
        return out;
    }
    const std::string bundle = AssetPackage::BundleOf(path);
    if (bundle.empty()) return out;
    // The value is always there: BundleWithDependencies returns only names that have a bundle
    // record.
    for (const auto& b : AssetPackage::BundleWithDependencies(bundle)) out.push_back(*AssetPackage::Bundle(b));
    return out;
}

// The open bundle that holds a path (and its dependencies); null with the reason.
std::shared_ptr<OpenPackageBundle> OpenBundleOf(const std::string& path, std::string& error) {
    const std::string bundle = AssetPackage::BundleOf(path);
    if (bundle.empty()) {
        error = "no bundle holds " + path;
        return nullptr;
    }
    return OpenBundle(bundle, error);
}
// Only for paths that some bundle should hold; an unknown path fails its request without this
// call.
void ReportBundleError(const std::string& path, const AssetRequest& request) {
    if (AssetPackage::onBundleError && !AssetPackage::BundleOf(path).empty()) AssetPackage::onBundleError(request);
}
}  // namespace

bool AssetPackage::IsDownloaded(const std::string& path) {
    auto files = FilesOf(path);
    // Without this an unknown path would pass the loop below and count as downloaded.
    if (files.empty()) return false;
    for (const auto& f : files)
        if (!IsDownloadedFile(f)) return false;
    return true;
}

int64_t AssetPackage::GetDownloadSize(const std::vector<std::string>& paths) {
    std::unordered_set<std::string> seen;
    int64_t total = 0;
    for (const auto& p : paths)
        for (const auto& f : FilesOf(p))
            if (seen.insert(f.md5).second && !IsDownloadedFile(f)) total += f.size;
    return total;
}

namespace {
std::string HexOf(const unsigned char* digest, unsigned int len) {
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < len; ++i) {
        // High half first: byte 0x1f gives 1 and then 15, written "1f". An MD5 has 16 bytes, so 32
        // digits come out.
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 15];
    }
    return out;
}
}  // namespace

std::string AssetPackage::Md5Hex(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &len, EVP_md5(), nullptr);
    return HexOf(digest, len);
}

// Finished when it returns, with an asset or an error; null only when the package is not
// initialized.
AssetRequestPtr AssetPackage::LoadAsset(const std::string& path, const std::string& kind) {
    if (!assetPackageState().initialized) return nullptr;
    auto request = std::make_shared<AssetRequest>(path, false);
    std::string error;
    auto open = OpenBundleOf(path, error);
    Object* asset = open ? open->bundle->LoadAsset(path, kind) : nullptr;
    if (!asset) {
        // An empty error means the bundle did open, so the asset itself could not be read from it.
        if (error.empty()) error = "bundle " + BundleOf(path) + " cannot read " + path;
        request->Finish(AssetRequest::Result::Failed, error);
        if (!open) ReportBundleError(path, *request);
        return request;
    }
    // A new entry starts at zero, so the first request makes it 1. Free takes the same step back.
    ++open->assetUses[asset];
    request->asset_ = asset;
    request->bundle_ = std::move(open);
    request->Finish(AssetRequest::Result::Success, {});
    return request;
}

AssetRequestPtr AssetPackage::LoadAssetAsync(const std::string& path, const std::string& kind) {
    if (!assetPackageState().initialized) return nullptr;
    auto request = std::make_shared<AssetRequest>(path, false);
    const std::string address = assetPackageState().passiveAddress;
    // Nothing to fetch in these cases, so the load starts now; an unknown path gets its error from
    // ReadAssetAsync.
    if (address.empty() || BundleOf(path).empty() || IsDownloaded(path)) {
        ReadAssetAsync(request, path, kind);
        return request;
    }
    // Fetched first; the load goes on once every file is whole on the device.
    for (const auto& f : FilesOf(path))
        if (!IsDownloadedFile(f) && onAssetPassiveDownload) onAssetPassiveDownload(f, assetPackageState().download, address + f.md5);
    auto batch = Download({path}, address);
    // Weak, so a waiting download does not keep a request alive that everyone has dropped.
    std::weak_ptr<AssetRequest> weak = request;
    batch->OnCompleted([weak, path, kind](DownloadBatch& b) {
        auto r = weak.lock();
        if (!r) return;
        // Checked before the batch result, so a released request ends as Cancelled even when its
        // download failed.
        if (r->refCount_ <= 0) {
            r->Finish(AssetRequest::Result::Cancelled, "released before it was loaded");
        } else if (!b.succeeded()) {
            std::string why;
            for (const auto& [name, reason] : b.failed()) why += (why.empty() ? "" : "; ") + name + ": " + reason;
            r->Finish(AssetRequest::Result::Failed, "download for " + path + " failed: " + why);
            ReportBundleError(path, *r);
        } else {
            ReadAssetAsync(r, path, kind);
        }
    });
    return request;
}

void AssetPackage::ReadAssetAsync(const AssetRequestPtr& request, const std::string& path, const std::string& kind) {
    std::string error;
    auto open = OpenBundleOf(path, error);
    if (!open) {
        request->Finish(AssetRequest::Result::Failed, error);
        ReportBundleError(path, *request);
        return;
    }
    // Set before the read starts, so the bundle stays open while the request waits.
    request->bundle_ = open;
    auto read = open->bundle->LoadAssetAsync(path, kind);
    std::weak_ptr<AssetRequest> weak = request;
    read->OnCompleted([weak, read, path] {
        auto r = weak.lock();
        if (!r) return;
        if (r->refCount_ <= 0) {  // released while loading
            r->bundle_.reset();
            r->Finish(AssetRequest::Result::Cancelled, "released before it was loaded");
            return;
        }
        if (read->asset() == nullptr) {
            r->bundle_.reset();
            r->Finish(AssetRequest::Result::Failed, "cannot read " + path);
            return;
        }
        r->asset_ = read->asset();
        // Counted only once the asset is there; the failed and cancelled ends above leave no use
        // behind for Free to take back.
        ++r->bundle_->assetUses[r->asset_];
        r->Finish(AssetRequest::Result::Success, {});
    });
}

namespace {
void ReadRaw(const std::string& path, std::vector<uint8_t>& bytes, AssetRequest::Result& result, std::string& error) {
    auto file = AssetPackage::RawFile(path);
    // Starts as Failed, so every early return below reports failure and only the last line turns
    // it into Success.
    result = AssetRequest::Result::Failed;
    if (!file) {
        error = "no raw file " + path;
        return;
    }
    const std::string local = AssetPackage::LocalPath(*file);
    if (local.empty()) {
        error = "raw file " + path + " is not downloaded";
        return;
    }
    auto r = FileReader::ReadAll(local, bytes);
    if (!r) {
        error = "Read " + local + " failed: " + r.reason;
        return;
    }
    result = AssetRequest::Result::Success;
}
}  // namespace

AssetRequestPtr AssetPackage::LoadRawFile(const std::string& path) {
    if (!assetPackageState().initialized) return nullptr;
    auto request = std::make_shared<AssetRequest>(path, true);
    AssetRequest::Result result;
    std::string error;
    ReadRaw(path, request->bytes_, result, error);
    request->Finish(result, std::move(error));
    return request;
}

// Reads nothing yet. The request ends in the next CompletePendingRequests, which gives the caller
// time to add callbacks or release it.
AssetRequestPtr AssetPackage::LoadRawFileAsync(const std::string& path) {
    if (!assetPackageState().initialized) return nullptr;
    auto request = std::make_shared<AssetRequest>(path, true);
    assetPackageState().pendingRaw.push_back(request);
    return request;
}

void AssetPackage::CompletePendingRequests() {
    // The queue is taken first, so a raw load started from a callback waits for the next call and
    // does not change the list being walked.
    auto pending = std::move(assetPackageState().pendingRaw);
    assetPackageState().pendingRaw.clear();
    for (auto& request : pending) {
        if (request->refCount_ <= 0) {
            request->Finish(AssetRequest::Result::Cancelled, "released before it was loaded");
            continue;
        }
        AssetRequest::Result result;
        std::string error;
        ReadRaw(request->path_, request->bytes_, result, error);
        request->Finish(result, std::move(error));
    }
}

// Fetches the missing files of all paths, each content once. Unknown paths do not stop the rest;
// they appear as failures in the batch.
std::shared_ptr<DownloadBatch> AssetPackage::Download(const std::vector<std::string>& paths,
                                                      const std::string& baseUrl) {
    std::unordered_set<std::string> seen;
    std::vector<PackageFile> todo;
    std::vector<std::pair<std::string, std::string>> unknown;
    for (const auto& p : paths) {
        auto files = FilesOf(p);
        if (files.empty()) unknown.emplace_back(p, "not in the manifest");
        for (auto& f : files)
            if (seen.insert(f.md5).second && !IsDownloadedFile(f)) todo.push_back(std::move(f));
    }
    auto batch = DownloadFiles(todo, baseUrl);
    // Added after the batch has started and possibly finished. The caller can only add its
    // callbacks after this return, so they see these entries too.
    batch->failed_.insert(batch->failed_.begin(), unknown.begin(), unknown.end());
    return batch;
}

std::shared_ptr<DownloadBatch> AssetPackage::DownloadFiles(const std::vector<PackageFile>& todo,
                                                           const std::string& baseUrl) {
    auto batch = std::make_shared<DownloadBatch>();
    const std::string folder = assetPackageState().download;
    std::error_code ec;
    if (!todo.empty()) std::filesystem::create_directories(folder, ec);
    // The full count is set before the first Fetch, so a request that ends early cannot complete
    // the batch while others are still to be started.
    batch->pending_ = static_cast<int>(todo.size());
    for (const auto& f : todo) batch->total_ += f.size;
    for (const auto& f : todo) DownloadBatch::Fetch(batch, f, baseUrl, folder);
    batch->Check();
    return batch;
}

std::vector<PackageFile> AssetPackage::FailedDownloads() {
    std::vector<PackageFile> out;
    for (const auto& d : Failed()) out.push_back(d.file);
    return out;
}

std::shared_ptr<DownloadBatch> AssetPackage::ReloadFailedDownloads() {
    auto batch = std::make_shared<DownloadBatch>();
    // A copy, because every finished download removes its entry from Failed and may add it again
    // at the end.
    const std::vector<FailedDownload> todo = Failed();
    const std::string folder = assetPackageState().download;
    std::error_code ec;
    if (!todo.empty()) std::filesystem::create_directories(folder, ec);
    batch->pending_ = static_cast<int>(todo.size());
    for (const auto& d : todo) batch->total_ += d.file.size;
    // Each file goes back to the address it failed from, so one batch may use several.
    for (const auto& d : todo) DownloadBatch::Fetch(batch, d.file, d.baseUrl, folder);
    batch->Check();
    return batch;
}

// Starts one file of a batch; pending_ must already count it. The address is baseUrl followed
// directly by the MD5, with no separator added, so baseUrl has to end in its own slash.
void DownloadBatch::Fetch(const std::shared_ptr<DownloadBatch>& batch, const PackageFile& f, const std::string& baseUrl,
                          const std::string& folder) {
    if (!IsMd5Name(f.md5)) {
        // Refused before anything is sent, and not put in Failed, so ReloadFailedDownloads does
        // not try it again. The batch's starter calls Check after its loop.
        --batch->pending_;
        batch->failed_.emplace_back(f.name, "not named by an MD5");
        return;
    }
    // The body streams to a temporary file beside its target, hashed as it
    // comes; nothing past the manifest's size is taken, and the target
    // appears only once size and MD5 match.
    struct Body {
        std::optional<AtomicFileWriter> file;
        std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> md5{EVP_MD_CTX_new(), &EVP_MD_CTX_free};
        int64_t written = 0;
        std::string why;
    };
    auto body = std::make_shared<Body>();
    EVP_DigestInit_ex(body->md5.get(), EVP_md5(), nullptr);
    const std::string target = folder + "/" + f.md5;
    auto web = WebRequest::GetStreamed(
        baseUrl + f.md5, {}, [body, target, size = f.size](const char* data, size_t n, long status, const WebRequest::Headers&) {
            // The body of an error answer is skipped, not stored; the completion below reports the
            // status.
            if (n == 0 || status < 200 || status > 299) return true;
            // Tested before writing: with size 100 and 90 bytes stored, a piece of 20 would make
            // 110 and is refused whole.
            if (size > 0 && body->written + static_cast<int64_t>(n) > size) {
                body->why = "the body is longer than " + std::to_string(size) + " bytes";
                return false;
            }
            // Created with the first bytes, so a request that brings no body leaves no temporary
            // file.
            if (!body->file) body->file.emplace(target);
            if (!body->file->Write(data, n)) {
                body->why = "cannot store: " + body->file->error();
                return false;
            }
            EVP_DigestUpdate(body->md5.get(), data, n);
            body->written += static_cast<int64_t>(n);
            return true;
        });
    web->OnCompleted([batch, f, baseUrl, body, target](WebRequest& w) {
        --batch->pending_;
        std::string why;
        // The reason noted while streaming comes first, because it tells more than the request's
        // own outcome after the body was refused.
        if (!body->why.empty())
            why = body->why;
        else if (!w.succeeded())
            why = w.error().empty() ? "status " + std::to_string(w.responseCode()) : w.error();
        else if (f.size > 0 && body->written != f.size)
            why = "size " + std::to_string(body->written) + " is not " + std::to_string(f.size);
        if (why.empty()) {
            unsigned char digest[EVP_MAX_MD_SIZE];
            unsigned int len = 0;
            EVP_DigestFinal_ex(body->md5.get(), digest, &len);
            const std::string md5 = HexOf(digest, len);
            if (!body->file) body->file.emplace(target);  // an empty file
            // Compared before Commit, so content that does not match never takes the target's
            // name.
            if (md5 != f.md5)
                why = "MD5 does not match";
            else if (!body->file->Commit())
                why = "cannot store: " + body->file->error();
        }
        body->file.reset();  // an uncommitted temporary file goes with it
        // Removed on success and failure alike, then added again below on failure, so an MD5 is
        // listed at most once and a repeated failure moves to the end.
        ForgetFailed(f.md5);
        if (why.empty()) {
            batch->downloaded_ += body->written;
        } else {
            LogConsole::Write(LogType::Error, "AssetPackage download " + f.name + ": " + why);
            batch->failed_.emplace_back(f.name, why);
            Failed().push_back({f, baseUrl});
        }
        // Last, so the callbacks see the final counts and an up-to-date failure list.
        batch->Check();
    });
    web->Send();
}

namespace {
std::vector<PackageFile> SortedFiles(const AssetPackageState& s) {
    std::vector<PackageFile> out;
    for (const auto& [name, f] : s.bundles) out.push_back(f);
    for (const auto& [name, f] : s.rawFiles) out.push_back(f);
    // The maps have no fixed order, so sorting makes the result repeatable: bundles first, then
    // raw files, each by name. Names are unique within a kind, so there are no ties.
    std::sort(out.begin(), out.end(), [](const PackageFile& a, const PackageFile& b) {
        return a.raw != b.raw ? !a.raw : a.name < b.name;
    });
    return out;
}
}  // namespace

std::vector<PackageFile> AssetPackage::Files() { return SortedFiles(assetPackageState()); }

// Reads a manifest without touching the shared state, so one can be examined before it is put to
// use. error is written only on failure.
std::optional<PackageManifest> AssetPackage::ParseManifest(const std::string& text, const std::string& label,
                                                           std::string& error) {
    AssetPackageState parsed;
    // Qualified, because the plain name would find this member function and not the parser above.
    if (!engine::ParseManifest(text, label, parsed)) {
        error = parsed.error;
        return std::nullopt;
    }
    return PackageManifest{parsed.version, SortedFiles(parsed)};
}

bool AssetPackage::versionListComplete() {
    const AssetPackageState& s = assetPackageState();
    return s.initialized && !s.versions.empty() && s.versions.back() == s.version;
}

}  // namespace engine
