#pragma once
// The designer side of the character tables: maps over the JSON exports of
// the configuration sources (characters, their animation groups, skins and
// hand props), and the character and prop dropdown lists.

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace story {

class NpcAssetsTool {
public:
    using Json = nlohmann::json;

    // Reloads every map from the exports under root; false with the reason
    // (a missing or unreadable file, a repeated id or name) in error.
    static bool Start(const std::string& root, std::string& error);
    static void Clear();
    // One export: its root's first member when the root holds "data" or
    // "Data" (the project's table sources), else the root.
    static std::optional<Json> FromJson(const std::string& path, std::string& error);
    static std::string GetValidPath(const std::string& path) { return path; }
    // The cut-scene editor's asset lists: none is fixed, so all are empty.
    static std::vector<std::string> GetNpcAssets(int32_t) { return {}; }
    static std::vector<std::string> GetHandObjectAssets(int32_t) { return {}; }
    static std::vector<std::string> GetNpcBaseAnimationAssets(int32_t) { return {}; }
    static std::vector<std::string> GetNpcAnimationGroupAssets(int32_t, int32_t) { return {}; }

    // Dropdowns, built on first use; a missing export leaves them unbuilt.
    struct Item {
        std::string label;
        int32_t value = 0;
    };
    static const std::vector<Item>* NpcNameList(const std::string& root);
    static const std::vector<Item>* NpcHandList(const std::string& root);
    // The id of the first character whose AddressableName is name; 0 for none.
    static int32_t GetNpcID(const std::string& root, const std::string& name);

    static std::map<std::string, int32_t> _npcNameToId;
    static std::map<int32_t, Json> _npcs;
    static std::map<int32_t, Json> _handObjects;
    static std::map<int32_t, std::map<std::string, Json>> _handObjectAnimations;
    static std::map<int32_t, std::vector<Json>> _npcAnimations;
    static std::map<int32_t, std::map<std::string, Json>> _npcSkins;
    static std::map<std::string, std::string> _paths;

private:
    static std::optional<std::vector<Item>> npcItems_, handItems_;
    static std::vector<Json> npcInfos_;
};

}  // namespace story
