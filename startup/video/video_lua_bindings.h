#pragma once
// The opening video as the start-up scripts drive it, under "CS": the
// service CgLoginController (Instance, Enter, Exit, RegisterAndExecute,
// SwitchAudioListen, ApplySkip, Enable, IsInitialized) and the players'
// operations and public fields (CGPlayerController, CGTimelineControl,
// WXCGPlayerController).

namespace Lua {
class Env;
}

void InstallVideoBindings(Lua::Env& env);
