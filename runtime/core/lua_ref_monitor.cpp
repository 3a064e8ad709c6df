/*
 * Records which Lua registry references are held, each with the stack trace taken when it was
 * added, and writes the list out as text on request. Adding and removing keep one static table up
 * to date; the trace provider should be set before references are added, since earlier records
 * keep an empty trace.
 */
#include "runtime/core/lua_ref_monitor.h"

#include "engine/atomic_file_writer.h"

namespace {

struct LuaRefMonitorState {
    // Empty until the first non-zero reference is added, which tells "never used" from "all
    // removed": a dump then fails in the first case and writes an empty text in the second.
    std::optional<tsl::ordered_map<int32_t, LuaRefMonitor::LuaRefInfo>> records;
    std::function<std::string()> trace;
};

LuaRefMonitorState& luaRefMonitorState() {
    static LuaRefMonitorState s;
    return s;
}

}  // namespace

void LuaRefMonitor::AddLuaRef(int32_t reference) {
    if (reference == 0) return;
    LuaRefMonitorState& s = luaRefMonitorState();
    if (!s.records) {
        s.records.emplace();
        s.records->reserve(1024);
    }
    // A known reference keeps its first trace, and the provider is not called again.
    if (s.records->count(reference)) return;
    s.records->emplace(reference, LuaRefInfo{reference, s.trace ? s.trace() : std::string()});
}

void LuaRefMonitor::RemoveLuaRef(int32_t reference) {
    LuaRefMonitorState& s = luaRefMonitorState();
    if (s.records) s.records->erase(reference);
}

bool LuaRefMonitor::DumpLuaBase(const std::string& path) {
    const LuaRefMonitorState& s = luaRefMonitorState();
    if (!s.records) return false;
    std::string text;
    text.reserve(1 << 20);
    for (const auto& [ref, info] : *s.records) {
        text += "registry.";
        text += std::to_string(ref);
        text += '\n';
        text += info.StackTrace;
        text += '\n';
    }
    return engine::AtomicFileWriter::WriteFile(path, text);
}

void LuaRefMonitor::SetStackTraceProvider(std::function<std::string()> provider) {
    luaRefMonitorState().trace = std::move(provider);
}

const tsl::ordered_map<int32_t, LuaRefMonitor::LuaRefInfo>* LuaRefMonitor::Records() {
    const LuaRefMonitorState& s = luaRefMonitorState();
    return s.records ? &*s.records : nullptr;
}

void LuaRefMonitor::ResetForTests() { luaRefMonitorState() = LuaRefMonitorState{}; }
