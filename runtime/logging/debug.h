#pragma once
// The gate in front of the engine's log console: ordinary lines pass only
// while the build's log switch (Config::IsLogOpen) is on; errors always pass.

#include <initializer_list>
#include <span>
#include <string_view>

#include "runtime/logging/string_format.h"

// An engine object the console links to a line (the headless console ignores it).
struct LogContext {
    const void* object = nullptr;
};

class Debug {
public:
    static void Log(std::string_view msg, const LogContext& context = {});
    static void LogWarning(std::string_view msg, const LogContext& context = {});
    static void LogError(std::string_view msg, const LogContext& context = {});

    static void LogFormat(std::string_view format, std::span<const Global::FormatArg> args);
    static void LogWarningFormat(std::string_view format, std::span<const Global::FormatArg> args);
    static void LogErrorFormat(std::string_view format, std::span<const Global::FormatArg> args);
    static void LogFormat(std::string_view format, std::initializer_list<Global::FormatArg> args) {
        LogFormat(format, std::span<const Global::FormatArg>(args.begin(), args.size()));
    }
    static void LogWarningFormat(std::string_view format, std::initializer_list<Global::FormatArg> args) {
        LogWarningFormat(format, std::span<const Global::FormatArg>(args.begin(), args.size()));
    }
    static void LogErrorFormat(std::string_view format, std::initializer_list<Global::FormatArg> args) {
        LogErrorFormat(format, std::span<const Global::FormatArg>(args.begin(), args.size()));
    }
};
