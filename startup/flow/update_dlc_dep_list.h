#pragma once
// The bundle dependency list of the current (and, for a gray-release device,
// the next) resource version, and the expansion that adds to every module's
// bundle list all the bundles its bundles depend on, depth first.
//
// List file: lines split at "\n" ("\r" stays part of the last field); each
// line's TAB-separated fields are a bundle key and the keys it depends on;
// only the first line of a key counts. Its name ends with "_<md5>" of its
// bytes; a list whose bytes differ is deleted. A list name that would leave
// its folder is refused.

#include <string>
#include <unordered_set>
#include <vector>

#include <tsl/ordered_map.h>

#include "startup/flow/hot_update_flow.h"
#include "startup/update/res_item_data.h"

class UpdateDLCDepList : public HotUpdateFlow {
public:
    using Dependencies = tsl::ordered_map<std::string, std::vector<std::string>>;

    Framework::Tasks::Routine DownloadDLCDepList(std::string depListName);
    Framework::Tasks::Routine DownloadNextDLCDepList(std::string nextDepListName);
    void OnDownloadDLCDepListSuccess(const std::string& text) { OnListSuccess(m_depListPath, text); }
    void OnDownloadNextDLCDepListSuccess(const std::string& text) { OnListSuccess(m_nextDepListPath, text); }
    void OnDownloadDLCDepListFail(const std::string& error, long errorType) { OnListFail(m_depListPath, m_url, error, errorType); }
    void OnDownloadNextDLCDepListFail(const std::string& error, long errorType) {
        OnListFail(m_nextDepListPath, m_nextUrl, error, errorType);
    }
    static bool Check(const std::string& path);
    void LoadDLCDepList(const std::string& depListPath, const NameTable* versionTable, GroupTable* moduleTable);
    void SetDependenciesDic(const std::vector<std::string>& lines);
    // Adds what resHash depends on to expandDeps; a cycle back to checkHash
    // is logged once per module list and ends there.
    void ExpandDependencies(const std::string& resHash, const std::string& checkHash,
                            std::vector<std::string>& expandDeps);
    // Reads a list text into the module table (the fuzz target's entry).
    void ExpandText(const std::string& text, const NameTable& versionTable, GroupTable& moduleTable);

    const Dependencies& dependencies() const { return m_dependencies; }
    const std::string& depListPath() const { return m_depListPath; }

protected:
    Framework::Tasks::Routine DoFlow() override;

private:
    void OnListSuccess(const std::string& path, const std::string& text);
    void OnListFail(const std::string& path, const std::string& url, const std::string& error, long code);
    bool NameIsContained(const std::string& name);
    // held mirrors expandDeps, so a long module list is searched in constant time.
    void ExpandInto(const std::string& resHash, const std::string& checkHash, std::vector<std::string>& expandDeps,
                    std::unordered_set<std::string>& held);

    std::string m_depListPath, m_nextDepListPath;
    std::string m_url, m_nextUrl;
    Dependencies m_dependencies;
    std::unordered_set<std::string> cycleLogged_;
};
