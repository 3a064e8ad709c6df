/*
 * Decides which bundles have to be fetched and downloads files into a local folder.
 * SetDownloadAssetBundleInfos compares the server's list with the local one and drops what is
 * already on disk; DownloadFile then fetches one file, with retries. Running downloaders sit in
 * both m_currentRequests, which the progress figures are summed from, and _requestMap, which finds
 * them by name, so the two have to change together. The download and the HEAD query are routines
 * that wait by yielding each frame.
 */
#include "startup/update/asset_bundle_update.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "content/bundles/asset_bundle_utility.h"
#include "engine/web_request.h"
#include "runtime/logging/zb_debug.h"
#include "startup/update/md5_file.h"

// Calls finished once, after the last attempt, with an empty error on success. The strings are
// taken by value because the routine runs on after the caller's arguments are gone.
Framework::Tasks::Routine AssetBundleUpdate::DownloadFile(std::string fileName, OnDownloadFileFinished finished,
                                                          std::string subFolder, FileMode fileMode,
                                                          int64_t expectedSize, int32_t retries,
                                                          std::string saveFolder) {
    const std::string url = m_baseDownloadingURL + subFolder + "/" + fileName;
    const std::string localPath = (saveFolder.empty() ? m_options.LocalAssetBundlePath : saveFolder) + "/" + fileName;
    std::string error;
    for (;;) {
        if (ZBDebug::EnableLog)
            ZBDebug::Log("AssetBundleUpdate.DownloadFile filename = " + fileName + ", fileMode = " +
                         (fileMode == FileMode::Append ? "Append" : "Create") + ", url = " + url);
        auto downloader = std::make_shared<HttpDownloader>(url, fileName, localPath, expectedSize);
        downloader->SetTimeouts(connectMs_, totalMs_);
        // A file named by its digest carries its own checksum. For other names no expected MD5 is
        // set here.
        if (IsMd5Text(fileName)) {
            std::string md5 = fileName;
            std::transform(md5.begin(), md5.end(), md5.begin(), [](char c) { return static_cast<char>(std::tolower(c)); });
            downloader->SetExpectedMd5(md5);
        }
        const std::string tag = localPath + UpdateManager::DownloadFinishFileTag;
        std::error_code ec;
        // The marker is created before the request starts, and an existing one is left alone, so
        // its presence alone does not show that the file is complete.
        if (!std::filesystem::exists(tag, ec)) {
            std::filesystem::create_directories(std::filesystem::path(tag).parent_path(), ec);
            std::ofstream(tag, std::ios::binary);
        }
        m_currentRequests.push_back(downloader);
        _requestMap[fileName] = downloader;
        // The completion runs on the main thread, so plain flags are safe.
        auto done = std::make_shared<bool>(false);
        auto sent = std::make_shared<bool>(false);
        // The callbacks hold their own references to these values, so a late completion still has
        // somewhere to write if the routine is destroyed first.
        auto state = std::make_shared<int>(0);
        auto text = std::make_shared<std::string>();
        downloader->StartLoadAsync(
            [done, state, text](const std::string& e, int s) {
                *text = e;
                *state = s;
                *done = true;
            },
            [sent] { *sent = true; });
        while (!*done || !*sent) co_yield nullptr;
        // Reached once both callbacks have run. Dropping the downloader before a retry keeps a
        // finished attempt out of the progress figures.
        downloader->Dispose();
        Forget(downloader);
        error = *text;
        // Only errors with state 7 are retried. The count passed in uses up the allowance: with a
        // limit of 3 and 1 passed in, two more attempts could follow.
        if (!error.empty() && *state == 7 && retries < TimeoutRetryCountMax) {
            ++retries;
            ZBDebug::LogWarning("UpdateLogic - Download: " + fileName + "开始第" + std::to_string(retries) +
                                "次超时重下尝试...");
            fileMode = FileMode::Append;
            continue;
        }
        break;
    }
    if (finished) finished(fileName, expectedSize, error, localPath);
}

