#pragma once
// The logging facade used everywhere in the core and by the Lua scripts.
// Lines go to the engine's console with a prefix and the time of day.

#include <atomic>
#include <string>
#include <string_view>

class ZBDebug {
public:
    // Master switch: every Log/LogWarning/LogError does nothing while off.
    static inline std::atomic<bool> EnableLog{true};
    static inline std::atomic<bool> EnableTime{true};

    static void Log(std::string_view message);
    static void LogWarning(std::string_view message);
    static void LogError(std::string_view message);

    static void Log(std::string_view tag, std::string_view message);
    static void LogWarning(std::string_view tag, std::string_view message);
    static void LogError(std::string_view tag, std::string_view message);

    // Error line plus a report to the installed exception handler.
    static void LogException(std::string_view message);
};
