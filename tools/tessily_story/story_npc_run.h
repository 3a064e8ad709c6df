#pragma once
// tessily_story's character run: one sample character walks to a point over
// the world's navigation, turns, plays an action and takes a prop.

#include <cstdint>
#include <ostream>
#include <string>

#include "data/tables/flatbuffer_obj_manager.h"
#include "engine/vector.h"
#include "story/entry/story_world_entry.h"

namespace tools {

struct NpcWalkOrder {
    int32_t npc = 0;
    engine::Vector2 start;
    engine::Vector2 to;
    // Facing after the walk, and the prop the character takes.
    float face = 180;
    int32_t prop = 1;
    // Folder of the character templates ("<name>.prefab").
    std::string templates;
    // Folder of the hand prop templates by asset name ("Props/Broom" ->
    // "Props/Broom.prefab" below it).
    std::string propTemplates;
    // Where the prop's package is written; the prop is loaded from it.
    std::string packageDir;
};

// Whether the character table holds character npc; false, the reason on
// stderr, when it does not.
bool NpcWalkKnown(config::FlatbufferObjManager& tables, int32_t npc);

// A point off the navigation maps is walked to the nearest point on them: the
// "arrived" lines then say "clamped" and the last one the point asked for.
// Prints one JSON line every 10 frames and an "arrived" line; 0 when the
// character arrives, 1 when its content is missing or it cannot get there.
// The character walks by the path finder given (the world's own).
int RunNpcWalk(config::FlatbufferObjManager& tables, story::StoryWorldEntry::PathFinder findPath, const NpcWalkOrder& order,
               std::ostream& out);

}  // namespace tools
