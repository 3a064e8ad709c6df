#pragma once
// Where the match-3 core gets its configuration tables: the host installs a
// reader (the configuration-table manager, or test data) when it wires a level.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace config {
class FlatbufferObjManager;
}

namespace Core {

class Match3ConfigBridge {
public:
    using Bytes = std::vector<uint8_t>;
    using ReadCallback = std::function<std::optional<Bytes>(std::string_view name)>;
    using ExistCallback = std::function<bool(std::string_view name)>;

    static void SetReadConfig(ReadCallback cb);
    static void SetExistEntryAddress(ExistCallback cb);

    // The bytes of the named table, or nothing when the host has none.
    static std::optional<Bytes> ReadConfig(std::string_view name);
    // Whether the host reports a config asset of that name; false without a callback.
    static bool ExistEntryAddress(std::string_view name);

    // The app's persistent data folder, set by the host.
    static void SetPersistentDataPath(std::string path);
    static std::string persistentDataPath();

    // The app's data folder, set by the host.
    static void SetDataPath(std::string path);
    static std::string dataPath();

    // Level files: (level, data group, middle name or none) -> bytes, nothing
    // when the host has no such file or no reader is installed.
    using LevelBytesCallback =
        std::function<std::optional<Bytes>(int32_t level, std::string_view levelDataType,
                                            const std::optional<std::string>& middleName)>;
    static void SetLoadLevelConfigBytes(LevelBytesCallback cb);
    static std::optional<Bytes> LoadLevelDataBytes(int32_t level, std::string_view levelDataType,
                                                   const std::optional<std::string>& middleName);
    static std::optional<Bytes> LoadLevelConfigBytes(std::string_view levelDataType,
                                                     const std::optional<std::string>& middleName) {
        return LoadLevelDataBytes(0, levelDataType, middleName);
    }

    // The asset path of a configuration table ("Assets/ConfigAssetsData/Data/"
    // + name + ".bytes"); nothing for a name that could leave that folder.
    static std::optional<std::string> ConfigAssetPath(std::string_view name);
    // A relative name of "/"-separated parts: not empty, no empty, "." or ".."
    // part, no backslash, no colon, no control character, not rooted.
    static bool IsSafeRelativeName(std::string_view name);

    // Reads through the configuration-table manager (its asset loader decides
    // where the bytes come from). The manager must outlive the wiring.
    static void UseTableManager(config::FlatbufferObjManager& manager);
};

}  // namespace Core
