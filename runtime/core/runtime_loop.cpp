/*
 * Forwards start-up and each frame to the singletons that do the work, keeping no state of its
 * own.
 */
#include "runtime/core/runtime_loop.h"

#include "engine/log_console.h"
#include "runtime/core/co_scheduler.h"
#include "runtime/core/exception.h"
#include "runtime/core/singleton.h"
#include "runtime/core/task.h"

namespace Global {

void RuntimeLoop::Start() { Framework::Tasks::MainThreadContext::Instance().InstallOnThisThread(); }

void RuntimeLoop::Frame() {
    try {
        Singleton::Update();
    } catch (...) {
        // std::current_exception() has to be read inside the handler; outside it the result is
        // null.
        engine::LogConsole::Write(engine::LogType::Exception, ExceptionText(std::current_exception()));
    }
    Framework::Tasks::MainThreadContext::Instance().RunPosted();
    Framework::Tasks::CoScheduler::Instance()->Update();
}

}  // namespace Global
