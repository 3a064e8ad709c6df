#pragma once
// The item view templates of a content file: per item kind the template's
// object tree (engine/object_tree.h, components by registered kind) and the
// clips its view runs at every data change of the item, as one clip table:
//
//   {"views": [{"item": "WindMill",
//               "template": {"name": "WindMill", "components": ["WindMillInitViewCom"],
//                            "fields": {"WindMillInitViewCom": {"field": value}}},
//               "clips": [{"kind": 35, "start": 0, "length": 0, "nodes": [""], "params": ["0", "0"]}]}],
//    "targets": [{"goal": 1, "showCollect": true,
//                 "template": {"name": "Color1", "children": [{"name": "target", ...}]}}],
//    "effects": [{"view": 147, "template": {"name": "JamGrow", ...}}],
//    "sprites": ["bomb", ...]}
//
// A kind's template is filed under "Prefabs/<item>.prefab" and its clip table
// under "InLevelViewConfig/<item>View" (the view name its in-level row
// carries). A goal's target object (what flies to the goal panel, its icon
// the sprite of its node "target") is filed under
// "Prefabs/Target/<template name>.prefab", and the goals' rows make the goal
// target table (a GameResTable, "InLevelViewConfig/GameRes_Target"). An
// effect's template (by its engine view id) is filed under
// "Prefabs/Effect/<template name>.prefab". The
// component kinds must be registered before reading.

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "match3/core/item_type.h"

namespace Core {

class ItemViewTemplates {
public:
    static constexpr int kMaxDepth = 16;

    // Template trees by template path.
    std::map<std::string, nlohmann::json> templates;
    // Clip table bytes by table name below "InLevelViewConfig/".
    std::map<std::string, std::vector<uint8_t>> clipTables;
    // The view name of each listed kind.
    std::map<ItemType, std::string> viewNames;
    // The goal target table's bytes (a GameResTable by goal id); empty
    // when the file lists no targets.
    std::vector<uint8_t> targetTable;
    // The target template path of each listed goal id.
    std::map<int32_t, std::string> targetPaths;
    // The template path of each listed effect view id.
    std::map<int32_t, std::string> effectPaths;
    // The sprites the fields may name ("sprites": [names]).
    std::vector<std::string> sprites;
    // Field values that were dropped, each naming its template, node and
    // field; the rest of the file is read.
    std::vector<std::string> fieldErrors;

    static std::string TemplatePath(ItemType t);
    static std::string ViewName(ItemType t);
    static std::string TargetPath(const std::string& name);
    static std::string EffectPath(const std::string& name);

    // False with the reason (and nothing filled) for text that is no such
    // file: bad JSON, an unknown item kind, a kind listed twice, a clip
    // without a kind, a goal id out of range or listed twice, two targets of
    // one template name, an effect view id listed twice; loading strictly, a component kind or field nothing
    // registers (a program warns of those, engine/object_tree.h). A bad field
    // value is not one of these: it goes to fieldErrors and the rest reads.
    static bool Read(const std::string& text, ItemViewTemplates& out, std::string& error);
};

}  // namespace Core
