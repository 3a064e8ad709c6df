#include "home/entry/home_frame.h"

#include "engine/frame_driver.h"
#include "engine/log_console.h"
#include "runtime/core/engine_hook.h"
#include "runtime/core/event_update_env.h"
#include "runtime/core/singleton.h"
#include "runtime/core/timer_update_env.h"

namespace home {

HomeFrame::HomeFrame() {
    if (Global::EngineHook::IsInstalled()) return;
    // A registry made before the hook lives on no engine object, and no
    // frame would update its services.
    if (Global::Singleton::GetContainer())
        engine::LogConsole::Write(engine::LogType::Error,
                                  "HomeFrame: services were made before the engine hook; no frame updates them");
    Global::EngineHook::Install();
    _installed = true;
    // The game's environment starts the timers' and the queued events' steps
    // with the hook (the home's pools trim on a timer); a run outside the
    // game's boot starts them here.
    Global::Singleton::GetInstance<Global::TimerUpdateEnv>();
    Global::Singleton::GetInstance<Global::EventUpdateEnv>();
}

HomeFrame::~HomeFrame() {
    if (_installed) Global::EngineHook::Uninstall();
}

void HomeFrame::Run(float delta) { engine::FrameDriver::RunFrame(delta); }

}  // namespace home
