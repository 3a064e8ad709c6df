/*
 * Loads the character, animation, skin and prop exports into static maps, and builds two dropdown
 * lists from the same files on demand. Start reads the characters first, because each row names
 * the animation file to read next, then the skins and the props, and stops at the first error. The
 * reading goes through NpcAssetsRows and FromJson, which put the path into the error text. The
 * dropdowns do not need Start: they read their own export on first use, and GetNpcID searches the
 * rows kept from that read.
 */
#include "story/npc/npc_assets_tool.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "engine/file_reader.h"
#include "engine/json_read.h"

namespace story {

std::map<std::string, int32_t> NpcAssetsTool::_npcNameToId;
std::map<int32_t, NpcAssetsTool::Json> NpcAssetsTool::_npcs;
std::map<int32_t, NpcAssetsTool::Json> NpcAssetsTool::_handObjects;
std::map<int32_t, std::map<std::string, NpcAssetsTool::Json>> NpcAssetsTool::_handObjectAnimations;
std::map<int32_t, std::vector<NpcAssetsTool::Json>> NpcAssetsTool::_npcAnimations;
std::map<int32_t, std::map<std::string, NpcAssetsTool::Json>> NpcAssetsTool::_npcSkins;
std::map<std::string, std::string> NpcAssetsTool::_paths;
// An unset optional means the list has not been built yet; npcInfos_ is filled together with
// npcItems_ and holds the full rows behind it.
std::optional<std::vector<NpcAssetsTool::Item>> NpcAssetsTool::npcItems_, NpcAssetsTool::handItems_;
std::vector<NpcAssetsTool::Json> NpcAssetsTool::npcInfos_;

namespace {

// Names are folded before they become map keys, so a lookup must use upper case: "Merin" is stored
// as "MERIN". The unsigned char parameter matters because toupper is undefined for negative
// values.
std::string NpcAssetsUpper(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return s;
}

// A missing key and a value that is not a string both read as empty text, so callers need no check
// of their own.
std::string NpcAssetsText(const nlohmann::json& row, const char* key) {
    auto it = row.find(key);
    return it != row.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The rows of an export: an array, or nothing with the reason.
std::optional<nlohmann::json> NpcAssetsRows(const std::string& path, std::string& error) {
    std::optional<nlohmann::json> j = NpcAssetsTool::FromJson(path, error);
    if (!j) return std::nullopt;
    if (!j->is_array()) {
        error = path + ": not a list of rows";
        return std::nullopt;
    }
    return j;
}

// Takes whole JSON numbers: 3 passes, while 3.0 and "3" are refused. id is written on success
// alone, and the error quotes the refused value when the key is there.
bool NpcAssetsId(const nlohmann::json& row, const char* key, int32_t& id, const std::string& path, std::string& error) {
    auto it = row.find(key);
    const auto whole = it != row.end() && it->is_number_integer() ? engine::JsonNumber<int32_t>(*it) : std::nullopt;
    if (!whole) {
        error = path + ": a row without an integer \"" + key + "\"" + (it == row.end() ? "" : ", not " + engine::JsonValueText(*it));
        return false;
    }
    id = *whole;
    return true;
}

}  // namespace

void NpcAssetsTool::Clear() {
    _npcNameToId.clear();
    _npcs.clear();
    _handObjects.clear();
    _handObjectAnimations.clear();
    _npcAnimations.clear();
    _npcSkins.clear();
    _paths.clear();
}

std::optional<NpcAssetsTool::Json> NpcAssetsTool::FromJson(const std::string& path, std::string& error) {
    std::string text;
    if (!engine::FileReader::ReadAll(path, text)) {
        error = path + ": cannot be read";
        return std::nullopt;
    }
    Json root;
    if (std::string why; !engine::ParseJson(text, root, why)) {
        error = path + ": not a JSON object (not JSON: " + why + ")";
        return std::nullopt;
    }
    // A bare array at the top is refused here too; the rows have to sit inside an object.
    if (!root.is_object()) {
        error = path + ": not a JSON object";
        return std::nullopt;
    }
    // The designer's exports hold "data", the project's table sources "Data".
    if (root.contains("data") || root.contains("Data")) return root.begin().value();
    // Such an object is no list, so NpcAssetsRows turns it down; a direct caller gets it whole.
    return root;
}

bool NpcAssetsTool::Start(const std::string& root, std::string& error) {
    // The maps are emptied first and filled as rows are read, so after a false return they hold
    // what came before the failing row.
    Clear();
    const std::string npcPath = root + "/NPCData/NpcConfig.json";
    auto npcs = NpcAssetsRows(npcPath, error);
    if (!npcs) return false;
    for (const Json& row : *npcs) {
        int32_t id = 0;
        if (!NpcAssetsId(row, "NpcID", id, npcPath, error)) return false;
        const std::string name = NpcAssetsUpper(NpcAssetsText(row, "NpcName"));
        // Names are compared after folding, so "Merin" and "MERIN" collide, and so do two
        // characters without a name, since both read as empty. A repeated id ends the test before
        // the name is added.
        if (!_npcs.emplace(id, row).second || !_npcNameToId.emplace(name, id).second) {
            error = npcPath + ": character " + std::to_string(id) + " (" + name + ") repeats an id or a name";
            return false;
        }
        // Indexing creates both entries even for a character with an empty animation list, so a
        // later at(id) finds them.
        auto& byName = _handObjectAnimations[id];
        auto& all = _npcAnimations[id];
        std::vector<std::string> repeated;
        // The file name uses AddressableName as written, without folding its case.
        const std::string animPath = root + "/AnimationLoad/" + NpcAssetsText(row, "AddressableName") + ".json";
        auto anims = NpcAssetsRows(animPath, error);
        if (!anims) return false;
        for (const Json& a : *anims) {
            all.push_back(a);
            const std::string n = NpcAssetsUpper(NpcAssetsText(a, "Name"));
            // Repeats are noted here and erased after the loop. Erasing at once would let a third
            // "wave" in again: the first goes in, the second removes it, the third finds the place
            // free.
            if (!byName.emplace(n, a).second) repeated.push_back(n);
        }
        // A name that occurs twice names no animation.
        for (const std::string& n : repeated) byName.erase(n);
    }
    const std::string skinPath = root + "/NPCData/NpcSkinRuntime.json";
    auto skins = NpcAssetsRows(skinPath, error);
    if (!skins) return false;
    for (const Json& row : *skins) {
        int32_t id = 0;
        if (!NpcAssetsId(row, "NpcID", id, skinPath, error)) return false;
        // Skin names have to be unique within one character; two characters may both have a
        // "SUMMER".
        if (!_npcSkins[id].emplace(NpcAssetsUpper(NpcAssetsText(row, "SkinName")), row).second) {
            error = skinPath + ": character " + std::to_string(id) + " repeats a skin name";
            return false;
        }
    }
    const std::string handPath = root + "/HandObject/HandObjectConfig.json";
    auto hands = NpcAssetsRows(handPath, error);
    if (!hands) return false;
    for (const Json& row : *hands) {
        int32_t id = 0;
        if (!NpcAssetsId(row, "HandObjectID", id, handPath, error)) return false;
        if (!_handObjects.emplace(id, row).second) {
            error = handPath + ": prop " + std::to_string(id) + " repeats";
            return false;
        }
    }
    return true;
}

namespace {

// Gives no list when the export is missing, unreadable or empty, and drops the reason. The
// caller's optional then stays unset, so its next call tries the file again.
std::optional<std::vector<NpcAssetsTool::Item>> NpcAssetsItems(const std::string& path, const char* label, const char* value,
                                                               std::vector<nlohmann::json>* infos) {
    std::error_code ec;
    // With an error code, exists answers false on a failure instead of throwing.
    if (!std::filesystem::exists(path, ec)) return std::nullopt;
    std::string error;
    auto rows = NpcAssetsRows(path, error);
    if (!rows || rows->empty()) return std::nullopt;
    std::vector<NpcAssetsTool::Item> items;
    for (const nlohmann::json& row : *rows) {
        auto v = row.find(value);
        // A row without a usable number stays in the list with value 0, so the items keep the
        // order and count of the export's rows.
        items.push_back({NpcAssetsText(row, label), v != row.end() ? engine::JsonNumber<int32_t>(*v).value_or(0) : 0});
        if (infos) infos->push_back(row);
    }
    return items;
}

}  // namespace

// root matters until the list is built; from then on the stored list is returned. The pointer
// leads to static storage, so the caller must not free it.
const std::vector<NpcAssetsTool::Item>* NpcAssetsTool::NpcNameList(const std::string& root) {
    if (!npcItems_) {
        npcInfos_.clear();
        npcItems_ = NpcAssetsItems(root + "/NPCData/NpcConfig.json", "NpcName", "NpcID", &npcInfos_);
    }
    return npcItems_ ? &*npcItems_ : nullptr;
}

const std::vector<NpcAssetsTool::Item>* NpcAssetsTool::NpcHandList(const std::string& root) {
    if (!handItems_) handItems_ = NpcAssetsItems(root + "/HandObject/HandObjectConfig.json", "HandObjectName", "HandObjectID", nullptr);
    return handItems_ ? &*handItems_ : nullptr;
}

int32_t NpcAssetsTool::GetNpcID(const std::string& root, const std::string& name) {
    // Called for its effect on npcInfos_. If it builds nothing, the rows are empty and the search
    // below ends in 0.
    NpcNameList(root);
    for (const Json& row : npcInfos_)
        if (NpcAssetsText(row, "AddressableName") == name) {
            // A matching row without a usable NpcID also gives 0, the same answer as no match.
            auto v = row.find("NpcID");
            return v != row.end() ? engine::JsonNumber<int32_t>(*v).value_or(0) : 0;
        }
    return 0;
}

}  // namespace story
