#pragma once
// The application's built-in resources: text assets read from a folder the
// host names (by name without extension: "AppConfig" finds AppConfig.json,
// .txt or .bytes), and object templates the host or a test registers.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

class GameObject;

class Resources {
public:
    static void SetRoot(std::string folder);
    static std::string root();
    // The text asset of that name, or none when missing or unreadable. Names
    // that leave the folder are refused.
    static std::optional<std::string> LoadText(std::string_view name);

    // A template made on first load and kept (null from the maker: missing).
    static void RegisterTemplate(std::string name, std::function<GameObject*()> make);
    static GameObject* Load(std::string_view name);
    // Forgets the root and the registered templates (tests).
    static void Reset();
};

}  // namespace engine
