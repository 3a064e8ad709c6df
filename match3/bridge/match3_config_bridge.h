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

    // Reads through the configuration-table manager (its asset loader decides
    // where the bytes come from). The manager must outlive the wiring.
    static void UseTableManager(config::FlatbufferObjManager& manager);
};

}  // namespace Core
