#pragma once
// The step that brings the version tables up to date: reads the current
// server version file and, for a gray-release device, the next one, carries
// the known file states over into the new tables and runs the light download
// checkout for the steps after it.

#include <memory>
#include <string>

#include "startup/flow/hot_update_flow.h"
#include "startup/update/res_item_data.h"

class UpdateResourcesVersion : public HotUpdateFlow {
public:
    static HotUpdateAttribute Attribute() { return {UpdateFlow::UpdateResourcesVersion, 7}; }

    Framework::Tasks::Routine LoadServerVersion(std::string versionFileName);
    Framework::Tasks::Routine LoadNextServerVersion(std::string nextVersionFileName);
    void LoadServerFinish(const std::string& dlcDepListName, std::shared_ptr<NameTable> serverVersion,
                          std::shared_ptr<GroupTable> dlcDict, const std::string& csPatchName);
    void LoadNextServerFinish(const std::string& dlcDepListName, std::shared_ptr<NameTable> serverVersion,
                              std::shared_ptr<GroupTable> dlcDict, const std::string& csPatchName);
    void DownloadServerVersionFailed();
    void DownloadNextServerVersionFailed();

protected:
    Framework::Tasks::Routine DoFlow() override;

private:
    // Known rows keep their state; a row whose content changed is fetched again.
    void CarryOver(NameTable& fresh, const NameTable* old) const;
    std::string m_versionUrl, m_nextVersionUrl;
};
