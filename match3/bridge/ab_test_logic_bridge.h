#pragma once
// The A/B test service as the match-3 core asks it: content variants by
// index and the level data group. Empty answers without an installed service.

#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace Core {

class ABTestLogicBridge {
public:
    struct Callbacks {
        std::function<std::string(int32_t index)> getTestContentDataType;
        std::function<std::string(int32_t index)> getTestContentGroupPrefix;
        std::function<std::string()> getLevelDataGroupPrefix;
        std::function<void(int32_t index, const std::string& value)> setTestContentData;
    };
    static void Install(Callbacks callbacks);

    static std::string GetTestContentDataType(int32_t index);
    static std::string GetTestContentGroupPrefix(int32_t index);
    static std::string GetLevelDataGroupPrefix();
    static void SetAB(int32_t index, const std::string& value);
};

}  // namespace Core
