#pragma once
// Obtains one version file for a step: the local copy when it is valid and
// describes the wanted resource version, else the server's, then validated
// (by its MD5 when one is known, else by its first line) and read into rows.
// Every run ends in exactly one of the two callbacks.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "runtime/core/enumerator.h"
#include "startup/update/res_item_data.h"

class UpdateManager;

class LoadServerVersion {
public:
    // (dependency list name, rows by name, names by module, code patch name)
    using ResolveVersionCallback = std::function<void(const std::string&, std::shared_ptr<NameTable>,
                                                      std::shared_ptr<GroupTable>, const std::string&)>;

    LoadServerVersion(UpdateManager* manager, std::string url, std::string savePath, int32_t resVer, std::string md5,
                      ResolveVersionCallback successCallback, std::function<void()> failCallback);

    Framework::Tasks::Routine Start();
    Framework::Tasks::Routine DownloadVersion();
    void LoadSuccess(const std::string& text);
    bool Check(const std::string& path, const std::string& text);
    void DownloadVersionFailure(const std::string& error, long errorCode);
    void ResolveVersionData(const std::string& text);

    bool ended() const { return ended_; }

private:
    UpdateManager* m_flow;
    std::string m_url;
    std::string m_savePath;
    std::string m_md5;
    int32_t m_resVer;
    ResolveVersionCallback m_successCallback;
    std::function<void()> m_failCallback;
    bool ended_ = false;
};
