/*
 * Turns a version file, local or fetched, into rows and reports the result once. Start decides
 * between the local copy and DownloadVersion; a fetched text passes through LoadSuccess, which
 * saves it, checks the saved file and hands it to ResolveVersionData. Failures on either path meet
 * in DownloadVersionFailure. The flag ended_ is shared by both final methods: the first to run
 * sets it and later calls return at once, so one loader object serves one run.
 */
#include "startup/flow/load_server_version.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include "content/bundles/asset_bundle_utility.h"
#include "engine/atomic_file_writer.h"
#include "runtime/logging/zb_debug.h"
#include "startup/config/app_config.h"
#include "startup/update/update_listener.h"
#include "startup/update/update_manager.h"

namespace fs = std::filesystem;
using Framework::Tasks::Routine;

LoadServerVersion::LoadServerVersion(UpdateManager* manager, std::string url, std::string savePath, int32_t resVer,
                                     std::string md5, ResolveVersionCallback successCallback,
                                     std::function<void()> failCallback)
    : m_flow(manager),
      m_url(std::move(url)),
      m_savePath(std::move(savePath)),
      m_md5(std::move(md5)),
      m_resVer(resVer),
      m_successCallback(std::move(successCallback)),
      m_failCallback(std::move(failCallback)) {}

Routine LoadServerVersion::Start() {
    std::error_code ec;
    if (m_savePath.empty() || !fs::exists(m_savePath, ec)) {
        co_yield DownloadVersion();
        co_return;
    }
    std::string text;
    {
        std::ifstream in(m_savePath, std::ios::binary);
        if (!in) {
            DownloadVersionFailure(m_savePath + " cannot be read", 0);
            co_return;
        }
        std::ostringstream all;
        all << in.rdbuf();
        text = all.str();
    }
    // A local copy that fails the check ends the run as failed; it is not fetched again here.
    // Check has deleted it, so a new loader would go to the server.
    if (!Check(m_savePath, text)) {
        DownloadVersionFailure(m_savePath + " validation failed!\n" + text, 0);
        co_return;
    }
    const auto lineEnd = text.find('\n');
    // A matching MD5 says nothing about the version, so the first line is compared as well. A file
    // saying 12 when 13 is wanted, or a lone "13" without a line end, is fetched again.
    if (!text.empty() && lineEnd != std::string::npos && text.substr(0, lineEnd) == std::to_string(m_resVer)) {
        ResolveVersionData(text);
        co_return;
    }
    co_yield DownloadVersion();
}

Routine LoadServerVersion::DownloadVersion() {
    // The callbacks capture this, so the loader must stay alive until the request has ended.
    co_yield m_flow->OnConnectHttps(
        m_url, "", [this](const std::string& text) { LoadSuccess(text); },
        [this](const std::string& error, long code) { DownloadVersionFailure(error, code); });
    // A request that ended without either answer (stopped) still fails once.
    if (!ended_) DownloadVersionFailure(m_url + ": no answer", 0);
}

// Has a side effect: an invalid file is deleted. The MD5 is taken from the file on disk, not from
// text, so the file must be written first. Without an MD5 the line end is part of the comparison,
// which keeps version 1 from accepting a file that starts with "13".
bool LoadServerVersion::Check(const std::string& path, const std::string& text) {
    bool valid;
    if (!m_md5.empty())
        valid = AssetBundleMgr::AssetBundleUtility::GetMD5HashFromFile(path).value_or("") == m_md5;
    else
        valid = text.rfind(std::to_string(m_resVer) + "\n", 0) == 0;
    if (!valid) {
        std::error_code ec;
        fs::remove(path, ec);
    }
    return valid;
}

void LoadServerVersion::LoadSuccess(const std::string& text) {
    if (m_savePath.empty() || text.empty()) {
        DownloadVersionFailure(m_savePath.empty() ? "no save path for " + m_url : m_url + " answered an empty body",
                               0);
        return;
    }
    try {
        fs::create_directories(fs::path(m_savePath).parent_path());
        std::string error;
        // A failed write is thrown so that it leaves through the same catch as a directory that
        // cannot be created.
        if (!engine::AtomicFileWriter::WriteFile(m_savePath, text, &error)) throw std::runtime_error(error);
        if (!Check(m_savePath, text)) {
            DownloadVersionFailure(m_savePath + " validation failed!\n" + text, 0);
            return;
        }
        // If the success callback throws, ended_ is already set, so the catch below cannot call
        // the failure callback as well.
        ResolveVersionData(text);
    } catch (const std::exception& e) {
        DownloadVersionFailure(e.what(), 0);
    }
}

void LoadServerVersion::DownloadVersionFailure(const std::string& error, long errorCode) {
    if (ended_) return;
    ended_ = true;
    std::error_code ec;
    // remove also returns false when the file is already gone; only a real error is logged.
    if (!m_savePath.empty() && fs::exists(m_savePath, ec) && !fs::remove(m_savePath, ec) && ec)
        ZBDebug::LogError("UpdateLogic - LoadServerVersion: 删除" + m_savePath + "失败, " + ec.message());
    ZBDebug::LogError("UpdateLogic - LoadServerVersion: " + error + ", " + std::to_string(errorCode));
    if (m_failCallback) m_failCallback();
    if (auto* l = m_flow->listener.get()) l->LoadServerVersionFailure(m_flow->m_updateTime, static_cast<int>(errorCode), nullptr);
}

void LoadServerVersion::ResolveVersionData(const std::string& text) {
    if (ended_) return;
    ended_ = true;
    std::string depList, patch = AppConfig::Instance().CsPatchName(), versionID, error;
    std::shared_ptr<NameTable> rows;
    std::shared_ptr<GroupTable> groups;
    // An unreadable text is not a failure here: the rows read so far are used.
    UpdateManager::ResolveDecryptedVersionData(text, depList, rows, groups, patch, versionID, error);
    if (m_successCallback) m_successCallback(depList, rows, groups, patch);
}
