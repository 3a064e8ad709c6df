/*
 * Registers the developer tools with a Lua environment: stage sections, stopwatches, GM commands
 * and the leak-debug calls. InstallDiagnosticsBindings runs one binder per group and then adds the
 * camera capture. The bound functions are thin forwards to static members and singletons, so what
 * a script changes is seen by C++ callers and by other environments too. Arguments a script may
 * omit arrive as optionals, which become empty texts, empty lists or skipped callbacks before the
 * call goes on.
 */
#include "services/lua/diagnostics_bindings.h"

#include "runtime/core/interval_monitor.h"
#include "runtime/core/lua_ref_monitor.h"
#include "services/gm/gm_behaviour.h"
#include "services/lua/binding/lua_binding.h"
#include "services/lua/runtime_platform_bindings.h"
#include "services/stopwatch/process_stream_watch_manager.h"
#include "services/stopwatch/time_watch.h"

namespace {

using Opt = std::optional<std::string>;

// Up to four trailing argument texts, as the scripts pass them.
std::vector<std::string> Args(const Opt& a, const Opt& b, const Opt& c, const Opt& d) {
    // Collects the texts up to the first one missing, so a, b, nil, d gives just a and b. The
    // result has no gaps, and a text's position in it is always its position in the script's call.
    std::vector<std::string> out;
    for (const Opt* o : {&a, &b, &c, &d}) {
        if (!*o) break;
        out.push_back(**o);
    }
    return out;
}

// Exposes one static string of IntervalMonitor for reading and writing under its own name. It
// expands to a chained call, so it can stand only inside a Lua::Class chain. A write replaces the
// section text for the whole process.
#define TESSILY_SECTION(name) \
    .StaticProperty(#name, [] { return IntervalMonitor::name; }, [](std::string v) { IntervalMonitor::name = std::move(v); })

void BindIntervalMonitor(Lua::Env& env) {
    Lua::Class<IntervalMonitor>(env, "IntervalMonitor")
        .Static("Begin", [](const std::string& tag, Opt extend) { IntervalMonitor::Begin(tag, extend.value_or("")); })
        .Static("End", [](const std::string& tag, Opt extend) { IntervalMonitor::End(tag, extend.value_or("")); })
        .Static("GetTagString",
                [](const std::string& tag, bool endTag, Opt extend) {
                    // The argument orders differ: scripts pass the end flag second and the extra
                    // text last, while GetTagString takes the flag last.
                    return IntervalMonitor::GetTagString(tag, extend.value_or(""), endTag);
                })
        .StaticProperty("BootingUpStageSection",
                        [] {
                            // Scripts get a copy of the list. Changing an entry of it has no
                            // effect until the whole list is assigned back.
                            return std::vector<std::string>(IntervalMonitor::BootingUpStageSection.begin(),
                                                            IntervalMonitor::BootingUpStageSection.end());
                        },
                        [](std::vector<std::string> v) {
                            // The target has a fixed size, so both lengths bound the loop. A list
                            // of two replaces entries 0 and 1 and leaves the rest as they were;
                            // entries beyond the array's size are ignored.
                            for (size_t i = 0; i < v.size() && i < IntervalMonitor::BootingUpStageSection.size(); ++i)
                                IntervalMonitor::BootingUpStageSection[i] = v[i];
                        })
        TESSILY_SECTION(BootingUpSection) TESSILY_SECTION(HomeSection) TESSILY_SECTION(HomeLoading)
        TESSILY_SECTION(GameSection) TESSILY_SECTION(GameLoading) TESSILY_SECTION(GameStart)
        TESSILY_SECTION(GamePlaying) TESSILY_SECTION(GameEnd) TESSILY_SECTION(RewardedAd) TESSILY_SECTION(GameState)
        TESSILY_SECTION(GameTargetComplete) TESSILY_SECTION(GamePrepareSuccess) TESSILY_SECTION(GameSuccess)
        TESSILY_SECTION(GameSuccessStartBonus) TESSILY_SECTION(GameFail) TESSILY_SECTION(GameFailBuyStep)
        TESSILY_SECTION(GameFailAdStep) TESSILY_SECTION(GameConfigData) TESSILY_SECTION(GameViewCreate);
}

#undef TESSILY_SECTION

void BindStopwatch(Lua::Env& env) {
    Lua::Class<TimeWatch>(env, "TimeWatch")
        .StaticProperty("Instance", [] { return TimeWatch::Instance(); })
        .Static("Init", [] { TimeWatch::Init(); })
        .Static("Dispose", [] { TimeWatch::Dispose(); })
        .Method("Begin", &TimeWatch::Begin)
        .Method("End", &TimeWatch::End)
        .Method("Print", &TimeWatch::Print)
        .Method("Reset", &TimeWatch::Reset)
        .Property("Log", [](TimeWatch* t) { return t->Log(); });
    using M = ProcessStreamWatchManager;
    // isValid and needLog are overloaded as getter and setter, hence the lambdas that pick one by
    // its arguments. Calls with trailing texts pass them through Args, so a script can simply
    // leave them out.
    Lua::Class<M>(env, "ProcessStreamWatchManager")
        .StaticProperty("Instance", [] { return M::Instance(); })
        .Property("isValid", [](M* m) { return m->isValid(); }, [](M* m, bool on) { m->isValid(on); })
        .Property("needLog", [](M* m) { return m->needLog(); }, [](M* m, bool on) { m->needLog(on); })
        .Method("Init", [](M* m) { m->Init(); })
        .Method("BeginStreamWatch",
                [](M* m, int32_t s, Opt a, Opt b, Opt c, Opt d) { m->BeginStreamWatch(s, Args(a, b, c, d)); })
        .Method("GetDes", [](M* m, int32_t id) { return m->GetDes(id); })
        .Method("Watch", [](M* m, int32_t s, int32_t id, Opt a, Opt b, Opt c,
                            Opt d) { return m->Watch(s, id, Args(a, b, c, d)); })
        .Method("GetWatchString", [](M* m, int32_t s, int32_t id, Opt a, Opt b, Opt c,
                                     Opt d) { return m->GetWatchString(s, id, Args(a, b, c, d)); })
        .Method("ClearData", [](M* m, int32_t s, int32_t id) { return m->ClearData(s, id); })
        .Method("GetWatchLog", [](M* m, int32_t s) { return m->GetWatchLog(s); })
        .Method("EndStreamWatch", [](M* m, int32_t s, bool save) { m->EndStreamWatch(s, save); })
        .Method("RemoveStreamWatch", [](M* m, int32_t s, bool remove) { m->RemoveStreamWatch(s, remove); })
        .Method("Cost", [](M* m, int32_t s, int32_t a, int32_t b, bool neg) { return m->Cost(s, a, b, neg); })
        .Method("Clear", [](M* m) { m->Clear(); })
        .Method("Close", [](M* m) { m->Close(); })
        .Method("RecordWatchCostTime",
                [](M* m, int32_t s, int32_t a, int32_t b, const std::string& type, bool ignoreUserId,
                   std::optional<std::vector<std::string>> args) {
                    // Here the texts come as one list instead of trailing arguments; nil counts as
                    // an empty list.
                    m->RecordWatchCostTime(s, a, b, type, ignoreUserId, args.value_or(std::vector<std::string>{}));
                });
}

void BindGm(Lua::Env& env) {
    using G = GmBehaviour;
    // Assigning homeScale or gameScale writes the field alone, whereas setHomeScale and
    // setGameScale call the class's own methods. Instance hands out the address of the singleton,
    // so scripts never own it.
    Lua::Class<G>(env, "GmBehaviour")
        .StaticProperty("Instance", [] { return &G::Instance(); })
        .Property("isDialog", [](G* g) { return g->isDialog(); }, [](G* g, bool on) { g->isDialog(on); })
        .Property("isThreeInOne", [](G* g) { return g->isThreeInOne(); }, [](G* g, bool on) { g->isThreeInOne(on); })
        .Property("homeScale", [](G* g) { return g->homeScale; }, [](G* g, float s) { g->homeScale = s; })
        .Property("gameScale", [](G* g) { return g->gameScale; }, [](G* g, float s) { g->gameScale = s; })
        .Method("setGameSpeed", [](G* g, float s) { g->setGameSpeed(s); })
        .Method("gameSpeedUp", [](G* g) { g->gameSpeedUp(); })
        .Method("gameSpeedDown", [](G* g) { g->gameSpeedDown(); })
        .Method("gameSpeedReset", [](G* g) { g->gameSpeedReset(); })
        .Method("getTimeScale", [](G* g) { return g->getTimeScale(); })
        .Method("setHomeScale", [](G* g, float s) { g->setHomeScale(s); })
        .Method("setGameScale", [](G* g, float s) { g->setGameScale(s); })
        .Method("showFPS", [](G* g, bool on) { g->showFPS(on); })
        .Method("getAllValidWorld", [](G* g) { return g->getAllValidWorld(); })
        .Method("getAllArea", [](G* g) { return g->getAllArea(); })
        .Method("getAllTask", [](G* g) { return g->getAllTask(); })
        .Method("jumpArea", [](G* g, const std::string& area,
                               std::optional<Lua::LuaFunction> done) {
            // The Lua function is captured by value, so it stays referenced for as long as the
            // callback is held, even after the script's call has returned. Without a function the
            // callback is still callable and does nothing.
            g->jumpArea(area, [done] {
                if (done) done->Call();
            });
        })
        .Method("jumpTask", [](G* g, const std::string& t) { g->jumpTask(t); })
        .Method("AcquiredGiftFurniture",
                [](G* g, int32_t id, std::optional<Lua::LuaFunction> result, std::optional<Lua::LuaFunction> finish) {
                    // The two callbacks treat nil differently. The result callback can be called
                    // either way and checks inside, while a missing finish is passed as an empty
                    // std::function, so the callee can tell that nobody waits for it.
                    g->AcquiredGiftFurniture(
                        id, [result](bool r) { if (result) result->Call(r); },
                        finish ? std::function<void()>([finish] { finish->Call(); }) : nullptr);
                })
        .Method("deleteUserData", [](G* g) { g->deleteUserData(); });
}

// SetLuaFunc, ProfilerBegin and ProfilerEnd accept their arguments and do nothing, so scripts can
// leave such calls in place. IsValid is the one bound call that asks the class itself.
void BindLeakDebug(Lua::Env& env) {
    Services::RegisterLuaService<MemoryLeakDebug>();
    Lua::Class<MemoryLeakDebug>(env, "MemoryLeakDebug")
        .Base<Global::SingletonInstanceBase>()
        .Method("SetLuaFunc", [](MemoryLeakDebug*, Lua::LuaTable) {})
        .Static("IsValid", [] { return MemoryLeakDebug::IsValid(); })
        .Static("ProfilerBegin", [](Opt, Opt) {})
        .Static("ProfilerEnd", [] {});
}

}  // namespace

// Includes the camera capture, so a host that calls this needs no separate
// InstallScreenShotBindings call.
void InstallDiagnosticsBindings(Lua::Env& env) {
    BindIntervalMonitor(env);
    BindStopwatch(env);
    BindGm(env);
    BindLeakDebug(env);
    InstallScreenShotBindings(env);
}
