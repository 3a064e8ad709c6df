#pragma once
// Look after the local bundle folder: CheckAndRepair fetches the files the
// current and next versions need and lack, in up to three passes;
// CheckUselessResources deletes the files no version row needs any more.

#include <cstdint>
#include <string>
#include <vector>

#include "startup/flow/hot_update_flow.h"
#include "startup/update/res_item_data.h"

class CheckAndRepair : public HotUpdateFlow {
public:
    static constexpr int kPasses = 3;
    Framework::Tasks::Routine DoCheckAndRepair();
    Framework::Tasks::Routine DownloadAssetBundleInfos(std::vector<ResItemPtr> assetInfos);
    void OnDownloadFileFinished(const std::string& fileName, int64_t fileSize, const std::string& error,
                                const std::string& filePath);
    void Stop() override;

protected:
    Framework::Tasks::Routine DoFlow() override;

private:
    int retryCnt = 0;
    int64_t m_downloadSize = 0;
    int64_t patchesSize = 0;
    bool isDone = false;
    std::string current_;
};

class CheckUselessResources : public HotUpdateFlow {
public:
    static HotUpdateAttribute Attribute() { return {UpdateFlow::CheckUselessResources, 6}; }
    // Returns the names deleted.
    std::vector<std::string> __CheckAndDeleteUselessResources();

protected:
    Framework::Tasks::Routine DoFlow() override;
};
