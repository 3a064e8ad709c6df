/*
 * Translates animation slots and actions into their names, and slot names back into slots. Both
 * directions rest on constant tables in which a name's position is its enumerator's value, so a
 * table and its enumeration must change together. The returned views point at string literals and
 * stay valid for the whole run.
 */
#include "story/npc/npc_anim_defs.h"

#include <array>

namespace story {
namespace {

// The order must match AniSeatInfo. Too many names fail to compile, but too few would leave empty
// ones at the end, and ParseAniSeatInfo would then accept an empty text.
constexpr std::array<std::string_view, kAniSeatInfoCount> kNpcAniSeatNames = {
    "enull", "Once_Replace_Base", "Once", "Start", "Loop", "End", "Loop_Act1", "Loop_Act2", "Loop_Act3", "Loop_Act4",
    "Loop_Act5", "Righthand_Once", "Righthand_Start", "Righthand_Loop", "Righthand_End", "Righthand_Loop_Act",
    "Lefthand_Once", "Lefthand_Start", "Lefthand_Loop", "Lefthand_End", "Lefthand_Loop_Act", "Walk_01", "Walk_02",
    "Walk_03", "Walk_04", "Walk_05", "Walk_06", "Walk_07", "Left_180", "Left_135", "Left_90", "Left_45", "Turn_0",
    "Right_45", "Right_90", "Right_135", "Right_180", "Idle", "Sp_Idle", "LoopStart", "LoopLoop", "LoopEnd",
    "LoopLoop_Act1", "LoopLoop_Act2", "Righthand_LoopStart", "Righthand_LoopLoop", "Righthand_LoopLoopEnd",
    "Righthand_LoopLoop_Act", "Lefthand_LoopStart", "Lefthand_LoopLoop", "Lefthand_LoopLoopEnd",
    "Lefthand_LoopLoop_Act",
};

// Spelling differs from the slots, as in "Righthand_once" against "Righthand_Once", so the tables
// cannot stand in for each other.
constexpr std::array<std::string_view, kModuleActionParCount> kNpcActionParNames = {
    "None", "Once", "Start", "End", "Loop_immed", "End_immed", "Loop_act1", "Loop_act2", "Loop_act3",
    "Righthand_once", "Righthand_start", "Righthand_end", "Righthand_loop", "Righthand_loop_immed",
    "Righthand_loopend", "Righthand_loopend_immed", "Righthand_loop_act", "Lefthand_once", "Lefthand_start",
    "Lefthand_end", "Lefthand_loop", "Lefthand_loop_immed", "Lefthand_loopend", "Lefthand_loopend_immed",
    "Lefthand_loop_act", "Sp_idle", "Loop_act4", "Loop_act5", "LoopStart", "LoopEnd", "LoopLoop_act1",
    "LoopLoop_act2", "Righthand_loopstart", "Righthand_looploopend", "Righthand_looploop_act",
    "Lefthand_loopstart", "Lefthand_looploopend", "Lefthand_looploop_act",
};

}  // namespace

std::string_view AniSeatInfoName(AniSeatInfo seat) {
    const auto i = static_cast<int32_t>(seat);
    // The sign is checked before the cast to size_t, which would turn -1 into a huge index.
    return i >= 0 && i < kAniSeatInfoCount ? kNpcAniSeatNames[static_cast<size_t>(i)] : std::string_view{};
}

std::optional<AniSeatInfo> ParseAniSeatInfo(std::string_view name) {
    // The position found is the value: "Turn_0" gives 32. "enull" is a match as well and gives 0,
    // not nullopt.
    for (size_t i = 0; i < kNpcAniSeatNames.size(); ++i)
        if (kNpcAniSeatNames[i] == name) return static_cast<AniSeatInfo>(i);
    return std::nullopt;
}

std::string_view ModuleActionParName(ModuleActionPar action) {
    const auto i = static_cast<int32_t>(action);
    return i >= 0 && i < kModuleActionParCount ? kNpcActionParNames[static_cast<size_t>(i)] : std::string_view{};
}

}  // namespace story
