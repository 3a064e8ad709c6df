/*
 * Hands each line to the engine's log console with its severity, asking the switch anew on each
 * call, so a change takes effect from the next line on. The context argument is ignored here.
 */
#include "runtime/logging/debug.h"

#include "engine/log_console.h"
#include "runtime/core/config.h"

using engine::LogConsole;
using engine::LogType;

void Debug::Log(std::string_view msg, const LogContext&) {
    if (Config::IsLogOpen()) LogConsole::Write(LogType::Log, msg);
}

void Debug::LogWarning(std::string_view msg, const LogContext&) {
    if (Config::IsLogOpen()) LogConsole::Write(LogType::Warning, msg);
}

void Debug::LogError(std::string_view msg, const LogContext&) { LogConsole::Write(LogType::Error, msg); }

void Debug::LogFormat(std::string_view format, std::span<const Global::FormatArg> args) {
    // Formatted behind the switch, so with the log closed the format and its arguments are never
    // looked at.
    if (Config::IsLogOpen()) LogConsole::Write(LogType::Log, Global::StringFormat::Format(format, args));
}

void Debug::LogWarningFormat(std::string_view format, std::span<const Global::FormatArg> args) {
    if (Config::IsLogOpen()) LogConsole::Write(LogType::Warning, Global::StringFormat::Format(format, args));
}

void Debug::LogErrorFormat(std::string_view format, std::span<const Global::FormatArg> args) {
    LogConsole::Write(LogType::Error, Global::StringFormat::Format(format, args));
}
