/*
 * Chooses the names of the guide tables from what AbTestLogic reports, and joins the account paths
 * to the user data folder. Without an AbTestLogic instance the queried strings stay empty and the
 * GuideData folder is chosen.
 */
#include "match3/guide/home/guide_utility.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "data/storage/user_data_folder.h"
#include "runtime/logging/debug.h"
#include "runtime/platform/ab_test_logic.h"
#include "runtime/platform/game_utility.h"

namespace Core {

namespace {

std::string InAccount(const std::string& relative) {
    // The folder is asked for on each call and not cached, so a changed folder shows in the next
    // path.
    return (std::filesystem::path(storage::UserDataFolder::Get()) / relative).string();
}

// One query gives two answers: the flag comes back through the reference argument and the type as
// the return value. Pass null when only the flag is wanted, as GuideControlGroupPath does.
bool UseLevelGuide(std::string* guideDataType) {
    bool useLevelGuide = false;
    std::string type;
    if (AbTestLogic* ab = AbTestLogic::GetInstance()) type = ab->GetGuideDataType(useLevelGuide).value_or(std::string());
    if (guideDataType != nullptr) *guideDataType = type;
    return useLevelGuide;
}

}  // namespace

std::string GuideUtility::GuideDataPath() {
    std::string configName;
    if (AbTestLogic* ab = AbTestLogic::GetInstance()) configName = ab->GetGuideConfigName().value_or(std::string());
    std::string type;
    // UseLevelGuide also fills type, so it has to run before type is passed to the key lookup
    // below.
    const std::string folder = UseLevelGuide(&type) ? levelConfigName : "GuideData";
    std::string defaultKey;
    const std::string key = GameUtility::GetAbTestBinConfigKey(folder, folder, configName, type, "", defaultKey);
    Debug::Log("GuideData配置使用路径:" + key);
    return key;
}

std::string GuideUtility::GuideControlGroupPath() {
    const std::string key = UseLevelGuide(nullptr) ? "LevelGuideData/GuideControlGroup.bin" : "GuideData/GuideControlGroup.bin";
    Debug::Log("GuideControlGroup配置使用路径:" + key);
    return key;
}

std::string GuideUtility::LevelGuideDataPath() {
    std::string tag;
    if (AbTestLogic* ab = AbTestLogic::GetInstance()) tag = ab->GetLevelDataType().value_or(std::string());
    // std::toupper is undefined for negative values other than EOF, so the character is taken as
    // unsigned char.
    std::transform(tag.begin(), tag.end(), tag.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    std::string defaultKey;
    const std::string key =
        GameUtility::GetAbTestBinConfigKey(levelConfigName, levelConfigName, levelConfigName, tag, "", defaultKey);
    Debug::Log("GuideData配置使用路径:" + key);
    return key;
}

std::string GuideUtility::GuideArchivePath() { return InAccount("GuideData/GuideGameArchive.bin"); }
std::string GuideUtility::LevelGuideArchivePath() { return InAccount("GuideData/GuideLevelArchive.bin"); }
// The trailing slash survives the join, so a file name can be appended directly.
std::string GuideUtility::GuideLogPath() { return InAccount("GuideData/Log/"); }

}  // namespace Core
