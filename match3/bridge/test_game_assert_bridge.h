#pragma once
// Link to an attached test harness; calls do nothing (checks pass) without one.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace Core {

class GameLogic;

class TestGameAssertBridge {
public:
    // Starts a log line the harness forwards to its server.
    static constexpr std::string_view NeedSendLogFlag = "[@##NeedSend##@]";

    struct Callbacks {
        std::function<void(int32_t)> addIgnoreAssertViewHash;
        std::function<void(int32_t)> removeIgnoreAssertViewHash;
        std::function<bool(GameLogic*)> assertStep;
        std::function<bool(GameLogic*)> assertStepView;
        std::function<bool(GameLogic*)> assertUpdate;
        std::function<void(const std::string&, std::chrono::nanoseconds)> assertTimeInterval;
        std::function<void(const std::string&, std::chrono::nanoseconds)> assertRemoveTimeInterval;
        std::function<void()> assertNewLevel;
        std::function<bool()> isTestGameAssertAvailable;
        std::function<bool()> isThreadCheck;
        std::function<int32_t()> getMainThreadId;
    };
    static void Install(Callbacks callbacks);

    static void SetAddIgnoreAssertViewHash(std::function<void(int32_t)> cb);
    static void AddIgnoreAssertViewHash(int32_t hash);
    static void RemoveIgnoreAssertViewHash(int32_t hash);
    static bool AssertStep(GameLogic* logic);
    static bool AssertStepViewCall(GameLogic* logic);
    static void AssertUpdate(GameLogic* logic);
    static void AssertTimeInterval(const std::string& name, std::chrono::nanoseconds interval);
    static void AssertRemoveTimeInterval(const std::string& name);
    static void NewLevel();
    static bool IsAvailable();
    // The harness's thread check is off in every build.
    static bool IsThreadCheck() { return false; }
    static int32_t GetMainThreadId();
};

}  // namespace Core
