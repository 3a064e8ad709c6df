#pragma once
// The sample story world's characters for `tessily_story cutscene`: the
// world's character manager over the sample tables, made current, with every
// character of NPCData/NpcConfig.bin in its slot (its model template when
// the assets hold one) and the hand props packaged for the cut-scene's
// pack. Each command a clip gives a character, each text balloon and each
// change of a held prop is one JSON line. The sample ships no balloon texts:
// a balloon shows its text id ("#20101"). Walks go straight (no walking map).

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "data/tables/flatbuffer_obj_manager.h"

namespace story {
class NpcControllerManager;
}

class CutsceneRunPackage;

class CutsceneRunNpcs {
public:
    using LineFn = std::function<void(nlohmann::ordered_json)>;
    // now: the run's time, read at each line.
    // The hand props join the run's package.
    CutsceneRunNpcs(config::FlatbufferObjManager& tables, const std::string& assets, CutsceneRunPackage& package,
                    const double& now, LineFn line);
    ~CutsceneRunNpcs();
    CutsceneRunNpcs(const CutsceneRunNpcs&) = delete;
    CutsceneRunNpcs& operator=(const CutsceneRunNpcs&) = delete;

    // Empty when the world is up.
    const std::string& error() const { return error_; }
    // Who is shown and hidden now, in the table's order.
    nlohmann::ordered_json Shown() const;
    // After the engine's frame (which moves the walks and the prop fades):
    // the characters' update, then the lines of what changed.
    void Step();

private:
    struct State;
    std::unique_ptr<State> s_;
    std::string error_;
};
