/*
 * Obtains the dependency lists and uses them to extend the module tables in place. DoFlow runs the
 * two downloads one after the other, and each records in a member where its list lies.
 * LoadDLCDepList reads that file and hands the text to ExpandText, which indexes the lines in
 * m_dependencies and walks them with ExpandInto. Failures travel through isError, which DoFlow
 * tests between the steps.
 */
#include "startup/flow/update_dlc_dep_list.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <unordered_map>

#include "content/bundles/asset_bundle_utility.h"
#include "engine/atomic_file_writer.h"
#include "runtime/logging/zb_debug.h"
#include "startup/config/app_config.h"
#include "startup/update/asset_bundle_update.h"
#include "startup/update/update_listener.h"
#include "startup/update/update_manager.h"

namespace fs = std::filesystem;
using AssetBundleMgr::AssetBundleUtility;
using Framework::Tasks::Routine;

Routine UpdateDLCDepList::DoFlow() {
    isError = false;
    co_yield DownloadDLCDepList(gm->DLCDepListName);
    if (!isError) co_yield DownloadNextDLCDepList(gm->NextDLCDepListName);
    if (isError) co_return;
    auto current = gm->ServerVersion ? gm->ServerVersion : gm->LocalVersion;
    auto modules = gm->ServerDLC ? gm->ServerDLC : gm->LocalDLC;
    LoadDLCDepList(m_depListPath, current.get(), modules.get());
    // ExpandText clears the index first, so after this load m_dependencies describes the next
    // list. Without a next path or next tables the call returns early and the current index stays.
    if (!isError) LoadDLCDepList(m_nextDepListPath, gm->NextServerVersion.get(), gm->NextServerDLC.get());
}

bool UpdateDLCDepList::NameIsContained(const std::string& name) {
    if (IsContainedRelativePath(name)) return true;
    ZBDebug::LogError("UpdateLogic - DLCDepList: refused the list name \"" + name + "\": it leaves its folder");
    isError = true;
    return false;
}

Routine UpdateDLCDepList::DownloadDLCDepList(std::string name) {
    if (name.empty()) {
        isError = true;
        ZBDebug::LogError("UpdateLogic - DLCDepList: dep list name can't be null!");
        co_return;
    }
    if (!NameIsContained(name)) co_return;
    m_depListPath = AssetBundleUtility::LocalAssetBundlePath() + "/" + name;
    const bool fromServer = HasFlag(operation, UpdateOperation::FromServer);
    std::error_code ec;
    if (fs::exists(m_depListPath, ec)) {
        // A local copy is reused unless the operation asks for the server's; in that case it is
        // deleted first and fetched again.
        if (!fromServer) co_return;
        // remove returns false without an error code when the file is already gone, so only a real
        // failure is logged. The download goes on either way.
        if (!fs::remove(m_depListPath, ec) && ec)
            ZBDebug::LogError("UpdateLogic - DLCDepList: 删除" + m_depListPath + "失败, " + ec.message());
    } else if (!fromServer) {
        const std::string packaged = AssetBundleUtility::StreamingAssetBundlePath() + "/" + name;
        if (fs::exists(packaged, ec)) {
            // The list is later read from the packaged folder itself; nothing is copied to the
            // local one.
            m_depListPath = packaged;
            co_return;
        }
    }
    auto& config = AppConfig::Instance();
    m_url = gm->bundleUpdate().baseDownloadingURL() + config.AppVer() + "/" + std::to_string(config.ResVer()) + "/" +
            name;
    // The callbacks hold this, so the step must stay alive until the request has ended.
    co_yield gm->OnConnectHttps(
        m_url, "", [this](const std::string& text) { OnDownloadDLCDepListSuccess(text); },
        [this](const std::string& e, long code) { OnDownloadDLCDepListFail(e, code); });
}

Routine UpdateDLCDepList::DownloadNextDLCDepList(std::string name) {
    auto& config = AppConfig::Instance();
    float gray = 0;
    int group = 0;
    // A missing name is no error here, unlike for the current list. With ResVer 5, a NextResVer of
    // 6 passes on a gray device, while 5 or 0 does not. Leaving here does not set the next path,
    // and LoadDLCDepList skips an empty one.
    if (name.empty() || config.NextResVer == 0 || config.ResVer() >= config.NextResVer || !gm->InGray(gray, group))
        co_return;
    if (!NameIsContained(name)) co_return;
    m_nextDepListPath = AssetBundleUtility::LocalAssetBundlePath() + "/" + name;
    std::error_code ec;
    if (fs::exists(m_nextDepListPath, ec)) co_return;
    m_nextUrl = gm->bundleUpdate().baseDownloadingURL() + config.AppVer() + "/" + std::to_string(config.NextResVer) +
                "/" + name;
    co_yield gm->OnConnectHttps(
        m_nextUrl, "", [this](const std::string& text) { OnDownloadNextDLCDepListSuccess(text); },
        [this](const std::string& e, long code) { OnDownloadNextDLCDepListFail(e, code); });
}

void UpdateDLCDepList::OnListSuccess(const std::string& path, const std::string& text) {
    if (path.empty() || text.empty()) {
        isError = true;
        return;
    }
    try {
        fs::create_directories(fs::path(path).parent_path());
        std::string error;
        if (!engine::AtomicFileWriter::WriteFile(path, text, &error)) throw std::runtime_error(error);
        isError = !Check(path);
    } catch (const std::exception& e) {
        ZBDebug::LogError("UpdateLogic - DLCDepList: 写入" + path + "失败, " + e.what());
        isError = true;
    }
}