void AssetBundleUpdate::Forget(const std::shared_ptr<HttpDownloader>& d) {
    m_currentRequests.erase(std::remove(m_currentRequests.begin(), m_currentRequests.end(), d),
                            m_currentRequests.end());
    // Matches by pointer and not by name: if a newer download of the same file has taken over the
    // entry, it must stay.
    for (auto it = _requestMap.begin(); it != _requestMap.end();)
        it = it->second == d ? _requestMap.erase(it) : std::next(it);
}

void AssetBundleUpdate::ManualReleaseRequest(const std::string& fileName) {
    auto it = _requestMap.find(fileName);
    if (it == _requestMap.end()) return;
    // A copy, because Forget erases the map entry while still comparing against its argument; a
    // reference into the map would dangle.
    auto d = it->second;
    d->Dispose();
    Forget(d);
}

// The plain mean over running downloads, not weighted by size. It can fall when one ends and
// leaves the list: 0.9 and 0.1 give 0.5, then 0.1 alone.
float AssetBundleUpdate::GetDownloadProgress() const {
    if (m_currentRequests.empty()) return 0.f;
    float sum = 0;
    for (const auto& d : m_currentRequests) sum += d->downloadProgress();
    return sum / static_cast<float>(m_currentRequests.size());
}

int64_t AssetBundleUpdate::GetDownloadFileSize() const {
    int64_t sum = 0;
    for (const auto& d : m_currentRequests) sum += d->downloadedBytes();
    return sum;
}

std::string AssetBundleUpdate::GetSizeString(int64_t bytes) {
    char out[64];
    // For whole bytes this means at least one MB, so exactly MB bytes print as 1.00MB.
    if (bytes > MB - 1)
        std::snprintf(out, sizeof out, "%.2fMB", static_cast<double>(static_cast<float>(bytes) / static_cast<float>(MB)));
    else if (bytes > KB - 1)
        std::snprintf(out, sizeof out, "%.2fKB", static_cast<double>(static_cast<float>(bytes) / static_cast<float>(KB)));
    else
        std::snprintf(out, sizeof out, "%.2fB", static_cast<double>(static_cast<float>(bytes)));
    return out;
}

void AssetBundleUpdate::Clear() {
    for (auto& d : m_currentRequests) d->Dispose();
    m_currentRequests.clear();
    _requestMap.clear();
}

namespace {
std::string AssetBundleUpdateTrim(const std::string& s) {
    const size_t b = s.find_first_not_of(" \t\r\n\v\f");
    if (b == std::string::npos) return {};
    return s.substr(b, s.find_last_not_of(" \t\r\n\v\f") - b + 1);
}
}  // namespace

// A row has four tab-separated fields; lines with another count are skipped. One bad row fails the
// whole list, and the rows before it stay in list, so the result has to be checked before list is
// used.
bool AssetBundleUpdate::ResolvePatchesList(const std::string& bytes, std::vector<PatchesInfo>& list,
                                           std::string& error) {
    list.clear();
    error.clear();
    for (const auto& line : SplitText(bytes, '\n')) {
        const auto f = SplitText(line, '\t');
        if (f.size() != 4) continue;
        std::string size = AssetBundleUpdateTrim(f[3]);
        // Ten digits at most keep stoll from overflowing. 2147483647 passes, 2147483648 is refused
        // by the INT32_MAX test, and "-1" fails on its sign.
        const bool digits = !size.empty() && size.size() <= 10 &&
                            std::all_of(size.begin(), size.end(), [](char c) { return c >= '0' && c <= '9'; });
        if (!digits || std::stoll(size) > INT32_MAX) {
            error = "解析补丁列表失败:the size of " + f[0] + " is not a number";
            return false;
        }
        if (!IsContainedRelativePath(f[0]) || !IsContainedRelativePath(f[1]) || !IsMd5Text(f[2])) {
            error = "解析补丁列表失败:the row " + f[0] + " leaves the download folder or has no MD5";
            return false;
        }
        list.push_back({f[0], f[1], f[2], static_cast<int32_t>(std::stoll(size))});
    }
    return true;
}

