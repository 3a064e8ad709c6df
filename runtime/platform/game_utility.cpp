#include "runtime/platform/game_utility.h"

#include <mutex>

#include "engine/random.h"

namespace Core {

namespace {
std::mutex g_gameUtilityMutex;
std::function<bool(const std::string&)> g_exists;
}  // namespace

void GameUtility::SetTableExists(std::function<bool(const std::string& key)> exists) {
    std::lock_guard lock(g_gameUtilityMutex);
    g_exists = std::move(exists);
}

std::string GameUtility::GetAbTestBinConfigKey(const std::string& folder, const std::string& defaultName,
                                               const std::string& name, const std::string& tag,
                                               const std::string& tagSeparator, std::string& defaultKey) {
    std::string prefix = folder.empty() ? std::string() : folder + "/";
    defaultKey = prefix + defaultName + ".bin";
    if (tag.empty()) return defaultKey;
    std::string tagged = prefix + name + tagSeparator + tag + ".bin";
    std::function<bool(const std::string&)> exists;
    {
        std::lock_guard lock(g_gameUtilityMutex);
        exists = g_exists;
    }
    return exists && exists(tagged) ? tagged : defaultKey;
}

void GameUtility::InitState(int32_t seed) { engine::Random::InitState(seed); }
int32_t GameUtility::RangeInt(int32_t min, int32_t max) { return engine::Random::Range(min, max); }

}  // namespace Core
