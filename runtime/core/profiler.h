#pragma once
// Named samplers in groups. A group is switched on by listing it in
// "performance.ini" (names split at ';', kept as they stand); an empty group
// name is always on. Each thread keeps its own stack of open samplers.
// Builds made with DEBUG_PERFORMANCE call it; the rest never do.

#include <string>
#include <unordered_set>
#include <vector>

class Profiler {
public:
    static constexpr const char* ProfilerGroupFile = "performance.ini";
    static constexpr const char* ProfilerConditional = "DEBUG_PERFORMANCE";

    // The folder that holds "performance.ini": the persistent data folder.
    static std::string DataPath();
    // Reads the group file once; a missing file leaves every named group off.
    static void Init();
    static bool CheckSampleValid(const std::string& groupName);
    static void Begin(const std::string& msg, const std::string& groupName = {});
    // Pops the calling thread's innermost sampler; nothing on an empty stack.
    static void End();
    static void BeginThreadProfiling(const std::string& threadGroupName, const std::string& threadName,
                                     const std::string& groupName);
    static void EndThreadProfiling(const std::string& groupName);

    static std::unordered_set<std::string> ActivatedGroupNames();
    // The calling thread's open samplers, outermost first.
    static std::vector<std::string> OpenSamplers();
    static void ResetForTests();
};
