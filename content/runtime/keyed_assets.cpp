/*
 * Resolves asset keys, module names and location ids to bytes, file paths or bundle records, and
 * starts and stops the system that serves them. Starting hooks providers, queues and callbacks
 * into the resource manager, takes in the root bundle document, then loads the module table and
 * main catalog, whose names and version come from that document. Catalog loading fills the maps
 * between catalogs, locators and root folders, and location mapping later reads them with the
 * bundle document to build a record per id. Settings, maps and the location cache are statics
 * shared by these steps, so the document must be set before modules and catalogs load. Stopping
 * detaches the hooks before it resets the resource manager.
 */
#include "content/runtime/keyed_assets.h"

#include <filesystem>

#include "content/runtime/ab_caching.h"
#include "content/runtime/ab_profile.h"
#include "content/formats/native_binary_provider.h"
#include "content/runtime/ab_provider.h"
#include "content/runtime/contained_path.h"
#include "content/runtime/io_tool.h"
#include "content/runtime/loading_queue_manager.h"
#include "engine/json_read.h"
#include "engine/player_loop.h"
#include "engine/resource_manager.h"
#include "engine/sprite_atlas.h"
#include "content/bundles/asset_operator_reference.h"
#include "engine/application.h"
#include "engine/asset_package.h"
#include "engine/file_reader.h"
#include <nlohmann/json.hpp>
#include "runtime/logging/debug.h"

