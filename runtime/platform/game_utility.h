#pragma once
// The key of an A/B-tested configuration table, and a few constant or
// engine-backed values for the scripts.

#include <cstdint>
#include <functional>
#include <string>

namespace Core {

class GameUtility {
public:
    // "folder/name<sep>tag.bin" when such a table exists, else
    // "folder/defaultName.bin" (also returned through defaultKey).
    static std::string GetAbTestBinConfigKey(const std::string& folder, const std::string& defaultName,
                                             const std::string& name, const std::string& tag,
                                             const std::string& tagSeparator, std::string& defaultKey);
    // Whether a configuration table exists under a key (the table manager
    // installs its answer; without one no tagged table exists).
    static void SetTableExists(std::function<bool(const std::string& key)> exists);

    static int GetDeviceGrade() { return 0; }
    static int GetAppEnvironment() { return sizeof(void*) == 8 ? 64 : sizeof(void*) == 4 ? 32 : 0; }
    static void InitState(int32_t seed);
    static int32_t RangeInt(int32_t min, int32_t max);
};

}  // namespace Core
