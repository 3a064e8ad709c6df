#include "runtime/platform/sdk_mgr.h"

#include "engine/application.h"
#include "runtime/platform/platform_tool.h"

namespace SDK {

std::string SDKBase::GetChannelDeviceID() { return Core::PlatformTool::Instance()->getDeviceID(); }

void SDKBase::Exit() { engine::Application::Quit(); }

SDKMgr& SDKMgr::Instance() {
    static SDKMgr mgr;
    return mgr;
}

}  // namespace SDK