namespace AssetBundleMgr {

namespace {
// While this is empty, ReportException writes to the error log instead.
KeyedAssets::ExceptionHandler g_handler;

}  // namespace

// Resolves a key to the device path of a raw file in the asset package, shared by the native
// binary and binary bundle loads. Each false return sets error, and path is meaningful on true
// alone. This looks up paths without opening the file, so the caller still handles read failures.
bool KeyedAssets::LocateRaw(const std::string& key, std::string& path, std::string& error, bool needSize) {
    if (key.empty()) {
        error = "key can't be empty";
        return false;
    }
    auto file = engine::AssetPackage::RawFile(key);
    if (!file) {
        // With no raw file, ContainsAsset tells two cases apart: the key exists but belongs to a
        // bundle, which the message names, or the key is unknown to the package.
        error = engine::AssetPackage::ContainsAsset(key)
                    ? "Load " + key + " failed, invalid type: " + engine::AssetPackage::BundleOf(key)
                    : "Unable to find assets by " + key;
        return false;
    }
    // The smallest accepted size is 1, so a recorded size of 0 is refused here when the caller
    // asks for the check.
    if (needSize && file->size < 1) {
        error = "Load " + key + " failed, invalid type: size " + std::to_string(file->size);
        return false;
    }
    Debug::Log("KeyedAssets - TryLoadNativeBinary: " + key);
    path = engine::AssetPackage::LocalPath(*file);
    // The package can list a raw file that has no local copy yet. The md5 goes into the message to
    // identify which content is absent.
    if (path.empty()) {
        error = "Load " + key + " failed! not on the device, md5 " + file->md5;
        return false;
    }
    return true;
}

// Replaces the handler for all later reports; passing an empty function returns them to the error
// log.
void KeyedAssets::SetExceptionHandler(ExceptionHandler handler) { g_handler = std::move(handler); }

void KeyedAssets::ReportException(const std::string& message) {
    if (g_handler)
        g_handler(message);
    else
        Debug::LogError(message);
}

namespace {

// The catalogs' native binary locations of a key, in locator order.
std::vector<engine::ResourceLocationPtr> NativeBinaryLocations(const std::string& key) {
    // Every match is kept, but TryLoadNativeBinary reads the front one, so when two catalogs hold
    // the same key the locator order decides which wins.
    std::vector<engine::ResourceLocationPtr> found;
    for (const auto& locator : engine::ResourceManager::Instance().ResourceLocators())
        if (const auto* list = locator->Locate(key))
            for (const auto& l : *list)
                if (l && l->ProviderId == NativeBinaryProvider::Id) found.push_back(l);
    return found;
}

// Reads one catalog location from disk or from the application package. A true return guarantees
// non-empty bytes: the read branches leave bytes empty on failure and the single check near the
// end turns that into an error.
bool ReadNativeBinaryLocation(const engine::ResourceLocation& location, KeyedAssets::Bytes& bytes, std::string& error) {
    const std::string& id = location.InternalId;
    Debug::Log("KeyedAssets - TryLoadNativeBinary: " + id);
    // The pointer form of any_cast gives null on a type mismatch instead of throwing. That leaves
    // three refusals to test: data of another type, a null shared_ptr, and a size below 1.
    const auto* options = std::any_cast<std::shared_ptr<const NativeBinaryOptions>>(&location.Data);
    if (!options || !*options || (*options)->Size < 1) {
        error = "Load " + id + " failed, invalid type: " + (options && *options ? "NativeBinaryOptions" : "");
        return false;
    }
    const LocationToBundle record = KeyedAssets::MapLocation(id);
    // An empty path means no copy was found as a file. The packaged path is then tried if it lies
    // inside a jar, which file functions can't open; otherwise the record is described in the
    // error.
    std::string path = FindNativeBinaryCopy(record);
    const std::string packaged = CombinePath({record.originPath, record.localPath});
    if (path.empty() && IOTool::IsJarPath(packaged)) {
        if (auto read = IOTool::ReadJarPath(packaged)) bytes = std::move(*read);
    } else if (path.empty()) {
        error = "Load " + id + " failed! " + DescribeNativeBinaryRecord(record);
        return false;
    } else if (auto r = engine::FileReader::ReadAll(path, bytes); !r) {
        // The reader's reason goes to the exception handler, while the caller gets the shorter
        // message below. Clearing bytes drops a partial read so that the empty check catches it.
        KeyedAssets::ReportException("Load " + path + " failed, error: " + r.reason);
        bytes.clear();
    }
    if (bytes.empty()) {
        error = "Read " + id + " failed";
        return false;
    }
    return true;
}

}  // namespace

// Gives the bytes behind a key. Once a catalog has a location for the key, its outcome is final: a
// failed read there is returned and the package's raw file isn't tried. An empty key skips the
// catalogs and gets its error from LocateRaw.
bool KeyedAssets::TryLoadNativeBinary(const std::string& key, Bytes& bytes, std::string& error) {
    // Both outputs are reset first, so a caller that reuses its variables can't mistake an earlier
    // load's bytes or message for this one's.
    bytes.clear();
    error.clear();
    // A catalog's native binary location first (no download on this path), else the package's raw file.
    if (!key.empty())
        if (auto locations = NativeBinaryLocations(key); !locations.empty())
            return ReadNativeBinaryLocation(*locations.front(), bytes, error);
    std::string path;
    if (!LocateRaw(key, path, error)) return false;
    auto r = engine::FileReader::ReadAll(path, bytes);
    // An empty file counts as a failed load too, but the exception handler hears of it only when
    // the reader itself gave an error.
    if (!r || bytes.empty()) {
        if (!r) ReportException("Load " + path + " failed, error: " + r.reason);
        bytes.clear();
        error = "Read " + key + " failed";
        return false;
    }
    return true;
}

// Wraps the blocking load: nothing is awaited inside, so the read happens on whichever thread runs
// the coroutine. The name is taken by value so that the coroutine owns it.
Framework::Tasks::Task<TaskResultOf<KeyedAssets::Bytes>> KeyedAssets::LoadNativeBinaryAssetAsync(std::string name) {
    if (name.empty()) co_return TaskResultOf<Bytes>({}, "Load NativeBinaryAsset failed, address can't be empty");
    Bytes bytes;
    std::string error;
    if (!TryLoadNativeBinary(name, bytes, error))
        co_return TaskResultOf<Bytes>({}, "Load NativeBinaryAsset: " + name + " " + error);
    co_return TaskResultOf<Bytes>(std::move(bytes), {});
}

// Unlike TryLoadNativeBinary, this looks in the asset package alone and doesn't consult the
// catalogs. On failure bundle is null and error is set.
bool KeyedAssets::TryLoadBinaryBundle(const std::string& key, std::shared_ptr<BinaryBundle>& bundle,
                                      std::string& error) {
    bundle.reset();
    error.clear();
    std::string path;
    if (!LocateRaw(key, path, error)) return false;
    bundle = BinaryBundle::Load(path);
    if (!bundle) {
        error = "Read " + key + " failed";
        return false;
    }
    return true;
}


// One settings object, built on the first call and handed out by reference, so a change is seen by
// every later caller. SetBundleInfos fills the channel, version and catalog names; the module
// loads fill Modules.
KeyedAssets::Settings& KeyedAssets::ContentSettings() {
    static Settings settings;
    return settings;
}

namespace {

// A start-up moment: logged, and recorded on the resource manager's analysis watcher.
void Record(const std::string& text) {
    Debug::Log(text);
    engine::ResourceManager::Instance().Watch(text);
}

}  // namespace

// Parses a document already in memory. isRemote comes from the caller and is set after the parse,
// since it tells where the bytes were read rather than what they hold.
TaskResultOf<std::shared_ptr<BundleInfos>> KeyedAssets::LoadBundleInfos(std::span<const uint8_t> bytes, bool remote) {
    std::string error;
    auto infos = BundleInfos::Parse(bytes, error);
    if (!infos) return {nullptr, error};
    infos->isRemote = remote;
    return {std::make_shared<BundleInfos>(std::move(*infos)), {}};
}

TaskResultOf<std::shared_ptr<BundleInfos>> KeyedAssets::LoadBundleInfos(const std::string& rootFolder, bool remote) {
    // The folder name becomes part of a file path, so one that would lead outside the base folder
    // is refused before anything is read.
    if (!IsContainedRelativePath(rootFolder)) return {nullptr, "Load BundleInfos.json failed, bad root folder " + rootFolder};
    // A remote document is the downloaded copy under the persistent data path; a local one was
    // shipped under the streaming assets path.
    const std::string base = remote ? engine::Application::persistentDataPath() : engine::Application::streamingAssetsPath();
    const std::string path = base + "/" + rootFolder + "/" + AbProfile::BundleInfos;
    Bytes bytes;
    auto r = engine::FileReader::ReadAll(path, bytes);
    if (!r) return {nullptr, std::string("Load ") + AbProfile::BundleInfos + " failed, " + (remote ? "Remote" : "Local")};
    return LoadBundleInfos(bytes, remote);
}

// Reads both the downloaded and the packaged document and picks one. If only one loads, that one
// is used whatever its version, and the call fails only when neither does.
TaskResultOf<std::shared_ptr<BundleInfos>> KeyedAssets::LoadBundleInfos(const std::string& rootFolder) {
    auto downloaded = LoadBundleInfos(rootFolder, true);
    Record("KeyedAssets LoadBundleInfos isRemote true");
    auto packaged = LoadBundleInfos(rootFolder, false);
    Record("KeyedAssets LoadBundleInfos isRemote false");
    if (downloaded.Succeeded() && packaged.Succeeded()) {
        auto newer = AbProfile::TryCompareVersion(downloaded.Result->version, packaged.Result->version);
        // The downloaded document must be strictly newer. A comparison of 0, a negative one, or
        // versions that can't be compared all select the packaged document.
        return newer && *newer >= 1 ? downloaded : packaged;
    }
    if (downloaded.Succeeded()) return downloaded;
    if (packaged.Succeeded()) return packaged;
    return {nullptr, "Load bundle infos failed!"};
}

// Builds the document from a table in memory instead of JSON, then takes the same path as a parsed
// one, so SetBundleInfos applies the same Initialize check. The catalog name is repeated in each
// module entry.
TaskResult KeyedAssets::LoadBundleInfos(const std::string& rootFolder, const BundleTable& table,
                                        const std::string& channel, const std::string& version, bool remote) {
    auto infos = std::make_shared<BundleInfos>();
    infos->channel = channel;
    infos->version = version;
    infos->isRemote = remote;
    for (const auto& [catalogName, modules] : table) {
        CatalogBundles catalog{catalogName, {}};
        for (const auto& [moduleName, bundles] : modules) catalog.modules.push_back({catalogName, moduleName, bundles});
        infos->catalogs.push_back(std::move(catalog));
    }
    std::string error;
    // SetBundleInfos can pass back an empty reason, and the fallback text keeps the failed result
    // from carrying an empty error.
    if (!SetBundleInfos(rootFolder, std::move(infos), &error)) return TaskResult(error.empty() ? "no document" : error);
    return {};
}

// Makes a document the current one for a root folder. Initialize runs before any shared state is
// touched, so a null or rejected document leaves the settings and the caching layer as they were.
bool KeyedAssets::SetBundleInfos(const std::string& rootFolder, std::shared_ptr<BundleInfos> infos, std::string* error) {
    std::string why;
    if (!infos || !infos->Initialize(why)) {
        if (!infos) why = "no document";
        Debug::LogError("KeyedAsset bundleInfos Initialize failed: " + why);
        if (error) *error = why;
        return false;
    }
    Record("KeyedAsset bundleInfos Initialize");
    // Only the main root folder's document drives the global settings. Documents of other roots
    // are registered with the caching layer and leave the channel, version and catalog list alone.
    if (rootFolder == AbProfile::GetRootFolder()) {
        auto& s = ContentSettings();
        s.Channel = infos->channel;
        s.ResVersion = infos->version;
        s.Catalogs.clear();
        for (const auto& c : infos->catalogs) s.Catalogs.push_back(c.catalogName);
        // A document without catalogs still yields one name, which keeps the front() call below
        // valid. The first catalog listed becomes the main one.
        if (s.Catalogs.empty()) s.Catalogs.push_back(AbProfile::MainCatalogName);
        s.MainCatalog = s.Catalogs.front();
        Record("KeyedAsset SetValuesByBundleInfos");
    }
    // This comes last because it moves infos away, and the settings above are still read from it.
    AbCaching::Default().SetBundleInfos(rootFolder, std::move(infos));
    Record("KeyedAsset SetBundleInfos");
    return true;
}

bool KeyedAssets::HasModule(const std::string& moduleName) { return ContentSettings().Modules.count(moduleName) != 0; }

// Returns a copy, so changing the result doesn't change the settings. An unknown name gives a
// record with that name and inInstallPack true rather than an error; use HasModule to tell the two
// cases apart.
ModuleData KeyedAssets::GetModule(const std::string& moduleName) {
    auto it = ContentSettings().Modules.find(moduleName);
    if (it != ContentSettings().Modules.end()) return it->second;
    ModuleData unknown;
    unknown.moduleName = moduleName;
    unknown.inInstallPack = true;
    return unknown;
}

}  // namespace AssetBundleMgr

