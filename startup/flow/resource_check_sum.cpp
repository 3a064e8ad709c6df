/*
 * Verifies the local bundle files against the MD5 in their names, on several tasks at once. DoFlow
 * acts only when the stored key asks for it; it lists the files, CheckMd5NewMul splits them into
 * slices, and the routine polls until the tasks are done. Files that fail are deleted and marked
 * for download, which does not make the step itself fail. Tasks and step share one slots object,
 * where a blank entry in ret means passed and a filled one names a failed file.
 */
#include "startup/flow/resource_check_sum.h"

#include <algorithm>
#include <filesystem>

#include "content/bundles/asset_bundle_utility.h"
#include "engine/player_prefs.h"
#include "runtime/core/multithread_async_op.h"
#include "runtime/logging/zb_debug.h"
#include "startup/update/md5_file.h"
#include "startup/update/update_listener.h"
#include "startup/update/update_manager.h"

namespace fs = std::filesystem;
using AssetBundleMgr::AssetBundleUtility;
using Framework::Tasks::Routine;

bool ResourceCheckSum::Md5Check::Done() const {
    return std::all_of(tasks_.begin(), tasks_.end(), [](const auto& t) { return t.IsCompleted(); });
}

void ResourceCheckSum::Md5Check::Wait() const {
    for (const auto& t : tasks_) t.Wait();
}

// Meaningful only once Done is true or Wait has returned: the slots start out blank, so a file not
// yet checked would count as passed.
std::vector<ResourceCheckSum::BundleInfo> ResourceCheckSum::Md5Check::Failed() const {
    return Remove(slots_->ret, [](const BundleInfo& b) { return b.md5.empty(); });
}