void UpdateDLCDepList::OnListFail(const std::string& path, const std::string& url, const std::string& error,
                                  long code) {
    std::error_code ec;
    // A file left behind would satisfy the exists test of a later run and be loaded in place of a
    // new download.
    if (!path.empty() && fs::exists(path, ec) && !fs::remove(path, ec) && ec)
        ZBDebug::LogError("UpdateLogic - DLCDepList: 删除" + path + "失败, " + ec.message());
    ZBDebug::LogError("UpdateLogic - DLCDepList: 下载" + url + "失败, " + error + ", " + std::to_string(code));
    if (auto* l = Listener()) l->DownloadFail();
    isError = true;
}

bool UpdateDLCDepList::Check(const std::string& path) {
    const std::string stem = fs::path(path).stem().string();
    // The last underscore counts, so the name may hold others: "a_b_<md5>.txt" still yields the
    // MD5.
    const size_t at = stem.rfind('_');
    if (at != std::string::npos && at > 0) {
        const std::string md5 = AssetBundleUtility::GetMD5HashFromFile(path).value_or("");
        if (!md5.empty() && md5 == stem.substr(at + 1)) return true;
    }
    std::error_code ec;
    fs::remove(path, ec);
    return false;
}

void UpdateDLCDepList::LoadDLCDepList(const std::string& depListPath, const NameTable* versionTable,
                                      GroupTable* moduleTable) {
    std::error_code ec;
    // A missing list or table leaves nothing to expand and is no error; a file that exists but
    // cannot be opened is one.
    if (depListPath.empty() || !fs::exists(depListPath, ec) || !versionTable || !moduleTable) return;
    std::ifstream in(depListPath, std::ios::binary);
    if (!in) {
        ZBDebug::Log("UpdateLogic - DLCDepList: 加载" + depListPath + "失败");
        isError = true;
        return;
    }
    std::ostringstream all;
    all << in.rdbuf();
    ExpandText(all.str(), *versionTable, *moduleTable);
}

void UpdateDLCDepList::ExpandText(const std::string& text, const NameTable& versionTable, GroupTable& moduleTable) {
    const auto lines = SplitText(text, '\n');
    m_dependencies.clear();
    std::unordered_map<std::string, std::unordered_set<std::string>> held;
    // The lines are all indexed before the first expansion, because a bundle may depend on one
    // listed further down.
    SetDependenciesDic(lines);
    for (const auto& line : lines) {
        const std::string key = line.substr(0, line.find('\t'));
        auto row = versionTable.find(key);
        if (row == versionTable.end() || !row->second) {
            ZBDebug::Log("UpdateLogic - DLCDepList: version中无资源信息 = " + key);
            continue;
        }
        for (const auto& module : row->second->resGroupList) {
            auto it = moduleTable.find(module);
            if (it == moduleTable.end()) {
                ZBDebug::Log("UpdateLogic - DLCDepList: dlc中无信息 = " + module);
                continue;
            }
            cycleLogged_.clear();
            // value() gives the list for writing; through ->second this map type offers it as
            // const only.
            auto& list = it.value();
            auto heldIt = held.find(module);
            // Built once per module and kept across lines, so it grows together with the list
            // instead of being rebuilt for each key.
            if (heldIt == held.end()) heldIt = held.emplace(module, std::unordered_set<std::string>(list.begin(), list.end())).first;
            ExpandInto(key, key, list, heldIt->second);
        }
    }
}

void UpdateDLCDepList::SetDependenciesDic(const std::vector<std::string>& lines) {
    for (const auto& line : lines) {
        auto fields = SplitText(line, '\t');
        if (fields.empty() || m_dependencies.count(fields[0])) continue;
        std::string key = fields[0];
        fields.erase(fields.begin());
        m_dependencies.emplace(std::move(key), std::move(fields));
    }
}

void UpdateDLCDepList::ExpandDependencies(const std::string& resHash, const std::string& checkHash,
                                          std::vector<std::string>& expandDeps) {
    std::unordered_set<std::string> held(expandDeps.begin(), expandDeps.end());
    ExpandInto(resHash, checkHash, expandDeps, held);
}

// Walks depth first and adds a bundle before those it depends on. If a depends on b and c, and b
// on d, expanding a into an empty list gives b, d, c. The frames point into m_dependencies, so
// that map must not change during the walk.
void UpdateDLCDepList::ExpandInto(const std::string& resHash, const std::string& checkHash,
                                  std::vector<std::string>& expandDeps, std::unordered_set<std::string>& held) {
    // An explicit stack: a long chain must not exhaust the thread's stack.
    struct Frame {
        const std::vector<std::string>* deps;
        size_t next;
        std::string key;
    };
    auto found = m_dependencies.find(resHash);
    if (found == m_dependencies.end()) return;
    std::vector<Frame> stack{{&found->second, 0, resHash}};
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.next >= top.deps->size()) {
            stack.pop_back();
            continue;
        }
        const std::string dep = (*top.deps)[top.next++];
        // A bundle already in the list is neither added again nor descended into, which also ends
        // cycles that do not pass through checkHash.
        if (!held.insert(dep).second) continue;
        expandDeps.push_back(dep);
        // Tested before the cycle check: the first frame's key can equal checkHash, and a line
        // "a\ta" would otherwise be logged as a cycle.
        if (dep == top.key) continue;
        // Reached only when checkHash was not yet in the list; it has then been added like any
        // other dependency, but is not descended into.
        if (dep == checkHash) {
            if (cycleLogged_.insert(checkHash).second)
                ZBDebug::LogError("UpdateLogic - DLCDepList: " + checkHash + " 和 " + dep + " 循环依赖!");
            continue;
        }
        auto it = m_dependencies.find(dep);
        // push_back may move the frames in memory, so top must not be used after this.
        if (it != m_dependencies.end()) stack.push_back({&it->second, 0, dep});
    }
}
