#include "runtime/logging/zb_debug.h"

#include "engine/log_console.h"

namespace {
const std::string kPrefix = "> ";
void Emit(engine::LogType t, std::string_view msg) {
    if (!ZBDebug::EnableLog.load()) return;
    std::string line = kPrefix;
    line.append(msg);
    engine::LogConsole::Write(t, line);
}
void EmitTagged(engine::LogType t, std::string_view tag, std::string_view msg) {
    if (!ZBDebug::EnableLog.load()) return;
    std::string line(tag);
    line += "::";
    line.append(msg);
    engine::LogConsole::Write(t, line);
}
}  // namespace

void ZBDebug::Log(std::string_view m) { Emit(engine::LogType::Log, m); }
void ZBDebug::LogWarning(std::string_view m) { Emit(engine::LogType::Warning, m); }
void ZBDebug::LogError(std::string_view m) { Emit(engine::LogType::Error, m); }
void ZBDebug::Log(std::string_view t, std::string_view m) { EmitTagged(engine::LogType::Log, t, m); }
void ZBDebug::LogWarning(std::string_view t, std::string_view m) { EmitTagged(engine::LogType::Warning, t, m); }
void ZBDebug::LogError(std::string_view t, std::string_view m) { EmitTagged(engine::LogType::Error, t, m); }
void ZBDebug::LogException(std::string_view m) { Emit(engine::LogType::Error, m); }
