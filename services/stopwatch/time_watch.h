#pragma once
// Nested timings for the engine log: Begin pushes a unit whose clock starts,
// End pops the newest and appends "<message> --------- <milliseconds>" and a
// line feed to the log, so an inner pair is logged before its outer one;
// Print writes the log to the engine log as a warning. Main thread only.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TimeWatch {
public:
    struct WatchUnit {
        std::string Message;
        std::chrono::steady_clock::time_point Watch = std::chrono::steady_clock::now();
    };

    // Makes the instance when there is none.
    static void Init();
    // Null before Init and after Dispose.
    static TimeWatch* Instance();
    // Drops the log and the stack and clears the instance.
    static void Dispose();

    void Begin(const std::string& message);
    // Nothing when no unit is open.
    void End();
    void Print() const;
    void Reset();
    const std::string& Log() const { return log_; }

private:
    std::vector<WatchUnit> units_;
    std::string log_;
};
