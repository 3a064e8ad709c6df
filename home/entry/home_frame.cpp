#include "home/entry/home_frame.h"

#include "engine/frame_driver.h"
#include "engine/log_console.h"
#include "runtime/core/engine_hook.h"
#include "runtime/core/runtime_loop.h"
#include "runtime/core/singleton.h"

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
}

HomeFrame::~HomeFrame() {
    if (_installed) Global::EngineHook::Uninstall();
}

void HomeFrame::Run(float delta) { engine::FrameDriver::RunFrame(delta); }

void HomeFrame::RunStep() { Global::RuntimeLoop::Frame(); }

}  // namespace home
