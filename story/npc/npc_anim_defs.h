#pragma once
// The characters' animation vocabulary: the slot names of an animation-group
// row (AniSeatInfo) and the actions a character is told to play
// (ModuleActionPar, triggered under its name).

#include <cstdint>
#include <optional>
#include <string_view>

namespace story {

enum class AniSeatInfo : int32_t {
    enull = 0, Once_Replace_Base, Once, Start, Loop, End, Loop_Act1, Loop_Act2, Loop_Act3, Loop_Act4, Loop_Act5,
    Righthand_Once, Righthand_Start, Righthand_Loop, Righthand_End, Righthand_Loop_Act,
    Lefthand_Once, Lefthand_Start, Lefthand_Loop, Lefthand_End, Lefthand_Loop_Act,
    Walk_01, Walk_02, Walk_03, Walk_04, Walk_05, Walk_06, Walk_07,
    Left_180, Left_135, Left_90, Left_45, Turn_0, Right_45, Right_90, Right_135, Right_180,
    Idle, Sp_Idle, LoopStart, LoopLoop, LoopEnd, LoopLoop_Act1, LoopLoop_Act2,
    Righthand_LoopStart, Righthand_LoopLoop, Righthand_LoopLoopEnd, Righthand_LoopLoop_Act,
    Lefthand_LoopStart, Lefthand_LoopLoop, Lefthand_LoopLoopEnd, Lefthand_LoopLoop_Act,
};
constexpr int32_t kAniSeatInfoCount = 52;

// The name of a slot; empty outside the enumeration.
std::string_view AniSeatInfoName(AniSeatInfo seat);
// The slot of a name (exact, case-sensitive); nothing for another text.
std::optional<AniSeatInfo> ParseAniSeatInfo(std::string_view name);

enum class ModuleActionPar : int32_t {
    None = 0, Once, Start, End, Loop_immed, End_immed, Loop_act1, Loop_act2, Loop_act3,
    Righthand_once, Righthand_start, Righthand_end, Righthand_loop, Righthand_loop_immed, Righthand_loopend,
    Righthand_loopend_immed, Righthand_loop_act,
    Lefthand_once, Lefthand_start, Lefthand_end, Lefthand_loop, Lefthand_loop_immed, Lefthand_loopend,
    Lefthand_loopend_immed, Lefthand_loop_act,
    Sp_idle, Loop_act4, Loop_act5, LoopStart, LoopEnd, LoopLoop_act1, LoopLoop_act2,
    Righthand_loopstart, Righthand_looploopend, Righthand_looploop_act,
    Lefthand_loopstart, Lefthand_looploopend, Lefthand_looploop_act,
};
constexpr int32_t kModuleActionParCount = 38;

// The trigger name of an action; empty outside the enumeration.
std::string_view ModuleActionParName(ModuleActionPar action);
// Hand actions (9 to 24) leave a walk going.
inline bool IsHandAction(int32_t type) { return type >= 9 && type <= 24; }

}  // namespace story
