/*
 * Carries the test scene's events into a Lua table and reads level configuration back from it.
 * TryHookUp must succeed first: it keeps the table and its entry functions, and until then event
 * calls do nothing. Events go through callEntry, which swallows Lua errors, while the
 * configuration getters let them reach the caller. Goal changes are collected as rows and leave
 * together in FlushTargetRows.
 */
#include "qa/test_game_lua.h"

#include "engine/game_object.h"
#include "runtime/logging/debug.h"
#include "services/lua/binding/lua_binding.h"

namespace Core::QA {

namespace {

std::optional<Lua::LuaFunction> Entry(const Lua::LuaTable& table, const char* name) {
    auto fn = table.TryGet<Lua::LuaFunction>(std::string(name));
    if (fn && fn->IsValid()) return fn;
    return std::nullopt;
}

}  // namespace

// Can be called repeatedly until the scripts have defined the table. The entries are read once, so
// a function the scripts assign to one of these names afterwards is not picked up.
bool TestGameLua::TryHookUp() {
    if (hooked()) return true;
    auto table = env_.Global().TryGet<Lua::LuaTable>(std::string("TestGameScene"));
    if (!table || !table->IsValid()) return false;
    Debug::Log("addLuaCallbacks");
    luaCallbackTable = *table;
    init_ = Entry(luaCallbackTable, "Init");
    levelStart_ = Entry(luaCallbackTable, "LevelStart");
    stateEnter_ = Entry(luaCallbackTable, "onStateEnter");
    destroy_ = Entry(luaCallbackTable, "Destroy");
    setABTest_ = Entry(luaCallbackTable, "SetABTest");
    setSaveDDAData_ = Entry(luaCallbackTable, "SetSaveDDAData");
    updateCollect_ = Entry(luaCallbackTable, "UpdateCollect");
    return true;
}

template <class... A>
void TestGameLua::callEntry(const std::optional<Lua::LuaFunction>& entry, A&&... args) {
    if (!hooked() || !entry) return;
    // Only Lua errors stop here; any other C++ exception passes through to the caller.
    try {
        entry->Call(luaCallbackTable, std::forward<A>(args)...);
    } catch (const Lua::LuaException&) {
        // Already logged with the script's message; the scene goes on.
    }
}

void TestGameLua::Init() { callEntry(init_); }

// Goals are keyed by goal id, not by position: targets (3, 20) and (5, 10) become goals[3] = 20
// and goals[5] = 10. If an id comes twice, the later count wins.
void TestGameLua::LevelStart(int32_t levelId, const std::vector<std::pair<int32_t, int32_t>>& targets,
                             const std::vector<engine::GameObject*>& targetMarks, engine::GameObject* stepTextMark,
                             const std::vector<std::string>& targetTexts) {
    if (!hooked() || !levelStart_) return;
    Lua::LuaTable goals = env_.NewTable();
    for (const auto& [id, need] : targets) goals.Set(static_cast<int64_t>(id), static_cast<int64_t>(need));
    const auto markRow = [this](engine::GameObject* mark) {
        Lua::LuaTable row = env_.NewTable();
        // A null mark still yields a row, only without "targetGo", so the marks after it keep
        // their index.
        if (mark != nullptr) row.Set(std::string("targetGo"), mark);
        return row;
    };
    Lua::LuaTable info = env_.NewTable();
    // Lua sequences start at 1, so targetMarks[0] lands at key 1.
    for (size_t i = 0; i < targetMarks.size(); ++i) info.Set(static_cast<int64_t>(i + 1), markRow(targetMarks[i]));
    Lua::LuaTable positions = env_.NewTable();
    positions.Set(std::string("targetsGoInfo"), info);
    positions.Set(std::string("stepTextGo"), markRow(stepTextMark));
    callEntry(levelStart_, static_cast<int64_t>(levelId), goals, positions, targetTexts);
}

void TestGameLua::onStateEnter(StateName state) { callEntry(stateEnter_, static_cast<int64_t>(state)); }

void TestGameLua::Destroy() { callEntry(destroy_); }

void TestGameLua::SetABTest(int32_t id, const std::string& group) { callEntry(setABTest_, static_cast<int64_t>(id), group); }

void TestGameLua::SetSaveDDAData(bool flag) { callEntry(setSaveDDAData_, flag); }

void TestGameLua::UpdateCollect(bool flag) { callEntry(updateCollect_, flag); }

void TestGameLua::OnTargetChange(const OnTargetChangeStruct& change) {
    if (!hooked()) return;
    // The table exists only while rows wait; hasWaitingRows relies on its validity, so it must not
    // be created ahead of the first row.
    if (!collectTargetTable.IsValid()) collectTargetTable = env_.NewTable();
    Lua::LuaTable row = env_.NewTable();
    // Left out when false, which a script reads as nil and so still as false.
    if (change.isInverse) row.Set(std::string("isInverse"), true);
    row.Set(std::string("index"), static_cast<int64_t>(change.index));
    row.Set(std::string("id"), static_cast<int64_t>(change.id));
    row.Set(std::string("needNum"), static_cast<int64_t>(change.needNum));
    row.Set(std::string("hasNum"), static_cast<int64_t>(change.hasNum));
    row.Set(std::string("remainNum"), static_cast<int64_t>(change.remainNum));
    row.Set(std::string("isComplete"), change.isComplete);
    if (!change.isInverse && change.hasPocketWatchNum)
        row.Set(std::string("pocketWatchNum"), static_cast<int64_t>(change.pocketWatchNum));
    // Appends without merging: with two rows waiting the next goes to key 3, and a goal that
    // changed twice has two rows, oldest first.
    collectTargetTable.Set(collectTargetTable.Length() + 1, row);
}

void TestGameLua::FlushTargetRows() {
    if (!hooked() || !collectTargetTable.IsValid()) return;
    // Looked up at every flush, unlike the stored entries, so the scripts may add it late. Until
    // they do, the rows stay and keep growing in number.
    const std::optional<Lua::LuaFunction> callback = Entry(luaCallbackTable, "onTargetChangeCallback");
    if (!callback) return;
    // The rows are detached before the call, so a goal change raised inside the callback starts a
    // new batch. If the callback fails, these rows are not sent again.
    Lua::LuaTable rows = std::move(collectTargetTable);
    collectTargetTable = Lua::LuaTable();
    callEntry(callback, rows);
}

Lua::LuaTable TestGameLua::levelConfig() {
    // Fetched on first use and then kept. Nothing here checks hooked(), so the table must have
    // been found before any getter is called.
    if (!levelConfig_.IsValid()) levelConfig_ = luaCallbackTable.CallMethod<Lua::LuaTable>("GetLevelConfig");
    return levelConfig_;
}

int32_t TestGameLua::getLevelConfigMaxLevel() {
    Lua::LuaTable config = levelConfig();
    const auto max = config.CallMethod<int64_t>("getLevelConfigMaxLevel");
    config.Set(std::string("releaseMaxLevel"), max);
    return static_cast<int32_t>(max);
}

bool TestGameLua::getLevelConfigPlaneLabel() { return levelConfig().CallMethod<bool>("getLevelConfigPlaneLabel"); }

int32_t TestGameLua::getLevelConfigLevelType(int32_t level) {
    // An error from the call is not caught here, in contrast to the event entries, so callers have
    // to be ready for Lua::LuaException.
    const auto row = levelConfig().CallMethod<Lua::LuaTable>("getLevelConfigById", static_cast<int64_t>(level));
    return static_cast<int32_t>(row.Get<int64_t>(std::string("levelType")));
}

TestGameLua::LevelConfig TestGameLua::getMainLevelConfigById(int32_t level) {
    const auto row = levelConfig().CallMethod<Lua::LuaTable>("getMainLevelConfigById", static_cast<int64_t>(level));
    LevelConfig c;
    c.levelId = static_cast<int32_t>(row.Get<int64_t>(std::string("levelId")));
    c.levelType = static_cast<int32_t>(row.Get<int64_t>(std::string("levelType")));
    return c;
}

}  // namespace Core::QA
