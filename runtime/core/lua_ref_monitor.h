#pragma once
// Lua registry references with the stack trace at which each was taken, and
// a dump of them to a file. Main thread only.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include <tsl/ordered_map.h>

#include "engine/component.h"
#include "runtime/core/singleton_instance_base.h"

class LuaRefMonitor {
public:
    struct LuaRefInfo {
        int32_t LuaRef = 0;
        std::string StackTrace;
    };

    // Reference 0 is ignored; a reference already held keeps its first trace.
    static void AddLuaRef(int32_t reference);
    static void RemoveLuaRef(int32_t reference);
    // "registry.<ref>\n<trace>\n" per entry, in the order they were added.
    // Nothing is written before the first add.
    static bool DumpLuaBase(const std::string& path);

    // Where the traces come from (the Lua host installs its traceback).
    static void SetStackTraceProvider(std::function<std::string()> provider);
    static const tsl::ordered_map<int32_t, LuaRefInfo>* Records();
    static void ResetForTests();
};

// A registry service kept for the scripts: it never reports anything and
// never becomes initialised.
class MemoryLeakDebug : public Global::SingletonInstanceBase {
public:
    static bool IsValid() { return false; }
    static void ProfilerBegin(const std::string&, const std::string&) {}
    static void ProfilerEnd() {}
    void Init() override {}
    void OnDestroy() override {}
    bool IsInitialized() const override { return false; }
};

// Scenes may carry it; it has no behaviour of its own.
class MemoryLeakGUI : public engine::Component {};