std::vector<ResourceCheckSum::BundleInfo> ResourceCheckSum::GetBundleInfosInDirectory(const std::string& directory) {
    std::vector<BundleInfo> result;
    result.reserve(25);
    std::error_code ec;
    if (!fs::is_directory(directory, ec)) return result;
    // An error while walking ends the listing quietly, and the files found so far are returned.
    for (fs::recursive_directory_iterator it(directory, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const std::string stem = it->path().stem().string();
        // The hash is what follows the last underscore of the name without its extension:
        // "ui_main_0f3c.ab" gives "0f3c". Names without an underscore, or with their only one in
        // front, are skipped and so never checked or deleted.
        const size_t at = stem.rfind('_');
        if (stem.empty() || at == std::string::npos || at == 0) continue;
        BundleInfo info;
        info.path = it->path().string();
        info.md5 = stem.substr(at + 1);
        result.push_back(std::move(info));
    }
    return result;
}

void ResourceCheckSum::GetBundleInfos(std::vector<BundleInfo>& out) const {
    out = GetBundleInfosInDirectory(AssetBundleUtility::LocalAssetBundlePath());
}

// Half-open ranges that cover 0 to n without gaps; the first r slices take one file more. Ten
// files on 4 tasks give q = 2, r = 2 and the slices 0-3, 3-6, 6-8, 8-10. With fewer files than
// tasks the last slices are empty, which is harmless.
std::vector<std::pair<size_t, size_t>> ResourceCheckSum::Slices(size_t n, int taskNum) {
    std::vector<std::pair<size_t, size_t>> slices;
    if (taskNum < 1) taskNum = 1;
    const size_t q = n / taskNum, r = n % taskNum;
    size_t start = 0;
    for (int k = 0; k < taskNum; ++k) {
        const size_t len = q + (static_cast<size_t>(k) < r ? 1 : 0);
        slices.emplace_back(start, start + len);
        start += len;
    }
    return slices;
}

void ResourceCheckSum::CheckMd5New(const BundleInfo& info, const std::string& path, size_t n,
                                   std::vector<BundleInfo>& ret) {
    std::error_code ec;
    const auto length = fs::file_size(path, ec);
    if (ec) {
        // Vanished or unreadable between listing and checking: failed.
        ret[n] = info;
        return;
    }
    // An empty file passes only if its name carries the MD5 of empty input, so a truncated bundle
    // is caught without hashing.
    if (length == 0) {
        ret[n] = info.md5 == kEmptyMd5 ? BundleInfo{} : info;
        return;
    }
    const std::string md5 = Md5OfFile(path);
    if (md5.empty()) ZBDebug::Log("UpdateLogic - GetMD5HashFromFile: " + path + " cannot be read");
    ret[n] = md5 == info.md5 ? BundleInfo{} : info;
}

std::shared_ptr<ResourceCheckSum::Md5Check> ResourceCheckSum::CheckMd5NewMul(std::vector<BundleInfo> bundleInfos,
                                                                             int taskNum) {
    auto check = std::make_shared<Md5Check>();
    auto slots = check->slots_;
    slots->infos = std::move(bundleInfos);
    // Both vectors get their full size before the first task starts. Each task then writes only to
    // its own range of ret and its own counter, so no lock is needed, but a resize while tasks run
    // would break this.
    slots->ret.assign(slots->infos.size(), BundleInfo{});
    const auto slices = Slices(slots->infos.size(), taskNum);
    slots->nums.assign(slices.size(), 0);
    for (size_t k = 0; k < slices.size(); ++k) {
        const size_t begin = slices[k].first, end = slices[k].second;
        check->tasks_.push_back(Framework::Tasks::MultithreadAsyncOp::ExecuteTask([slots, k, begin, end] {
            for (size_t i = begin; i < end; ++i) {
                ++slots->nums[k];
                try {
                    CheckMd5New(slots->infos[i], slots->infos[i].path, i, slots->ret);
                } catch (...) {
                    // An exception must not leave the slot blank, as that would read as passed.
                    slots->ret[i] = slots->infos[i];
                }
            }
        }));
    }
    return check;
}

Routine ResourceCheckSum::DoFlow() {
    isError = false;
    if (engine::PlayerPrefs::GetInt(AssetBundleUtility::RESOURCE_CHECKSUM_KEY, 0) != 1) co_return;
    co_yield StartResourceCheckSum();
    if (auto* l = Listener()) l->ResourceCheckSumFinished();
    // Cleared only after the check has finished, so a check that was stopped halfway is done again
    // on the next run.
    engine::PlayerPrefs::SetInt(AssetBundleUtility::RESOURCE_CHECKSUM_KEY, 0);
}

Routine ResourceCheckSum::StartResourceCheckSum() {
    m_isDone = false;
    std::vector<BundleInfo> records;
    GetBundleInfos(records);
    co_yield CheckSumFilesMul(AssetBundleUtility::LocalAssetBundlePath(), std::move(records), kTaskNum, true);
    m_isDone = true;
}

Routine ResourceCheckSum::CheckSumFilesMul(std::string directory, std::vector<BundleInfo> bundleInfos, int taskNum,
                                           bool checkFailedDelete) {
    // The check object is shared with the tasks' slots, so a stopped step
    // leaves it alive until they ended.
    auto check = CheckMd5NewMul(std::move(bundleInfos), taskNum);
    while (!check->Done()) co_yield nullptr;
    // Safe to read without a lock, since every task has completed by now.
    const auto failed = check->Failed();
    if (failed.empty()) {
        ZBDebug::LogError("UpdateLogic - ResourceCheckSum: " + directory + " 文件校验成功");
        co_return;
    }
    if (auto* l = Listener()) l->CheckFileFail();
    std::string text = "UpdateLogic - ResourceCheckSum: " + directory + " 文件校验失败 = ";
    for (const auto& info : failed) {
        text += info.path + "\t";
        if (checkFailedDelete) {
            std::error_code ec;
            if (!fs::remove(info.path, ec) && ec) ZBDebug::LogError("UpdateLogic - ResourceCheckSum: " + ec.message());
        }
        // The table is told by file name, without the directory. This happens even when the
        // deletion failed, so the file is still due for download.
        UpdateManager::GetInstance().SetServerVersionHashState(fs::path(info.path).filename().string(),
                                                               ResState::NeedDownload, false, true);
    }
    ZBDebug::LogError(text);
}
