#pragma once
// The application's built-in resources: text assets read from a folder the
// host names (by name without extension: "AppConfig" finds AppConfig.json,
// .txt or .bytes), and object templates the host or a test registers.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class GameObject;
class Texture;

class Resources {
public:
    static void SetRoot(std::string folder);
    static std::string root();
    // The text asset of that name, or none when missing or unreadable. Names
    // that leave the folder are refused.
    static std::optional<std::string> LoadText(std::string_view name);
    // The image asset of that name (name + ".png"), named after it; none when
    // missing, unreadable or not a PNG.
    static std::shared_ptr<Texture> LoadTexture(std::string_view name);

    // Object templates are makers: Load keeps the first object made (null
    // from the maker: missing), Instantiate makes a fresh tree with its
    // references wired, as a copy of the template would have them.
    static void RegisterTemplate(std::string name, std::function<GameObject*()> make);
    static GameObject* Load(std::string_view name);
    static GameObject* Instantiate(std::string_view name);
    // Forgets the root and the registered templates (tests).
    static void Reset();
};

}  // namespace engine
