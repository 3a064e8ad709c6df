#pragma once
// Plain records other subsystems use (a goal's sprite, scene-object
// identifiers and their hierarchy paths, fly-path assets) and the choice of
// the built-in start-up text table by language.

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "match3/view/view_com_util.h"
#include "runtime/motion/fly_path_asset.h"

namespace Core {

struct EngineTargetTypeSpriteMap {
    int32_t type = 0;  // the level goal kind (TargetDataId)
    SpritePtr sprite;
};

// An object's local identifier for the home editor's sorting: none is kept
// in this build, so every object answers 0.
class GuidComponent : public engine::Component {
public:
    int64_t GetGuid() const { return 0; }
    void SetGuid(int64_t) {}
};

struct GuidMapping {
    std::optional<std::map<int64_t, std::string>> guidToHierarchyPathMap;
    std::optional<std::map<std::string, int64_t>> pathToGuidMap;

    std::string ToJson() const;
    // Nothing for text that is not such an object; a member that is absent leaves its map unset.
    static std::optional<GuidMapping> FromJson(const std::string& text);
};

struct FlyPathScriptableObject {
    std::vector<FlyPathConfig> FlyPathConfigs;
    void Add(FlyPathConfig config) { FlyPathConfigs.push_back(std::move(config)); }
    void AddAddRange(const std::vector<FlyPathConfig>& configs) {
        FlyPathConfigs.insert(FlyPathConfigs.end(), configs.begin(), configs.end());
    }
};

// The start-up texts by language number (EN 3, SC 4; the localisation owns
// the full list and installs the hooks below).
class UpdateLanguage {
public:
    using TextMap = std::map<int32_t, std::string>;
    static constexpr int32_t EN = 3;
    static constexpr int32_t SC = 4;
    // The language preload manager's load: false when the table is missing; the map is always handed back.
    static inline std::function<bool(int32_t, TextMap&)> TryLoadConfig;
    static inline std::function<bool()> IsMainlandChannel;
    // The language's name for the error line; the number without it.
    static inline std::function<std::string(int32_t)> LanguageName;

    static TextMap getUpdateLanguage(int32_t type);
};

}  // namespace Core
