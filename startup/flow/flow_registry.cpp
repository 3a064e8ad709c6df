// The step types of an update run, in declaration order. Steps without an
// attribute (the dependency list, the repair) are listed but never run by the
// runner.

#include "startup/flow/check_and_repair.h"
#include "startup/flow/download_patches.h"
#include "startup/flow/get_app_version.h"
#include "startup/flow/hot_update_flow.h"
#include "startup/flow/resource_check_sum.h"
#include "startup/flow/update_dlc_dep_list.h"
#include "startup/flow/update_resources_version.h"

namespace {

template <class T>
FlowType Attributed(const char* name) {
    return {name, T::Attribute(), [] { return std::make_shared<T>(); }};
}

template <class T>
FlowType Plain(const char* name) {
    return {name, std::nullopt, [] { return std::make_shared<T>(); }};
}

}  // namespace

const std::vector<FlowType>& RegisteredFlowTypes() {
    static const std::vector<FlowType> types = {
        Plain<CheckAndRepair>("CheckAndRepair"),
        Attributed<CheckAppVersion>("CheckAppVersion"),
        Attributed<CheckUselessResources>("CheckUselessResources"),
        Attributed<DownLoadCSPatch>("DownLoadCSPatch"),
        Attributed<DownloadPatches>("DownloadPatches"),
        Attributed<GetAppVersion>("GetAppVersion"),
        Attributed<NextVersionUpdate>("NextVersionUpdate"),
        Attributed<ResourceCheckSum>("ResourceCheckSum"),
        Plain<UpdateDLCDepList>("UpdateDLCDepList"),
        Attributed<UpdateResourcesVersion>("UpdateResourcesVersion"),
    };
    return types;
}
