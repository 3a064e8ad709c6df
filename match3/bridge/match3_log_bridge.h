#pragma once
// The match-3 core's way to the host's log. The level scene installs the
// callbacks when it wires a level; without them nothing is logged.

#include <functional>
#include <string>
#include <string_view>

#include "match3/bridge/game_logic_bridge.h"

namespace Core {

class Match3LogBridge {
public:
    using Callback = std::function<void(std::string_view)>;

    // Exceptions forwarded per level before the rest are dropped.
    static constexpr int MaxExceptionNum = 20;

    static void SetLogError(Callback cb);
    static void SetLogErrorCallback(Callback cb) { SetLogError(std::move(cb)); }
    static void SetLogException(Callback cb);
    // The host's own log, which prints only while the host's logging is on.
    static void SetLogNoConditional(Callback cb);
    // The host's ordinary log and warning, passed only while open() says so.
    static void SetLog(Callback cb);
    static void SetLogWarning(Callback cb);
    // The host's logging switch (ZBDebug.EnableLog).
    static bool open();

    static void LogError(std::string_view message);
    // Forwarded while fewer than MaxExceptionNum went out since the last reset.
    static void LogException(std::string_view message);
    static void LogNoConditional(std::string_view message);
    static void Log(std::string_view message);
    // The text is made only when it is passed on.
    static void Log(const std::function<std::string()>& producer);
    static void LogWarning(std::string_view message);
    static void ClearMessageNum();
    static int ExceptionNum();
};

}  // namespace Core
