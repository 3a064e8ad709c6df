#pragma once
// The sample story world's characters for `tessily_story cutscene` and
// `tessily_story tasks`: the world's character manager over the sample
// tables, made current, with every character of NPCData/NpcConfig.bin in its
// slot (its model template when the assets hold one) or loaded when placed,
// and the hand props packaged for the cut-scene's pack. Each command a clip gives a character, each text balloon and each
// change of a held prop is one JSON line; a balloon shows its text in the
// player's language (the run builds the language tables first). Walks go straight unless the
// host gives the walking maps of its world.

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/tables/flatbuffer_obj_manager.h"
#include "story/entry/story_world_entry.h"
#include "tools/shared/cutscene_run_package.h"

namespace engine {
class Transform;
}
namespace story {
class NpcControllerManager;
}

// Packages the templates of the folders and opens the package; true when it
// is open (the caller shuts it down). error is set when it cannot open.
bool PackageStoryTemplates(const std::string& assets, const std::string& data, const std::vector<StoryTemplateFolder>& folders,
                           std::string& error);
// The same over (asset name, template file) pairs.
bool PackageStoryTemplates(const std::string& data, const std::vector<std::pair<std::string, std::string>>& files,
                           std::string& error);

class CutsceneRunPackage;

class CutsceneRunNpcs {
public:
    using LineFn = std::function<void(nlohmann::ordered_json)>;
    // now: the run's time, read at each line. adopt: every character of the
    // table stands in its slot from the start; otherwise the manager loads
    // them (their models packaged by their asset names) when placed. With a
    // run package the templates join it (the run opens it); otherwise they
    // get a package of their own under data. findPath: the walking maps of
    // the world the characters stand in (none: walks go straight).
    CutsceneRunNpcs(config::FlatbufferObjManager& tables, const std::string& assets, const std::string& data,
                    const double& now, LineFn line, bool adopt = true, CutsceneRunPackage* package = nullptr,
                    story::StoryWorldEntry::PathFinder findPath = nullptr);
    // Over a world's own character manager (a switched world's): its
    // characters report their commands and walks as they are loaded, and
    // frame (the world's frame) moves them before the lines are told. Each
    // way a character's walk asks of the world is handed to onPath.
    using PathFn = std::function<void(int32_t npc, const std::optional<std::vector<engine::Vector2>>& path)>;
    CutsceneRunNpcs(story::NpcControllerManager& world, config::FlatbufferObjManager& tables, const double& now, LineFn line,
                    std::function<void(float)> frame, PathFn onPath);
    ~CutsceneRunNpcs();
    CutsceneRunNpcs(const CutsceneRunNpcs&) = delete;
    CutsceneRunNpcs& operator=(const CutsceneRunNpcs&) = delete;

    // Empty when the world is up.
    const std::string& error() const { return error_; }
    story::NpcControllerManager* manager() const;
    // Loads the adopted characters' base animation clips from the open
    // package, as their placement would have; false when one does not load.
    bool LoadAdoptedClips();
    // The characters' root; null when the world is not up.
    engine::Transform* root() const;
    // Who is shown and hidden now, in the table's order.
    nlohmann::ordered_json Shown() const;
    // One frame of dt (the world's, or a story frame without one) and then AfterFrame.
    void Step(float dt);
    // After an engine frame (which moves the walks and the prop fades): the
    // characters' update, then the lines of what changed.
    void AfterFrame();

private:
    // The characters' command reports.
    std::function<void(const story::NpcController&, const char*, nlohmann::ordered_json)> Teller() const;
    void Observe();
    struct State;
    // Shared with the characters' reports, which a world's characters may outlive.
    std::shared_ptr<State> s_;
    std::string error_;
};
