/*
 * Binds a file-reading function into Lua and then replaces the module searchers with a chunk that
 * calls it, so the binding must come first.
 */
#include "tools/shared/story_scripts.h"

#include <cctype>
#include <filesystem>
#include <optional>

#include "engine/file_reader.h"
#include "services/lua/binding/lua_binding.h"

namespace {

struct StoryScripts {};

bool StoryScriptName(const std::string& name) {
    if (name.empty() || name.size() > 64) return false;
    // The cast matters: isalnum is undefined for a negative char.
    for (char c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_')) return false;
    return true;
}

}  // namespace

void InstallStoryScripts(Lua::Env& lua, const std::string& folder) {
    // The folder is captured by value, as the function outlives this call. An empty optional
    // reaches the chunk below as nil.
    Lua::Class<StoryScripts>(lua, "StoryScripts").Static("Source", [folder](std::string name) -> std::optional<std::string> {
        if (!StoryScriptName(name)) return std::nullopt;
        std::string text;
        if (!engine::FileReader::ReadAll((std::filesystem::path(folder) / (name + ".lua")).string(), text)) return std::nullopt;
        return text;
    });
    // Searcher 1, for preloaded modules, is kept. "t" admits source text but no precompiled
    // chunks, and a syntax error is raised by assert.
    lua.DoString(R"(
        local source = CS.StoryScripts.Source
        package.searchers = {package.searchers[1], function(name)
            local text = source(name)
            if text == nil then return "\n\tno story script '" .. tostring(name) .. "'" end
            return assert(load(text, "@" .. name .. ".lua", "t")), name
        end}
        package.path, package.cpath = "", ""
    )",
                 "story scripts");
}
