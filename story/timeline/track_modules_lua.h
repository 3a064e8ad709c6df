#pragma once
// The choice, page and illustration modules offered to Lua: their info
// records ("CS.DialogSelectInfo", "CS.OpenUIInfo", "CS.IllustrationInfo",
// "CS.PhoneInfo", "CS.LetterInfo", "CS.DialogSelectQuestionInfo"), the
// modules of the cut-scene player ("CS.DialogSelectModule",
// "CS.OpenUIModule", "CS.IllustrationModule") and "CS.TimelinePageEvents",
// whose listeners get the records the modules raise.

namespace Lua {
class Env;
}

namespace story {

void InstallTrackModuleBindings(Lua::Env& env);

}  // namespace story
