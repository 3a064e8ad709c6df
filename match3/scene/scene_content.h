#pragma once
// The content a level is played from outside the content package: behind
// the level asset loader the configuration tables as text assets, the view
// templates of an item view file (assets/views/item_views.json,
// match3/scene/item_view_templates.h), plain scene objects for the kinds it
// does not list; and the level files of a folder. Every process-wide table
// and registry is reset around it. One at a time, main thread.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/component_fields.h"
#include "match3/core/item_type.h"
#include "match3/scene/item_view_templates.h"
#include "match3/scene/level_asset_loader.h"

namespace engine {
class GameObject;
}

namespace Core {

// The bytes a flatbuffer builder finished.
template <class B>
std::vector<uint8_t> FinishedBytes(B& b) {
    return std::vector<uint8_t>(b.GetBufferPointer(), b.GetBufferPointer() + b.GetSize());
}

// A level file's JSON as a level file, converted once per text for the whole
// process: the schema parse of a conversion costs more than playing the level,
// and a robot benchmark makes one test game after another from the same files.
bool ConvertLevelJsonOnce(const std::string& json, std::vector<uint8_t>& out, std::string& error);

// Takes in the level files the content build wrote into `dir`: each "N.bin"
// beside "N.json", the copy of the text it was converted from (with the
// defaults written, as ConvertLevelJsonOnce converts). A text read later that
// equals a copy byte for byte is then not converted again. A pair that does
// not read whole is left out.
void KeepBuiltLevelFiles(const std::string& dir);

// The item view templates of a template file's text, read once per text for
// the whole process and kept unchanged: every test game reads the same file,
// and its parse and checks cost more than making its views. Null (with the
// reason) for a text that does not read; that is not kept.
const ItemViewTemplates* ReadItemViewsOnce(const std::string& text, std::string& error);

class SceneContent {
public:
    static constexpr const char* Root = "Assets/ConfigAssetsData/Data/";
    // The effect id a missing custom value reads as, and its template's view id
    // (below the item views' ids).
    static constexpr int32_t UnconfiguredEffectId = 0;
    static constexpr int32_t EffectViewId = 999;

    struct Options {
        // The item view template file.
        std::string itemViewsFile;
        // Folder of the level files "level_N.json", each numbered from 1
        // without gaps converted at the start into `levels`; empty: none.
        std::string levelsDir;
        // The engine's world is reset too, at the start and the end (off for
        // a host whose world outlives the level).
        bool resetWorld = true;
    };

    explicit SceneContent(const Options& options);
    ~SceneContent();
    SceneContent(const SceneContent&) = delete;
    SceneContent& operator=(const SceneContent&) = delete;

    // What the content installs behind the level asset loader.
    LevelAssetLoader::Callbacks loaderCallbacks();

    static void ResetAll(bool resetWorld = true);

    void setTable(const std::string& name, std::vector<uint8_t> bytes) { texts[Root + name + ".bytes"] = std::move(bytes); }

    // The board's fixtures (its ground, producers, shafts, portals, fall exits).
    static bool IsBoardFixture(ItemType t);
    // Kinds whose own hit logic sets their level: the hit table leaves it alone.
    static bool KeepsOwnLevel(ItemType t);
    // The view id of a named item kind: each has one of its own.
    static int32_t ViewIdOf(ItemType t);

    // Every other named kind, at each stage, takes every hit of the hit table,
    // so the pieces of every kind in the sample levels can be cleared.
    void hitEveryKind();

    std::map<std::string, std::vector<uint8_t>> texts;
    std::map<int32_t, std::vector<uint8_t>> levels;
    // Levels that did not convert, and faults of the template file.
    std::vector<std::string> problems;
    // Why the item view template file did not read (naming it); empty when it did.
    std::string viewsError;
    // The item view templates and clip tables of the template file (shared by
    // every content of the process; empty when the file does not read).
    const ItemViewTemplates& views;
    std::map<std::string, engine::SpriteRef, std::less<>> sprites;
    int instantiated = 0;
    int released = 0;

private:
    const std::string itemViewsFile_;
    const bool resetWorld_;
    // The templates asked for themselves (the goal icons read their sprite
    // there), built once under an inactive holder; rebuilt when the world
    // that held them is gone.
    engine::ObjectRef<engine::GameObject> templateHolder_;
    std::map<std::string, engine::ObjectRef<engine::GameObject>, std::less<>> templateObjects_;

    engine::GameObject* templateObject(const std::string& path);
    static const ItemViewTemplates& readItemViews(const std::string& file, std::string& error);
    void loadItemViews();
    void buildTables();
};

}  // namespace Core
