#pragma once
// `tessily_story scene`: world N entered through the world switch (its
// tables, its built section packs, their templates and mask materials
// packaged at start), its world line (with wiring, the entry's report as the
// switched world has it), then its scene streamed in, following a scripted
// camera path and one style patch behind the sample's square slice mask (or,
// when the node lists no other style, a line saying so); one JSON line per
// step, each step run until both loaders are idle (the patch also until the
// mask's group ends).

#include <string>

// 0 when every step settled; the reason on stderr otherwise (1).
int RunStoryScene(const std::string& assets, const std::string& data, int world, int steps, bool wiring = false);

// `tessily_story worlds N`, after the tables: the world behaviour switches
// into world N over the built packs (data: the run's data folder, already
// taken) and one JSON line is printed per switch step, with its loading
// moment where it has one, then the switch's answer and the end of loading;
// then, in the loaded world, the sample group's style choice (long tap, open,
// highlight, a confirm during a cut-scene applied once it ends) and the
// activity furniture hidden out of view, one "choiceStep" line each; then
// the garden's house plate takes a home name ("plateStep"), the world is set
// up for the line's next task ("taskStep"), node 3 of the garden changes
// style behind the sample transition section through the scene's slice
// translator ("transitionStep": waiting, start, end) and the iris covers and
// uncovers the screen, its overlay answered by Lua/StoryOverlay.lua a few
// frames late ("coverStep").
// 0 when the switch answered true, the world loaded and every step went through.
int RunStoryWorldSwitch(const std::string& assets, const std::string& data, int world);

#include <memory>
#include <vector>

#include <nlohmann/json.hpp>

#include "story/entry/story_frame.h"

namespace storyworld {
class IsometricWorld;
class IsometricWorldBehavior;
class SectionInfoManager;
}  // namespace storyworld
namespace story {
class StoryWorldHost;
}
namespace config {
class FlatbufferObjManager;
}

// A sample world loaded as `worlds N` loads it, for the other runs: its
// tables, the built section packs and their templates, the behaviour host
// switched into the world and settled.
class CutsceneRunPackage;

class StorySampleWorld {
public:
    StorySampleWorld();
    ~StorySampleWorld();
    StorySampleWorld(const StorySampleWorld&) = delete;
    StorySampleWorld& operator=(const StorySampleWorld&) = delete;
    // False, with the reason on stderr, when the world did not load.
    // With a run package, the sections join it and it is opened here.
    // characters: the world's character tables are loaded ahead of the
    // switch, so the world makes its character manager over them.
    bool Open(const std::string& assets, const std::string& data, int world, CutsceneRunPackage* package = nullptr,
              bool characters = false);
    story::StoryWorldHost* WorldHost() const;
    storyworld::IsometricWorld* World() const;
    storyworld::IsometricWorldBehavior* Host() const;
    storyworld::SectionInfoManager* Sections() const;
    // The tables the world was switched over.
    config::FlatbufferObjManager& Tables() const;
    // Each area of the world's configuration whose navigation maps did not
    // load, by table name ("Navdata_W2A1.bin").
    std::vector<std::string> MissingMaps() const;
    // What the switch brought in: the world's areas, its furniture shown, the
    // click areas of its scene and whether its characters' maps are up; with
    // wiring also the entry's report as the switched world has it.
    nlohmann::ordered_json Summary(bool wiring = false) const;
    // One frame of the world (story::StoryFrame::Step), the clock moved first when given.
    void Frame(float seconds, const story::StoryFrame::ClockAdvance& advance = nullptr);

private:
    struct Parts;
    std::unique_ptr<Parts> parts_;
};
