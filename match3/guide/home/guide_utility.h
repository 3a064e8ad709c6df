#pragma once
// The names of the home guide's tables under the A/B test, and the per-account
// guide paths handed to the scripts.

#include <string>

namespace Core {

class GuideUtility {
public:
    static constexpr const char* levelConfigName = "LevelGuideData";

    static std::string GuideDataPath();
    static std::string GuideControlGroupPath();
    static std::string LevelGuideDataPath();
    static std::string LevelGuideControlGroupPath() { return "LevelGuideData/GuideControlGroup.bin"; }
    static std::string GuideArchivePath();
    static std::string LevelGuideArchivePath();
    static std::string GuideLogPath();
};

}  // namespace Core
