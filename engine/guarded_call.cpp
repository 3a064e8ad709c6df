/*
 * Joins the place and the reason into one string and logs it as an exception.
 */
#include "engine/guarded_call.h"

namespace engine {

void LogCallbackException(std::string_view where, std::string_view what) {
    std::string line = "Exception in ";
    line.append(where);
    line += ": ";
    line.append(what);
    LogConsole::Write(LogType::Exception, line);
}

}  // namespace engine
