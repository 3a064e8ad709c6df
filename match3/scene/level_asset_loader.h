#pragma once
// Where the level scene gets its assets: the host's asset loader, asked by
// asset path for templates (view and target objects) and text assets
// (configuration tables). Without an installed loader nothing is held.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class GameObject;
}

namespace Core {

class LevelAssetLoader {
public:
    struct Callbacks {
        // Whether the loader holds the path (loads nothing).
        std::function<bool(const std::string& path)> has;
        // A new scene object made from the path's template; null when it is no template.
        std::function<engine::GameObject*(const std::string& path)> instantiate;
        // One reference to the path's template is given back.
        std::function<void(const std::string& path)> release;
        // The bytes of a text asset; nothing when the path is no text asset.
        std::function<std::optional<std::vector<uint8_t>>(const std::string& path)> loadText;
    };
    static void Install(Callbacks callbacks);
    // The path's template itself (the loader keeps it); null when it is no template.
    static void InstallTemplates(std::function<engine::GameObject*(const std::string& path)> loadTemplate);
    static bool Has(const std::string& path);
    static engine::GameObject* Instantiate(const std::string& path);
    static void Release(const std::string& path);
    static std::optional<std::vector<uint8_t>> LoadText(const std::string& path);
    static engine::GameObject* Template(const std::string& path);
};

}  // namespace Core