// Blank lines are dropped and line ends trimmed, so "1.0\r\n\r\n2.0" gives two entries. No input
// is treated as an error.
bool AssetBundleUpdate::ResolveVersionList(const std::string& bytes, std::vector<std::string>& list,
                                           std::string& error) {
    list.clear();
    error.clear();
    for (const auto& line : SplitText(bytes, '\n')) {
        std::string t = AssetBundleUpdateTrim(line);
        if (!t.empty()) list.push_back(std::move(t));
    }
    return true;
}

void AssetBundleUpdate::SetDownloadAssetBundleInfos() {
    m_dowloadAssetInfos = AssetBundleInfos{};
    if (!m_serverAssetInfos) return;
    // With no local list everything on the server is taken, and the check of files on disk is not
    // run.
    if (!m_localAssetInfos) {
        m_dowloadAssetInfos = *m_serverAssetInfos;
        return;
    }
    for (const auto& [name, info] : *m_serverAssetInfos) {
        auto local = m_localAssetInfos->find(name);
        // New and changed bundles are kept; names found only in the local list are ignored.
        if (local == m_localAssetInfos->end() || local->second.MD5 != info.MD5) (*m_dowloadAssetInfos)[name] = info;
    }
    FilterDownloadAssetBundleInfos();
}

void AssetBundleUpdate::FilterDownloadAssetBundleInfos() {
    if (!m_dowloadAssetInfos) return;
    for (auto it = m_dowloadAssetInfos->begin(); it != m_dowloadAssetInfos->end();) {
        // Only a digest names a file here; anything else could leave the folder.
        bool present = false;
        if (IsMd5Text(it->second.MD5)) {
            const std::string path = m_options.LocalAssetBundlePath + "/" + it->second.MD5;
            std::error_code ec;
            // The content is hashed again because a file cut short has the right name too. An
            // unreadable one gives "", which matches no digest, and stays in the list.
            if (std::filesystem::is_regular_file(path, ec))
                present = AssetBundleMgr::AssetBundleUtility::GetMD5HashFromFile(path).value_or("") == it->second.MD5;
        }
        it = present ? m_dowloadAssetInfos->erase(it) : std::next(it);
    }
}

void AssetBundleUpdate::GetDownloadInfo(const AssetBundleInfos& infos, int32_t& count, float& size) {
    count = static_cast<int32_t>(infos.size());
    size = 0;
    for (const auto& [name, info] : infos) size += static_cast<float>(info.Size);
}

// A given callback is called once on each path: an empty message means success, while a failure
// passes size 0 and the current time.
Framework::Tasks::Routine AssetBundleUpdate::GetRemoteFileInfo(std::string fileName, OnGetRemoteFileInfo callback) {
    // No slash is put in between, unlike in DownloadFile, so the base must end with one or
    // fileName begin with one.
    auto request = engine::WebRequest::Head(m_baseDownloadingURL + fileName);
    request->SetTimeouts(connectMs_, totalMs_);
    request->Send();
    while (!request->isDone()) co_yield nullptr;
    const auto now = std::chrono::system_clock::now();
    if (!callback) co_return;
    if (!request->succeeded() || request->responseCode() < 200 || request->responseCode() >= 300) {
        const std::string why =
            request->error().empty() ? "HTTP status " + std::to_string(request->responseCode()) : request->error();
        callback(fileName, "获取服务器文件信息失败:" + why, 0, now);
        co_return;
    }
    const std::string length = request->ResponseHeader("Content-Length");
    int64_t size = 0;
    auto [end, ec] = std::from_chars(length.data(), length.data() + length.size(), size);
    // The whole header must be a number: "12ab" parses as 12 but stops early and is refused.
    if (length.empty() || ec != std::errc() || end != length.data() + length.size()) {
        callback(fileName, "无法获取文件长度", 0, now);
        co_return;
    }
    const std::string modified = request->ResponseHeader("Last-Modified");
    std::tm tm{};
    const char* parsed = modified.empty() ? nullptr : strptime(modified.c_str(), "%a, %d %b %Y %H:%M:%S GMT", &tm);
    if (!parsed) {
        callback(fileName, "无法获取文件最后修改时间", 0, now);
        co_return;
    }
    // timegm reads the fields as UTC, as the GMT header needs; mktime would shift them by the
    // device's time zone.
    callback(fileName, "", size, std::chrono::system_clock::from_time_t(timegm(&tm)));
}
