#pragma once
// The device's id, as the QA robot reports it ("deviceId"); set when the host wires a level.

#include <string>

namespace Core {

class SystemInfoBridge {
public:
    static void SetDeviceUniqueIdentifier(std::string id);
    static std::string deviceUniqueIdentifier();
};

}  // namespace Core