namespace AssetBundleMgr {

namespace {
std::string Join(std::initializer_list<std::string_view> parts) { return CombinePath(parts); }
}  // namespace

// The custom path wins when it is set, unless the caller passes noCustom to get the folder under
// streaming assets.
std::string KeyedAssets::BuildDataPath(bool noCustom) {
    if (!noCustom && !CustomBuildDataPath.empty()) return CustomBuildDataPath;
    return engine::Application::streamingAssetsPath() + "/" + BuildFolderName;
}

// For Channel the current channel is placed between the root folder and the local path. The result
// therefore depends on the settings at the time of the call.
std::string KeyedAssets::GetCachePath(LoadDataFrom from, const std::string& rootFolder, const std::string& localPath) {
    const std::string base = engine::Application::persistentDataPath() + "/" + rootFolder;
    if (from == LoadDataFrom::Channel) return Join({base, ContentSettings().Channel, localPath});
    return Join({base, localPath});
}

std::string KeyedAssets::GetOriginPath(LoadDataFrom from, const std::string& localPath, bool noCustom) {
    if (from == LoadDataFrom::Channel) return Join({BuildDataPath(noCustom), ContentSettings().Channel, localPath});
    return Join({BuildDataPath(noCustom), localPath});
}

// Reads one file from the places the source flags allow: the cached copy first, then a loose
// packaged file, then the application package. With neither Cached nor Origin set, nothing is
// tried. A file that isn't found gives nullopt without a report, while a bad path or a failed read
// of a found file is reported.
std::optional<KeyedAssets::Bytes> KeyedAssets::LoadBytes(const std::string& rootFolder, LoadDataFrom from,
                                                         const std::string& localPath, int32_t source) {
    if (!IsContainedRelativePath(localPath) || !IsContainedRelativePath(rootFolder)) {
        ReportException("Load " + localPath + " failed, error: the path leaves its folder");
        return std::nullopt;
    }
    // The error_code overload keeps a file system error from throwing; such a path simply counts
    // as not being a file.
    std::error_code ec;
    std::string path;
    const std::string cached = GetCachePath(from, rootFolder, localPath);
    const std::string origin = GetOriginPath(from, localPath, (source & NoCustom) != 0);
    if ((source & Cached) && std::filesystem::is_regular_file(cached, ec))
        path = cached;
    else if ((source & Origin) && std::filesystem::is_regular_file(origin, ec))
        path = origin;
    else if ((source & Origin) && IOTool::IsJarPath(origin))
        return IOTool::ReadJarPath(origin);
    else
        return std::nullopt;
    Bytes bytes;
    auto r = engine::FileReader::ReadAll(path, bytes);
    if (!r) {
        ReportException("Load " + path + " failed, error: " + r.reason);
        return std::nullopt;
    }
    return bytes;
}

// Names the flags in a fixed order, so Cached | Origin gives "Origin, Cached" however the caller
// combined them. Each named flag is removed from rest, and whatever remains there decides whether
// the names are used.
std::string KeyedAssets::SourceFlagsName(int32_t source) {
    if (source == None) return "None";
    std::string out;
    int32_t rest = source;
    for (const auto& [flag, name] : {std::pair{Origin, "Origin"}, std::pair{Cached, "Cached"}, std::pair{NoCustom, "NoCustom"}}) {
        if ((source & flag) == 0) continue;
        if (!out.empty()) out += ", ";
        out += name;
        rest &= ~flag;
    }
    // Bits no flag names leave the whole value as a number.
    return rest == 0 ? out : std::to_string(source);
}

std::string KeyedAssets::GetPlayerBuildDataPath(const std::string& channel, const std::string& catalogName) {
    std::string path = BuildDataPath();
    // Without a channel the catalog name is ignored too, because a catalog folder sits below its
    // channel folder.
    if (channel.empty()) return path;
    path += "/" + channel;
    if (!catalogName.empty()) path += "/" + catalogName;
    return path;
}

// Parses and checks the module list. The checks throw and the catch at the end turns that into
// error, so one bad entry rejects the whole document and no partial set is returned.
std::optional<ModuleSet> KeyedAssets::ParseModuleSet(std::span<const uint8_t> bytes, std::string& error) {
    if (bytes.empty()) {
        error = "Try to convert content can't be empty!";
        return std::nullopt;
    }
    try {
        auto doc = engine::ParseJsonOrThrow(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        if (!doc.is_object() || !doc.contains("modules") || !doc["modules"].is_array())
            throw std::runtime_error("no \"modules\" list");
        ModuleSet set;
        const auto& list = doc["modules"];
        for (size_t i = 0; i < list.size(); ++i) {
            const auto& m = list[i];
            // Entries are identified by their index in messages, since the name may itself be the
            // missing or invalid part.
            const std::string where = "module " + std::to_string(i);
            if (!m.is_object()) throw std::runtime_error(where + " is not an object");
            ModuleData data;
            // A missing or null field reads as an empty string, while a value of another type
            // throws. Whether empty is acceptable is left to the checks that follow.
            auto text = [&](const char* key) -> std::string {
                if (!m.contains(key) || m[key].is_null()) return {};
                if (!m[key].is_string()) throw std::runtime_error(where + ": \"" + key + "\" is not a text");
                return m[key].get<std::string>();
            };
            data.moduleName = text("moduleName");
            data.catalogName = text("catalogName");
            // A module name must be a single path component: "ui" can pass, while "ui/common" is
            // refused for its slash. A catalog name may contain slashes, but must stay inside its
            // folder.
            if (!IsContainedRelativePath(data.moduleName) || data.moduleName.find('/') != std::string::npos)
                throw std::runtime_error(where + ": module name \"" + data.moduleName + "\" is not a plain name");
            if (!data.catalogName.empty() && !IsContainedRelativePath(data.catalogName))
                throw std::runtime_error(where + ": catalog \"" + data.catalogName + "\" leaves its folder");
            // When the field is absent, ModuleData's own default stays. An explicit null is
            // refused here, unlike for the two lists below, where null means the same as absent.
            if (m.contains("inInstallPack")) {
                if (!m["inInstallPack"].is_boolean()) throw std::runtime_error(where + ": \"inInstallPack\" is not a flag");
                data.inInstallPack = m["inInstallPack"].get<bool>();
            }
            if (m.contains("assetPaths") && !m["assetPaths"].is_null()) {
                if (!m["assetPaths"].is_array()) throw std::runtime_error(where + ": \"assetPaths\" is not a list");
                for (const auto& p : m["assetPaths"]) {
                    if (!p.is_string()) throw std::runtime_error(where + ": an asset path is not a text");
                    data.assetPaths.push_back(p.get<std::string>());
                }
            }
            if (m.contains("dependencies") && !m["dependencies"].is_null()) {
                if (!m["dependencies"].is_array()) throw std::runtime_error(where + ": \"dependencies\" is not a list");
                for (const auto& d : m["dependencies"]) {
                    // Dependencies are positions in this same list. With 3 modules, 0 to 2 are
                    // accepted and 3 or -1 throws. The check is done in 64 bits, before the value
                    // is narrowed to int32_t, so a large number can't wrap into range.
                    if (!d.is_number_integer() || d.get<int64_t>() < 0 || d.get<int64_t>() >= int64_t(list.size()))
                        throw std::runtime_error(where + " (" + data.moduleName + "): a dependency is no index of the list");
                    data.dependencies.push_back(d.get<int32_t>());
                }
            }
            set.modules.push_back(std::move(data));
        }
        return set;
    } catch (const std::exception& e) {
        error = std::string("modules.json: ") + e.what();
        return std::nullopt;
    }
}

// Adds all modules nested below the given one to set as flat records, parents before their
// children. If A holds B and C, and B holds D, the order is B, D, C. The starting module itself is
// not added unless it also appears as a child.
void KeyedAssets::ExpandModule(const ModuleData& module, tsl::ordered_map<std::string, ModuleData>& set) {
    // Depth first without recursion, so a long chain cannot exhaust the stack.
    std::vector<std::pair<const ModuleData*, size_t>> stack{{&module, 0}};
    while (!stack.empty()) {
        // Each stack entry is a module and the index of its next unvisited child. These names
        // refer into the stack, so they must not be used after the emplace_back below, which can
        // move its storage.
        auto& [m, next] = stack.back();
        if (next >= m->modules.size()) {
            stack.pop_back();
            continue;
        }
        // The child belongs to the module tree rather than to the stack, so its address stays
        // valid while the stack grows. The index is advanced now, before the push.
        const ModuleData& child = m->modules[next++];
        // A name already in set is skipped together with everything below it. That includes names
        // the caller put there beforehand.
        if (set.count(child.moduleName)) continue;
        ModuleData flat = child;
        flat.modules.clear();
        set.emplace(child.moduleName, std::move(flat));
        stack.emplace_back(&child, 0);
    }
}

// Turns index-based dependencies into the runtime table, where each module carries flat copies of
// all modules it needs, directly or through others. The set is taken by value because its entries
// are changed along the way.
std::optional<tsl::ordered_map<std::string, ModuleData>> KeyedAssets::GenerateRuntimeModules(
    ModuleSet moduleSet, const std::string& version, std::string& error) {
    std::vector<ModuleData>& set = moduleSet.modules;
    tsl::ordered_map<std::string, size_t> byName;
    for (size_t i = 0; i < set.size(); ++i) {
        set[i].version = version;
        set[i].modules.clear();
        // Names are the keys of the resulting table, where a second entry of the same name would
        // be dropped, so a duplicate fails the whole call.
        if (!byName.emplace(set[i].moduleName, i).second) {
            error = "modules.json: module " + set[i].moduleName + " is listed twice";
            return std::nullopt;
        }
    }
    // Direct dependencies as flat records (no nested lists), so a cycle is only indexes.
    std::vector<std::vector<size_t>> direct(set.size());
    // The range is checked again, since a set may come from somewhere other than ParseModuleSet.
    // An index outside the list is left out rather than treated as an error.
    for (size_t i = 0; i < set.size(); ++i)
        for (int32_t d : set[i].dependencies)
            if (d >= 0 && static_cast<size_t>(d) < set.size()) direct[i].push_back(static_cast<size_t>(d));
    tsl::ordered_map<std::string, ModuleData> table;
    for (size_t i = 0; i < set.size(); ++i) {
        // The visited marks are fresh for each starting module. The start itself isn't marked, so
        // when 0 depends on 1 and 1 on 0, the list for 0 becomes 1, 0. Each index is entered at
        // most once, which is what ends the walk on a cycle.
        std::vector<bool> seen(set.size(), false);
        std::vector<std::pair<size_t, size_t>> stack{{i, 0}};
        std::vector<size_t> order;
        while (!stack.empty()) {
            auto& [m, next] = stack.back();
            if (next >= direct[m].size()) {
                stack.pop_back();
                continue;
            }
            // The index moves on before the push below, which can invalidate m and next. If 0
            // depends on 1 and 2, and 1 depends on 2, the walk from 0 finds 1, then 2 through 1,
            // and skips the direct 2, giving 1, 2.
            const size_t child = direct[m][next++];
            if (seen[child]) continue;
            seen[child] = true;
            order.push_back(child);
            stack.emplace_back(child, 0);
        }
        ModuleData record = set[i];
        for (size_t c : order) {
            ModuleData flat = set[c];
            flat.modules.clear();
            record.modules.push_back(std::move(flat));
        }
        table.emplace(record.moduleName, std::move(record));
    }
    return table;
}

// Looks up a file's stored name in the root folder's bundle document. If the document or the entry
// is missing, the failure is logged and localPath is returned unchanged, without the catalog name,
// so callers still have a path to try.
std::string KeyedAssets::GetPathWithMd5(const std::string& rootFolder, const std::string& catalogName,
                                        const std::string& localPath) {
    auto infos = AbCaching::Default().GetBundleInfos(rootFolder);
    if (!infos) {
        Debug::LogError("KeyedAssets - GetPathWithMd5: " + localPath + " failed, bundleInfos is null!");
        return localPath;
    }
    std::string key = catalogName.empty() ? localPath : catalogName + "/" + localPath;
    // Lookups use lower case: catalog "Main" with "Modules.json" is searched as
    // "main/modules.json". The cast matters because tolower is undefined for negative char values.
    for (auto& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    auto path = infos->GetPathWithMd5(key);
    if (!path) {
        Debug::LogError("KeyedAssets - GetPathWithMd5: " + key + " failed!");
        return localPath;
    }
    return *path;
}

// Runs the whole module load: find the file name, read the text, parse it, build the table. The
// first step that fails supplies the error, and the settings keep their old modules in that case.
TaskResultOf<tsl::ordered_map<std::string, ModuleData>> KeyedAssets::TryLoadModules(const std::string& rootFolder,
                                                                                   const std::string& version) {
    const std::string file = GetPathWithMd5(rootFolder, "", "modules.json");
    auto text = TryLoadText(rootFolder, LoadDataFrom::Channel, file, Origin | Cached);
    if (!text.Succeeded()) return {{}, text.Error};
    std::string error;
    auto set = ParseModuleSet(std::span(reinterpret_cast<const uint8_t*>(text.Result.data()), text.Result.size()), error);
    if (!set) return {{}, error};
    auto table = GenerateRuntimeModules(std::move(*set), version, error);
    if (!table) return {{}, error};
    // Only the main root's table is published to the settings. For other roots the caller receives
    // the table and nothing global changes. The copy comes first because the next line moves the
    // table out.
    if (rootFolder == AbProfile::GetRootFolder()) ContentSettings().Modules = *table;
    return {std::move(*table), {}};
}

// The load runs to its end inside this call and the returned task already holds the result, so
// awaiting it doesn't wait for any reading.
Framework::Tasks::Task<TaskResultOf<tsl::ordered_map<std::string, ModuleData>>> KeyedAssets::LoadModulesAsync(
    std::string rootFolder, std::string version) {
    return Framework::Tasks::Task<TaskResultOf<tsl::ordered_map<std::string, ModuleData>>>::FromResult(
        TryLoadModules(rootFolder, version));
}

namespace {
// Holds finished records by their raw id. A record keeps the channel, module and bundle info from
// when it was first mapped, so changes to those show up for a known id only after
// ClearLocationCache.
tsl::ordered_map<std::string, LocationToBundle>& LocationCache() {
    static tsl::ordered_map<std::string, LocationToBundle> cache;
    return cache;
}
}  // namespace

// Written by LoadCatalogs and read by MapLocation, which needs the root folder to choose the
// bundle document. ClearCatalogs empties it.
tsl::ordered_map<std::string, std::string>& KeyedAssets::CatalogToRootFolder() {
    static tsl::ordered_map<std::string, std::string> map;
    return map;
}

void KeyedAssets::ClearLocationCache() { LocationCache().clear(); }

// Turns a location id into a record of where its bundle lies and which module it belongs to. Three
// forms are told apart: the "pad:" prefix, a remote path or one under the build data path, and
// anything else, which is taken as a local path as it stands.
LocationToBundle KeyedAssets::MapLocation(const std::string& id) {
    if (auto it = LocationCache().find(id); it != LocationCache().end()) return it->second;
    LocationToBundle record;
    record.originPath = BuildDataPath();
    record.channel = ContentSettings().Channel;
    const std::string dataPath = BuildDataPath();
    if (id.starts_with("pad:")) {
        const std::string rest = id.substr(4);
        // The first underscore splits catalog from file: "pad:main_ui.bundle" gives catalog "main"
        // and file "ui.bundle". A catalog name in this form therefore can't contain an underscore.
        // With none present, the whole rest is the catalog and the file is empty.
        const size_t underscore = rest.find('_');
        record.catalogName = rest.substr(0, underscore);
        const std::string file = underscore == std::string::npos ? std::string() : rest.substr(underscore + 1);
        record.localPath = Join({record.channel, record.catalogName, file});
    } else if (engine::ResourceManager::Instance().IsRemotePath(id) || id.starts_with(dataPath + "/")) {
        std::string relative;
        if (engine::ResourceManager::Instance().IsRemotePath(id)) {
            // The record carries a placeholder instead of the real address. The relative path
            // comes from removing the download path from the id.
            record.url = RemotePlaceholderUrl;
            relative = engine::ResourceManager::Instance().ReplaceDownloadPath(id, "");
        } else {
            // The extra 1 skips the slash that the prefix test above required, so relative starts
            // at the first folder name.
            relative = id.substr(dataPath.size() + 1);
        }
        // Skips the channel and its slash to reach the catalog name. With channel "cn" and
        // relative "cn/main/a.bundle", start is 3, the next slash is at 7, and the catalog is the
        // 4 characters "main". localPath keeps the full relative path, channel included.
        size_t start = record.channel.size() + 1;
        // When relative is shorter than the channel prefix, start is pulled back to its last
        // character. An empty relative keeps start as it is, finds no slash, and returns below
        // before substr is reached.
        if (relative.size() >= 1 && relative.size() - 1 < start) start = relative.size() - 1;
        const size_t slash = relative.find('/', start);
        const std::string args =
            id + ", " + record.originPath + ", " + relative + ", " + std::to_string(start) + ", " + record.url;
        if (slash == std::string::npos) {
            Debug::LogError("KeyedAssets - LocationToBundle: get channel failed! " + args);
            // This return and the one below bypass the cache, so the same id is worked out and
            // logged again on the next call.
            return {};
        }
        record.catalogName = relative.substr(start, slash - start);
        if (record.catalogName.empty()) {
            Debug::LogError("KeyedAssets - LocationToBundle: get catalogName failed! " + args);
            return {};
        }
        record.localPath = relative;
    } else {
        // An id outside the known folders has no packaged origin or catalog, so originPath is
        // emptied and the id itself serves for the bundle lookup.
        record.originPath.clear();
        record.localPath = id;
    }
    if (auto it = CatalogToRootFolder().find(record.catalogName); it != CatalogToRootFolder().end())
        record.rootFolder = it->second;
    auto infos = AbCaching::Default().GetBundleInfos(record.rootFolder);
    BundleInfo bundle;
    if (infos && infos->TryGetBundle(record.localPath, bundle)) {
        record.bundleInfo = bundle;
        auto& settings = ContentSettings();
        auto module = settings.Modules.find(bundle.module);
        // The module table in the settings belongs to the main document's version. A document with
        // another version, or a module the table doesn't know, gets a minimal record built from
        // the bundle entry, marked as in the install pack and without dependencies.
        if (infos->version == settings.ResVersion && module != settings.Modules.end()) {
            record.module = module->second;
        } else {
            record.module.inInstallPack = true;
            record.module.catalogName = bundle.catalog;
            record.module.moduleName = bundle.module;
            record.module.version = infos->version;
        }
    } else {
        Debug::LogWarning("KeyedAssets - LocationToBundle: get bundleInfos failed! " + id + ", " + record.originPath +
                          ", " + record.localPath + ", " + record.url);
    }
    // A record is stored even when no bundle info was found, so that warning appears once per id
    // until the cache is cleared.
    LocationCache().emplace(id, record);
    return record;
}

// ---- catalogs and the first pack ----

tsl::ordered_map<std::string, std::string>& KeyedAssets::CatalogToLocatorId() {
    // Maps a catalog part's key to the id of the locator loaded for it. LoadCatalogs writes this
    // map and LocatorIdToCatalog together, and they must stay each other's reverse.
    static tsl::ordered_map<std::string, std::string> map;
    return map;
}

tsl::ordered_map<std::string, std::string>& KeyedAssets::LocatorIdToCatalog() {
    static tsl::ordered_map<std::string, std::string> map;
    return map;
}

// Maps each resource key to the part that provides it. When two parts share a key, the one
// registered later overwrites the earlier entry.
tsl::ordered_map<std::string, std::string>& KeyedAssets::KeyToCatalog() {
    static tsl::ordered_map<std::string, std::string> map;
    return map;
}

// The locators are removed from the manager first, because their ids are known only from the map
// that is cleared next.
void KeyedAssets::ClearCatalogs() {
    auto& manager = engine::ResourceManager::Instance();
    for (const auto& [key, locator] : CatalogToLocatorId()) manager.RemoveResourceLocator(locator);
    CatalogToLocatorId().clear();
    LocatorIdToCatalog().clear();
    CatalogToRootFolder().clear();
    KeyToCatalog().clear();
}

// Lists the part keys that LoadCatalogs takes, in the order the caching layer returns them.
std::vector<std::string> KeyedAssets::GetPartKeysInCatalog(const std::string& rootFolder, const std::string& catalogName) {
    std::vector<std::string> keys;
    for (const auto& part : AbCaching::Default().GetCatalogParts(rootFolder, catalogName)) keys.push_back(part.key);
    return keys;
}

namespace {

// Catalog internal ids name packaged files under "{BuildDataPath}".
std::string ExpandInternalId(const std::string& id) {
    static constexpr std::string_view kPlaceholder = "{BuildDataPath}";
    // Only a placeholder at the very start is replaced; other ids pass through unchanged. This
    // happens while a catalog is parsed, so its ids keep the build data path of that moment, and
    // MapLocation later recognises them by that prefix.
    if (id.starts_with(kPlaceholder)) return KeyedAssets::BuildDataPath() + id.substr(kPlaceholder.size());
    return id;
}

// Each provider reads its own locations' data.
std::any ReadLocationData(const std::string& providerId, const std::string& dataJson, std::string& error) {
    // The stored type matters: ReadNativeBinaryLocation casts the data back with any_cast, which
    // needs an exact match.
    if (providerId == NativeBinaryProvider::Id) return NativeBinaryOptions::FromCatalogData(dataJson, error);
    return AbRequestOptions::FromCatalogData(providerId, dataJson, error);
}

bool KeyedAssetsIsFile(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

}  // namespace

// Loads catalog parts in two passes: every part is read and parsed first, then all are registered.
// If any part fails, nothing from this call is registered, so the maps and the manager don't end
// up with half a set. The remaining parts are still tried after a failure, but only the first
// failure is returned.
TaskResult KeyedAssets::LoadCatalogs(const std::string& rootFolder, const std::vector<std::string>& partKeys) {
    auto& manager = engine::ResourceManager::Instance();
    struct Loaded {
        std::string key;
        std::string catalog;
        std::shared_ptr<engine::ResourceLocator> locator;
    };
    std::vector<Loaded> loaded;
    std::string failure;
    for (const auto& key : partKeys) {
        // A key has the form catalog/file, split at the first slash: "main/a/b.json" gives catalog
        // "main" and file "a/b.json".
        const size_t slash = key.find('/');
        if (slash == std::string::npos) {
            if (failure.empty()) failure = "Load " + key + " failed!";
            continue;
        }
        // A part is skipped only if the map knows it and the manager still has its locator. One
        // that was removed from the manager is loaded again.
        if (auto it = CatalogToLocatorId().find(key);
            it != CatalogToLocatorId().end() && manager.HasResourceLocator(it->second))
            continue;
        const std::string catalog = key.substr(0, slash);
        const std::string file = key.substr(slash + 1);
        const std::string local = catalog + "/" + file;
        if (!IsContainedRelativePath(local)) {
            if (failure.empty()) failure = "Load " + key + " failed! the path leaves its folder";
            continue;
        }
        const std::string cached = GetCachePath(LoadDataFrom::Channel, manager.TransformRootFolder(rootFolder), local);
        const std::string packaged = GetOriginPath(LoadDataFrom::Channel, local);
        std::string path;
        // The downloaded copy wins over the packaged one. A path inside a jar can't be tested as a
        // regular file, so it is accepted by its form, and a missing entry shows when it is read.
        if (KeyedAssetsIsFile(cached))
            path = cached;
        else if (KeyedAssetsIsFile(packaged) || IOTool::IsJarPath(packaged))
            path = packaged;
        if (path.empty()) {
            if (failure.empty()) failure = "Load " + key + " failed! " + cached + ", " + packaged;
            continue;
        }
        Debug::Log("KeyedAssets - LoadContentCatalogAsync: " + rootFolder + ", " + path);
        Bytes bytes;
        std::string error;
        if (IOTool::IsJarPath(path)) {
            auto packagedBytes = IOTool::ReadJarPath(path);
            if (packagedBytes)
                bytes = std::move(*packagedBytes);
            else
                error = "not in the application package";
        } else if (auto read = engine::FileReader::ReadAll(path, bytes); !read) {
            error = read.reason;
        }
        // Parsing is skipped after a failed read, so the read's own reason is kept. The two
        // callbacks expand internal ids and convert each location's data to the type its provider
        // expects.
        auto locator = error.empty() ? engine::ResourceLocator::FromCatalog(bytes, error, ExpandInternalId, ReadLocationData) : nullptr;
        if (!locator) {
            if (failure.empty()) failure = "Load " + path + " failed! " + error;
            continue;
        }
        loaded.push_back({key, catalog, std::move(locator)});
    }
    // Up to here no shared state has changed; everything below registers parts and has no failing
    // return.
    if (!failure.empty()) return TaskResult("Load catalogs failed: " + failure);
    for (auto& part : loaded) {
        const std::string id = part.locator->LocatorId();
        CatalogToLocatorId()[part.key] = id;
        LocatorIdToCatalog()[id] = part.key;
        auto& roots = CatalogToRootFolder();
        // A catalog name maps to a single root folder. Loading it from a second root logs a
        // warning, and the later root then replaces the earlier one for MapLocation.
        if (auto it = roots.find(part.catalog); it != roots.end() && it->second != rootFolder)
            Debug::LogWarning("KeyedAssets - " + part.catalog + " can't load from " + rootFolder + " and " + it->second +
                              " separately!");
        roots[part.catalog] = rootFolder;
        for (const auto& k : part.locator->Keys()) KeyToCatalog()[k] = part.key;
        manager.AddResourceLocator(part.locator);  // a locator of the same id is replaced
    }
    return {};
}

// Like LoadModulesAsync, this does all its work during the call and returns a completed task.
Framework::Tasks::Task<TaskResult> KeyedAssets::LoadCatalogsAsync(std::string rootFolder, std::vector<std::string> partKeys) {
    return Framework::Tasks::Task<TaskResult>::FromResult(LoadCatalogs(rootFolder, partKeys));
}

namespace {

// Without a document for the root the version is empty, and the modules are stamped with that.
std::string RootVersion(const std::string& rootFolder) {
    auto infos = AbCaching::Default().GetBundleInfos(rootFolder);
    return infos ? infos->version : std::string();
}

}  // namespace

// Reloads the main catalog and module table from a clean state. SetBundleInfos must have run for
// the main root first, since it supplies the main catalog's name. Success needs both parts.
Framework::Tasks::Task<TaskResult> KeyedAssets::LoadMainCatalogAndModules(std::string rootFolder) {
    // Old catalogs go first; otherwise LoadCatalogs would find the same part keys still registered
    // and skip them.
    ClearCatalogs();
    const std::string version = RootVersion(rootFolder);
    // Both started before either is awaited.
    auto loadModules = LoadModulesAsync(rootFolder, version);
    auto loadCatalogs = LoadCatalogsAsync(rootFolder, GetPartKeysInCatalog(rootFolder, ContentSettings().MainCatalog));
    auto modules = co_await loadModules;
    // Both results are collected before either is judged, so the message can carry both errors.
    auto catalogs = co_await loadCatalogs;
    if (modules.Succeeded() && catalogs.Succeeded()) co_return TaskResult();
    co_return TaskResult("Load main catalog or modules failed: " + modules.Error + ", " + catalogs.Error);
}

// The blocking form is more lenient than the task form: failed modules clear the module table and
// fail the call, while failed catalogs are merely reported.
TaskResult KeyedAssets::TryLoadMainCatalogAndModules(const std::string& rootFolder) {
    ClearCatalogs();
    auto modules = TryLoadModules(rootFolder, RootVersion(rootFolder));
    if (!modules.Succeeded()) {
        ContentSettings().Modules.clear();
        return TaskResult(modules.Error);
    }
    // Unlike TryLoadModules, this publishes the table whichever root folder was given.
    ContentSettings().Modules = modules.Result;
    // Started without waiting: a failed catalog shows in the provider's errors.
    auto catalogs = LoadCatalogs(rootFolder, GetPartKeysInCatalog(rootFolder, ContentSettings().MainCatalog));
    // LoadCatalogs has already finished here. Its error goes to the exception handler, and the
    // result below remains a success.
    if (!catalogs.Succeeded()) ReportException(catalogs.Error);
    return {};
}

Framework::Tasks::Task<TaskResult> KeyedAssets::LoadFirstPackAsync(std::string rootFolder) {
    auto loadMainCatalogAndModules = LoadMainCatalogAndModules(std::move(rootFolder));
    co_return co_await loadMainCatalogAndModules;
}

namespace {

// Created by PrepareStart and destroyed by Stop; null in between runs.
std::unique_ptr<LoadingQueueManager>& Queues() {
    static std::unique_ptr<LoadingQueueManager> queues;
    return queues;
}

constexpr int32_t kAsyncBatchCount = 8;

// The native binary provider's reads are polled once a frame while the keyed-asset system runs.
engine::PlayerLoop::Subscription& NativeBinaryUpdates() {
    static engine::PlayerLoop::Subscription updates;
    return updates;
}

// Atlases asked for by tag stay loaded for the sprites bound to them, one
// handle per tag, until the keyed-asset system stops.
tsl::ordered_map<std::string, engine::ProvideHandlePtr>& AtlasHandles() {
    static tsl::ordered_map<std::string, engine::ProvideHandlePtr> handles;
    return handles;
}

// Answers the engine's request for an atlas by tag. A repeated request for the same tag attaches
// to the handle already held instead of starting another load.
void RequestDefaultAtlas(const std::string& tag, engine::SpriteAtlasManager::Deliver deliver) {
    auto& manager = engine::ResourceManager::Instance();
    engine::ProvideHandlePtr handle;
    if (auto it = AtlasHandles().find(tag); it != AtlasHandles().end()) {
        handle = it->second;
    } else {
        auto location = manager.Locate(tag);
        if (!location) {
            KeyedAssets::ReportException("Load sprite atlas " + tag + " failed: no location has this key");
            // The request is answered with null rather than left open when no catalog knows the
            // tag.
            deliver(nullptr);
            return;
        }
        handle = manager.ProvideResource(location, AssetKind::SpriteAtlas, LoadingSyncMode::ASYNC);
        AtlasHandles().insert({tag, handle});
    }
    handle->OnCompleted([deliver = std::move(deliver)](engine::ProvideHandle& h) {
        // A failed load, or a result that isn't an engine object pointer, delivers null; the
        // pointer form of any_cast doesn't throw on a mismatch.
        const auto* atlas = h.succeeded() ? std::any_cast<engine::Object*>(&h.result()) : nullptr;
        deliver(atlas ? *atlas : nullptr);
    });
}

void ReleaseAtlases() {
    // The table is moved out before any handle is released, so code that runs during a release
    // finds it empty. The clear is needed because a moved-from container's contents are
    // unspecified.
    auto handles = std::move(AtlasHandles());
    AtlasHandles().clear();
    for (auto& [tag, handle] : handles) engine::ResourceManager::Instance().Release(handle);
}

// Installs everything that the first loads depend on: queues, error reporting, providers, the
// per-frame update and the root document. It must finish before the first pack is loaded.
void PrepareStart(bool autoDownload, bool debugMode) {
    auto& manager = engine::ResourceManager::Instance();
    manager.AutoDownload = autoDownload;
    manager.DebugMode = debugMode;
    NativeBinaryProvider::AutoDownload = autoDownload;
    // A queue manager left from an earlier start without a Stop is reused and attached again.
    if (!Queues()) Queues() = std::make_unique<LoadingQueueManager>(kAsyncBatchCount);
    Queues()->AttachTo(manager);
    manager.ExceptionHandler = [](const engine::ProvideHandlePtr&, const std::string& message) {
        KeyedAssets::ReportException(message);
    };
    AbCaching::Default().GetLocalPathFunc = [] { return KeyedAssets::BuildDataPath(); };
    manager.AddProvider(std::make_shared<AbProvider>());
    manager.AddProvider(std::make_shared<AbAssetProvider>());
    auto natives = std::make_shared<NativeBinaryProvider>();
    manager.AddProvider(natives);
    // The frame callback holds a weak reference, so it doesn't keep the provider alive; once the
    // provider is gone, the callback does nothing.
    std::weak_ptr<NativeBinaryProvider> weakNatives = natives;
    NativeBinaryUpdates() = engine::PlayerLoop::Add(engine::PlayerLoop::Point::EarlyUpdate, [weakNatives] {
        if (auto p = weakNatives.lock()) p->Update();
    });
    engine::SpriteAtlasManager::SetAtlasRequested(RequestDefaultAtlas);
    Record("RegisterDefaultAtlasRequested");
    IOTool::CleanTrash();
    Record("IOTool.CleanTrash");
    // The root document gives the first pack's version and file names.
    const std::string root = AbProfile::GetRootFolder();
    // A document set before the start is kept, which lets the caller supply its own. Otherwise the
    // downloaded and packaged copies are compared and the chosen one is installed.
    if (!AbCaching::Default().GetBundleInfos(root)) {
        auto infos = KeyedAssets::LoadBundleInfos(root);
        if (infos.Succeeded()) KeyedAssets::SetBundleInfos(root, infos.Result);
    }
}

// Shared end of both start forms. A failed first pack stops here, before the resource manager is
// initialized.
TaskResult FinishStart(const TaskResult& firstPack) {
    Record("LoadFirstPackAsync");
    if (!firstPack.Succeeded()) return TaskResult("Load FirstPack failed: " + firstPack.Error);
    auto& manager = engine::ResourceManager::Instance();
    auto init = manager.InitializeAsync();
    // The outcome is copied out before the handle is released, so the handle isn't touched
    // afterwards.
    const bool ok = init->succeeded();
    manager.Release(init);
    Record("InitializeAsync");
    if (!ok) return TaskResult("Initialize failed");
    // Added only after initialization has succeeded, so this hook reports failures of later loads
    // and not those of the start itself.
    manager.ResourceProvided.push_back([](const engine::ProvideHandlePtr& handle) {
        if (!handle->succeeded()) KeyedAssets::ReportException(handle->error());
    });
    return {};
}

}  // namespace

Framework::Tasks::Task<TaskResult> KeyedAssets::StartAsync(bool autoDownload, bool debugMode) {
    PrepareStart(autoDownload, debugMode);
    auto firstPackTask = LoadFirstPackAsync(AbProfile::GetRootFolder());
    auto firstPack = co_await firstPackTask;
    co_return FinishStart(firstPack);
}

// Runs the same stages as StartAsync, but loads the first pack with a blocking call.
TaskResult KeyedAssets::Start(bool autoDownload, bool debugMode) {
    PrepareStart(autoDownload, debugMode);
    return FinishStart(TryLoadFirstPack(AbProfile::GetRootFolder()));
}

// Undoes the start in dependency order. Atlas requests are cut off before the handles are
// released, so no new handle enters the table. The queues are detached from the manager before
// they are destroyed, and the catalogs are removed while the manager still has their locators,
// ahead of its reset.
void KeyedAssets::Stop() {
    engine::SpriteAtlasManager::SetAtlasRequested(nullptr);
    ReleaseAtlases();
    NativeBinaryUpdates().Reset();
    LoadingQueueManager::Detach(engine::ResourceManager::Instance());
    Queues().reset();
    ClearCatalogs();
    engine::ResourceManager::Instance().Reset();
}

}  // namespace AssetBundleMgr
