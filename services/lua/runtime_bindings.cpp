/*
 * Registers the runtime's native classes with a Lua machine: services, timers, the event bus, the
 * scheduler, logging and the text builder. InstallRuntimeBindings runs one Bind function per area,
 * while MakeRuntimeMachineObjects separately creates the scheduler object that the scripts'
 * Scheduler.Instance answers. Values cross over through small converters, with std::any on the
 * event side and FormatArg on the logging side. Calls also go the other way: observers, the
 * exception handler and the A/B-test questions run script functions from native code.
 * Function-local statics hold the script-made event bus and the scheduler, and
 * UninstallRuntimeBindings clears the resolver and destroys the scheduler object.
 */
#include "services/lua/runtime_bindings.h"

#include <algorithm>
#include <any>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "engine/component.h"
#include "engine/game_object.h"
#include "engine/vector.h"
#include "runtime/core/engine_hook.h"
#include "runtime/core/event_manager.h"
#include "runtime/core/game_event_def.h"
#include "runtime/core/scheduler.h"
#include "runtime/core/singleton.h"
#include "runtime/core/time_manager.h"
#include "runtime/logging/debug.h"
#include "runtime/logging/string_format.h"
#include "runtime/logging/zb_debug.h"
#include "runtime/platform/ab_test_logic.h"
#include "runtime/pools/byte_builder.h"
#include "services/lua/binding/lua_binding.h"
#include "services/lua/lua_component_classes.h"
#include "services/lua/lua_manager.h"
#include "services/lua/lua_task.h"
#include "services/lua/runtime_platform_bindings.h"

namespace {

using Core::OptText;
using Lua::LuaTable;
using Lua::LuaType;
using Lua::LuaValue;

// ---- the scripts' A/B-test object ----

// The scripts' global "AbTestLogic" table seen as the native interface: each
// question calls the table's function of the same name with the table first.
// A missing function, a non-text answer or a script error answers null.
class LuaAbTestLogic final : public Core::IAbTestLogic {
public:
    // Holds the table itself, not its name, so an instance keeps asking the table it was made with
    // even if the global is assigned anew; a fresh instance comes from the resolver in
    // InstallAbTestResolver.
    explicit LuaAbTestLogic(LuaTable t) : self(std::move(t)) {}

    OptText GetTestDataTypeByTestName(const std::string& testName) override {
        return Text("GetTestDataTypeByTestName", testName);
    }
    OptText GetTestContentGroupPrefix(int content) override { return Text("GetTestContentGroupPrefix", content); }
    OptText GetTestContentDataType(int content) override { return Text("GetTestContentDataType", content); }
    OptText GetLevelDataType() override { return Text("GetLevelDataType"); }
    OptText GetLevelDataGroupPrefix() override { return Text("GetLevelDataGroupPrefix"); }
    // The out flag comes back as the function's second result.
    OptText GetGuideDataType(bool& useLevelGuide) override {
        // Goes through Call instead of Text because the second result is needed too.
        std::vector<LuaValue> r = Call("GetGuideDataType");
        // With fewer than two results useLevelGuide keeps the value the caller gave it. The flag
        // is taken even when the first result is not a text and the answer itself becomes null.
        if (r.size() > 1) useLevelGuide = r[1].AsBool();
        return First(r);
    }
    OptText GetGuideConfigName() override { return Text("GetGuideConfigName"); }
    OptText GetElementDataType() override { return Text("GetElementDataType"); }
    OptText GetBranchRoomUnlockDataType() override { return Text("GetBranchRoomUnlockDataType"); }
    OptText GetBranchRoomDataType() override { return Text("GetBranchRoomDataType"); }
    OptText GetBranchRoomDataV31Type() override { return Text("GetBranchRoomDataV31Type"); }
    OptText GetHiddenBoardFunctionDataType() override { return Text("GetHiddenBoardFunctionDataType"); }
    OptText GetShopDataType() override { return Text("GetShopDataType"); }
    OptText GetShareDataType() override { return Text("GetShareDataType"); }

private:
    template <class... A>
    std::vector<LuaValue> Call(const char* name, A&&... args) {
        // Lua exceptions end here, so native callers of the interface get an empty list instead of
        // an exception. An invalid table, a missing function and a script error all look the same
        // to First, which turns the empty list into null.
        try {
            if (!self.IsValid()) return {};
            // Looked up again on each call, so a function the scripts add or replace in the table
            // later is picked up without a new object.
            auto fn = self.TryGet<Lua::LuaFunction>(name);
            if (!fn || !fn->IsValid()) return {};
            fn->SetLabel(std::string("AbTestLogic:") + name);
            // The table goes first, which matches a script function declared with a colon:
            // GetTestContentDataType(7) on the native side arrives as self and 7.
            return fn->CallMulti(self, std::forward<A>(args)...);
        } catch (const Lua::LuaException& e) {
            // A script error is logged where it was raised; a call from
            // another thread or a closed machine is not.
            ZBDebug::LogWarning(std::string("AbTestLogic.") + name + " unanswered: " + e.what());
            return {};
        }
    }
    static OptText First(const std::vector<LuaValue>& r) {
        // No conversion is made: an answer of the number 3 counts as no answer, while an empty
        // text is a real answer and is returned as such.
        if (r.empty() || r[0].type() != LuaType::String) return std::nullopt;
        return r[0].AsString();
    }
    template <class... A>
    OptText Text(const char* name, A&&... args) {
        return First(Call(name, std::forward<A>(args)...));
    }

    LuaTable self;
};

void InstallAbTestResolver() {
    // The lambda captures no machine and asks LuaManager for the current host each time it runs,
    // so it does not tie the resolver to the machine that was installed when it was set.
    Core::AbTestLogic::SetLuaResolver([]() -> std::shared_ptr<Core::IAbTestLogic> {
        LuaManager* host = LuaManager::Instance();
        // Without a running machine there is no table to look up, so the resolver answers null
        // before touching it.
        if (!host->lua) return nullptr;
        try {
            LuaTable t = host->GetLuaTable("AbTestLogic");
            // The scripts may not have defined the table yet; null is returned then instead of an
            // object that could answer nothing.
            if (!t.IsValid()) return nullptr;
            return std::make_shared<LuaAbTestLogic>(std::move(t));
        } catch (const Lua::LuaException&) {
            return nullptr;  // asked off the machine's thread: asked again later
        }
    });
}

// ---- values between Lua and the event data, log arguments ----

// A Lua value as event data: integers as int32 (int64 beyond), numbers as
// float, texts, booleans; tables and functions travel as they are.
std::any ToEventData(const LuaValue& v) {
    // The C++ type chosen here matters to native observers, since std::any gives a value back only
    // as the exact type stored. 2147483647 travels as int32_t and 2147483648 as int64_t, so a
    // reader of large integers has to expect both.
    switch (v.type()) {
        case LuaType::Nil:
            return {};
        case LuaType::Boolean:
            return v.AsBool();
        case LuaType::Integer: {
            const int64_t i = v.AsInteger();
            if (i >= INT32_MIN && i <= INT32_MAX) return static_cast<int32_t>(i);
            return i;
        }
        case LuaType::Number:
            // Narrowed to float, so a fraction loses precision on the way: 0.1 comes back through
            // FromEventData as about 0.100000001. A whole number held as a Lua float, such as 2.0,
            // also lands here and not in the integer case.
            return static_cast<float>(v.AsNumber());
        case LuaType::String:
            return v.AsString();
        default:
            // The LuaValue itself goes into the any; FromEventData looks for that type first and
            // returns it unchanged, so a table sent by one script reaches another as the same
            // table.
            return v;
    }
}

// Event data as a Lua value; data of a kind the scripts cannot read is nil.
LuaValue FromEventData(const std::any& a) {
    // An any_cast to a pointer gives null on a type mismatch and never converts, so each type
    // needs its own line. A uint16_t, for instance, has none and ends as nil at the bottom; a new
    // kind of event data must be added here before scripts can read it.
    if (!a.has_value()) return {};
    if (const auto* v = std::any_cast<LuaValue>(&a)) return *v;
    if (const auto* v = std::any_cast<bool>(&a)) return LuaValue::Of(*v);
    if (const auto* v = std::any_cast<int32_t>(&a)) return LuaValue::Of(int64_t{*v});
    if (const auto* v = std::any_cast<uint32_t>(&a)) return LuaValue::Of(int64_t{*v});
    if (const auto* v = std::any_cast<int64_t>(&a)) return LuaValue::Of(*v);
    if (const auto* v = std::any_cast<uint64_t>(&a)) return LuaValue::Of(static_cast<int64_t>(*v));
    if (const auto* v = std::any_cast<int16_t>(&a)) return LuaValue::Of(int64_t{*v});
    if (const auto* v = std::any_cast<float>(&a)) return LuaValue::Of(double{*v});
    if (const auto* v = std::any_cast<double>(&a)) return LuaValue::Of(*v);
    if (const auto* v = std::any_cast<std::string>(&a)) return LuaValue::Of(*v);
    // A null pointer becomes an empty text, since building a std::string from null is not allowed.
    // A script therefore cannot tell it from a real empty text.
    if (const auto* v = std::any_cast<const char*>(&a)) return LuaValue::Of(std::string(*v ? *v : ""));
    return {};
}

// Nil, tables and functions become a default FormatArg, so a log call with such an argument still
// goes through.
Global::FormatArg ToFormatArg(const LuaValue& v) {
    switch (v.type()) {
        case LuaType::Boolean:
            return Global::FormatArg(v.AsBool());
        case LuaType::Integer:
            return Global::FormatArg(v.AsInteger());
        case LuaType::Number:
            return Global::FormatArg(v.AsNumber());
        case LuaType::String:
            return Global::FormatArg(v.AsString());
        default:
            return Global::FormatArg();
    }
}

// Gives exactly one argument for each value, in order. A nil in the middle of the list keeps its
// place as a default argument, so the later ones do not move to another position in the format.
std::vector<Global::FormatArg> ToFormatArgs(const std::vector<LuaValue>& values) {
    std::vector<Global::FormatArg> out;
    out.reserve(values.size());
    for (const LuaValue& v : values) out.push_back(ToFormatArg(v));
    return out;
}

// Any value's text, as a log message.
std::string TextOf(const LuaValue& v) {
    // Texts are returned as they are and nil as an empty message; only the other types go through
    // FormatArg for their text.
    if (v.type() == LuaType::String) return v.AsString();
    if (v.IsNil()) return "";
    return ToFormatArg(v).ToText();
}

// The text-keyed entries of a table whose values convert to V.
template <class V>
std::map<std::string, V> MapOf(const LuaTable& t) {
    // An invalid table gives an empty map, which is how the logging functions treat a call without
    // fields.
    std::map<std::string, V> out;
    if (!t.IsValid()) return out;
    lua_State* L = t.HostState();
    // Restores the stack on every way out, including an exception from a conversion in the loop.
    Lua::StackGuard g(L);
    t.Push(L);
    // The absolute index is kept because the key and value pushed during the walk shift every
    // index counted from the top.
    const int table = lua_gettop(L);
    lua_pushnil(L);
    while (lua_next(L, table) != 0) {
        // The key's type is tested before it is read as a string. Reading a number key as a string
        // would convert it in place on the stack and confuse the next lua_next, so entries such as
        // [3] = 4 are skipped.
        if (lua_type(L, -2) == LUA_TSTRING && Lua::Stack<V>::Is(L, -1))
            out[Lua::Stack<std::string>::Get(L, -2)] = Lua::Stack<V>::Get(L, -1);
        // Drops only the value; the key has to stay on top, as lua_next uses it to find the
        // following entry.
        lua_pop(L, 1);
    }
    return out;
}

ZBDebug::Color ColorOf(const LuaTable& t) {
    ZBDebug::Color c;
    if (!t.IsValid()) return c;
    // Missing color channels read as 0, but a missing alpha as 1, so {r = 1} gives an opaque red
    // of (1, 0, 0, 1). An invalid table takes the other path and returns the Color's own defaults.
    c.r = t.TryGet<float>("r").value_or(0);
    c.g = t.TryGet<float>("g").value_or(0);
    c.b = t.TryGet<float>("b").value_or(0);
    c.a = t.TryGet<float>("a").value_or(1);
    return c;
}

// ---- the registry ----

void BindRegistry(Lua::Env& env) {
    using Global::Singleton;
    using Global::SingletonInstanceBase;
    // The base class of the services. Singleton.GetInstance below hands out a service through it
    // when no pusher is registered for its type.
    Lua::Class<SingletonInstanceBase>(env, "SingletonInstanceBase")
        .Method("Init", &SingletonInstanceBase::Init)
        .Method("OnDestroy", &SingletonInstanceBase::OnDestroy)
        .Method("IsInitialized", &SingletonInstanceBase::IsInitialized)
        .Method("Update", &SingletonInstanceBase::Update);
    // A service type is named by its full name ("Core.AbTestLogic").
    lua_State* L = env.L();
    Lua::Class<Singleton>(env, "Singleton")
        // As its own class when the scripts know it, else as a service.
        .Static("GetInstance",
                // A name that names no service type answers nil, as a type that is no service does.
                [L](const std::string& name) {
                    // The lookup comes first because an unknown name has no type to ask the
                    // registry for.
                    const Global::TypeId type = Global::TypeId::Find(name);
                    if (!type) return LuaValue();
                    std::shared_ptr<SingletonInstanceBase> service = Singleton::GetInstance(type);
                    Lua::StackGuard g(L);
                    // The type's own pusher is used only when there is a service to push; a null
                    // service takes the general path, so no pusher is ever called with null.
                    if (const Services::ServicePusher* push = Services::LuaServicePusher(type); push && service)
                        (*push)(L, service);
                    else
                        Lua::Stack<std::shared_ptr<SingletonInstanceBase>>::Push(L, service);
                    // Either branch leaves its value on top of the stack. It is copied into the
                    // returned LuaValue before g goes out of scope and restores the stack.
                    return LuaValue::FromStack(L, -1);
                })
        .Static("IsCreateInstance",
                [](const std::string& type) {
                    // An unknown name answers false here, where GetInstance answers nil.
                    Global::TypeId t = Global::TypeId::Find(type);
                    return t && Singleton::IsCreateInstance(t);
                })
        .Static("GetContainer", [] { return Global::EngineHook::ObjectOf(Singleton::GetContainer()); })
        .Static("IsDestroyed", [] { return Singleton::IsDestroyed(); })
        .Static("Update", [] { Singleton::Update(); });
}

// ---- timers ----

template <class Item>
void BindTimerItem(Lua::Env& env, const char* name, bool withCallBack) {
    // The kind's pool, as its class "Pool_<kind>".
    using ItemPool = Core::Pool<Item>;
    // Gives each kind a separate pool class, such as Pool_Timer for Timer. The static queue
    // property further down returns a pointer to the kind's one shared pool, so calls made through
    // it act on the same items the native timers use.
    Lua::Class<ItemPool>(env, std::string("Pool_") + name)
        .template Base<Core::IPool>()
        .Method("getItem", [](ItemPool* p) { return p->getItem(); })
        .Method("recycle", [](ItemPool* p, std::shared_ptr<Item> item) {
            // A nil item is ignored, so the pool never receives an empty pointer to hand out
            // later.
            if (item) p->recycle(std::move(item));
        })
        .Method("clearPool", [](ItemPool* p) { p->clearPool(); })
        .Method("reserve", [](ItemPool* p, int size) { p->reserve(size); })
        .Method("Count", [](ItemPool* p) { return p->Count(); });
    // Kept in a variable because the callBack field is added after the chain, and only for some
    // kinds.
    Lua::Class<Item> c(env, name);
    c.template Base<Core::Manager::ICancel>()
        .Field("callName", &Item::callName)
        .Field("isEnd", &Item::isEnd)
        // The pool the item goes back to (its kind's queue).
        .Property("pool", [](Item* item) { return item->pool; },
                  [](Item* item, Core::IPool* pool) { item->pool = pool; })
        .Method("cancel", &Item::cancel)
        .Method("pause", &Item::pause)
        .Method("resume", &Item::resume)
        .Method("reuse", &Item::reuse)
        .Static("Recycle", [](std::shared_ptr<Item> item) {
            // Nil is ignored here as well, as in the pool's recycle.
            if (item) Item::Recycle(item);
        })
        .StaticProperty("queue", [] { return &Item::queue; });
    // This is an ordinary if, compiled for every kind, so Item needs a callBack member even where
    // the flag is false. Repeater passes false, so its callBack is not offered to scripts here.
    if (withCallBack) c.Field("callBack", &Item::callBack);
}

void BindTimers(Lua::Env& env) {
    using namespace Core::Manager;
    using Impl::Polling;
    using Impl::Repeater;
    using Impl::Timer;
    using Impl::Updater;
    // IPool and ICancel are registered ahead of the timer kinds, which name them as their bases.
    Lua::Class<Core::IPool>(env, "IPool").Method("clearPool", [](Core::IPool* p) { p->clearPool(); });
    Lua::Class<ICancel>(env, "ICancel")
        .Method("cancel", &ICancel::cancel)
        .Method("pause", &ICancel::pause)
        .Method("resume", &ICancel::resume);
    // BindTimerItem covers what the four kinds have in common. The blocks after these calls open
    // the same classes again to add Update and GetItem, whose parameters differ: Updater takes no
    // time, and Polling takes a callback that returns a boolean.
    BindTimerItem<Timer>(env, "Timer", true);
    BindTimerItem<Repeater>(env, "Repeater", false);
    BindTimerItem<Updater>(env, "Updater", true);
    BindTimerItem<Polling>(env, "Polling", true);
    Lua::Class<Timer>(env, "Timer")
        .Static("GetItem", [](float t, std::function<void()> cb, bool unscaled) { return Timer::GetItem(t, cb, unscaled); })
        .Method("Update", &Timer::Update);
    Lua::Class<Repeater>(env, "Repeater")
        .Static("GetItem",
                [](float t, std::function<void()> cb, bool unscaled) { return Repeater::GetItem(t, cb, unscaled); })
        .Method("Update", &Repeater::Update);
    Lua::Class<Updater>(env, "Updater")
        .Static("GetItem", [](std::function<void()> cb) { return Updater::GetItem(cb); })
        .Method("Update", &Updater::Update);
    Lua::Class<Polling>(env, "Polling")
        .Static("GetItem",
                [](float t, std::function<bool()> cb, bool unscaled) { return Polling::GetItem(t, cb, unscaled); })
        .Method("Update", &Polling::Update);
    // The registrations hand back the item itself, so a script can name it.
    Lua::Class<TimeManager>(env, "TimeManager")
        .StaticProperty("Instance", [] { return TimeManager::Instance(); })
        .Method("timer",
                [](TimeManager* m, float time, std::function<void()> cb, bool unscaled) {
                    // The cast to Timer is not checked at run time, so it relies on timer()
                    // handing out a Timer. The three registrations below make the same assumption
                    // about their own kinds; a change to what TimeManager creates has to be
                    // matched here.
                    return std::static_pointer_cast<Timer>(m->timer(time, std::move(cb), unscaled));
                })
        .Method("repeater",
                [](TimeManager* m, float time, std::function<void()> cb, bool unscaled) {
                    return std::static_pointer_cast<Repeater>(m->repeater(time, std::move(cb), unscaled));
                })
        .Method("updater",
                [](TimeManager* m, std::function<void()> cb) {
                    return std::static_pointer_cast<Updater>(m->updater(std::move(cb)));
                })
        .Method("polling",
                [](TimeManager* m, float time, std::function<bool()> cb, bool unscaled) {
                    return std::static_pointer_cast<Polling>(m->polling(time, std::move(cb), unscaled));
                })
        .Method("Update", &TimeManager::Update);
}

// ---- the event bus ----

using Core::Event::EventManager;
using Core::Event::GameEvent;
using Core::Event::GameEventDef;

// Appends behind the data the event already has, so several AddData calls on one event build up a
// single list in call order.
void AddEventData(GameEvent& e, const Lua::Rest& data) {
    for (const LuaValue& v : data.values) e.Data().push_back(ToEventData(v));
}

// A bus a script made and installed, kept alive while it is the bus.
std::shared_ptr<EventManager>& ScriptBus() {
    // EventManager::Instance is given a raw pointer, so this static holds the shared ownership.
    // Without it the bus could be destroyed as soon as the script lost its last reference, while
    // native code still used it.
    static std::shared_ptr<EventManager> bus;
    return bus;
}

void BindEvents(Lua::Env& env) {
    // Scripts hold events by shared pointer, so an event made with New can be filled, fired and
    // read again afterwards.
    Lua::Class<GameEvent>(env, "GameEvent")
        .Static("New", [] { return std::make_shared<GameEvent>(); })
        .Property("ID", [](GameEvent* e) { return e->ID(); }, [](GameEvent* e, uint32_t id) { e->ID(id); })
        .Property("Data",
                  [core = env.Core()](GameEvent* e) {
                      std::vector<LuaValue> out;
                      out.reserve(e->Data().size());
                      for (const std::any& a : e->Data()) {
                          // A component handed with an event reaches the scripts as its own class.
                          if (const auto* c = std::any_cast<engine::Component*>(&a)) {
                              // Takes the state through core at the moment of the call. The value
                              // pushed by LuaComponentClasses is copied into a LuaValue before the
                              // guard clears the stack for the next element.
                              lua_State* L = Lua::CheckedState(core);
                              Lua::StackGuard g(L);
                              Services::LuaComponentClasses::Push(L, *c);
                              out.push_back(LuaValue::FromStack(L, -1));
                              continue;
                          }
                          out.push_back(FromEventData(a));
                      }
                      return out;
                  })
        .Method("AddData", [](GameEvent* e, Lua::Rest data) { AddEventData(*e, data); });

    // A Lua observer is handed its own event object; what it adds or changes
    // goes back into the event being delivered.
    auto observe = [](EventManager* bus, uint32_t eventID, std::function<void(std::shared_ptr<GameEvent>)> fn) {
        // Refused at registration, where the script can see its mistake. An empty function would
        // otherwise fail only later, inside the delivery of an event.
        if (!fn) throw Lua::LuaException("RegisterObserver needs a function");
        return bus->RegisterObserver(eventID, [fn](GameEvent& e) {
            // The delivered event is a reference owned by whoever fired it, while a script may
            // keep what it is given. So the script gets a shared copy, and the copy is written
            // back after the call. If fn throws, the write-back does not happen and the event
            // keeps its earlier content.
            auto seen = std::make_shared<GameEvent>(e);
            fn(seen);
            e = *seen;
        });
    };
    Lua::Class<EventManager>(env, "EventManager")
        .StaticProperty("Instance", [] { return EventManager::Instance(); },
                        [](std::shared_ptr<EventManager> bus) {
                            // The shared pointer is stored along with handing the raw one to
                            // EventManager, and replaces the bus held before. An empty pointer is
                            // passed on as null and leaves nothing held.
                            ScriptBus() = bus;
                            EventManager::Instance(bus.get());
                        })
        .Static("New", [] { return std::make_shared<EventManager>(); })
        .Static("instance", [] { return EventManager::instance(); })
        .Method("initialize", &EventManager::initialize)
        .Method("RegisterObserver", observe)
        .Method("UnRegisterObserver", &EventManager::UnRegisterObserver)
        .Method("fireEvent", [](EventManager* bus, std::shared_ptr<GameEvent> e) { return e ? bus->fireEvent(*e) : false; })
        .Method("DispatchEvent",
                [](EventManager* bus, uint32_t id, Lua::Rest data) {
                    // The event lives only for this call; the script gets back just what fireEvent
                    // returns. InquireEvent is the variant for reading what the observers did.
                    GameEvent e;
                    e.ID(id);
                    AddEventData(e, data);
                    return bus->fireEvent(e);
                })
        .Method("InquireEvent",
                [](EventManager* bus, uint32_t id, Lua::Rest data) {
                    // Shared, because the event itself is returned. Lua observers write their
                    // changes back into it, so a script can send a question with data {5}, have an
                    // observer append an answer, and find both in Data afterwards.
                    auto e = std::make_shared<GameEvent>();
                    e->ID(id);
                    AddEventData(*e, data);
                    bus->fireEvent(*e);
                    return e;
                })
        .Method("AddEvent", [](EventManager* bus, std::shared_ptr<GameEvent> e) {
            // A nil event is dropped here and never reaches the bus.
            if (e) bus->AddEvent(std::move(e));
        })
        .Method("getGameEvent", &EventManager::getGameEvent)
        .Method("update", &EventManager::update);

    Lua::Class<GameEventDef> ids(env, "GameEventDef");
    for (const GameEventDef::Entry& entry : GameEventDef::All()) {
        // Copied so that each getter holds its own number and does not refer to the loop's entry.
        // No setter is given for the ids.
        const uint32_t value = entry.value;
        ids.StaticProperty(std::string(entry.name), [value] { return value; });
    }
}

// ---- frame routines ----

// The machine's scheduler: the frames drive it as a component of a
// persistent object; it goes before its machine.
engine::ObjectRef<Framework::Tasks::Scheduler>& MachineScheduler() {
    // Empty until MakeRuntimeMachineObjects fills it, and emptied again by
    // DropRuntimeMachineObjects.
    static engine::ObjectRef<Framework::Tasks::Scheduler> scheduler;
    return scheduler;
}

void BindScheduler(Lua::Env& env) {
    using Framework::Tasks::LuaEnumerator;
    using Framework::Tasks::Scheduler;
    // Registered without members: it gives scripts a typed handle with nothing to call on it here.
    Lua::Class<Framework::Tasks::Coroutine>(env, "Coroutine");
    Services::LuaComponentClasses::Register<Scheduler>();
    Lua::Class<Scheduler>(env, "Scheduler")
        .StaticProperty("Instance", []() -> Scheduler* {
            // Answers nil when no scheduler has been made and also when its destruction has
            // already been requested, so a script cannot start work on one that is going away.
            Scheduler* s = MachineScheduler().get();
            return s && !s->destroyRequested() ? s : nullptr;
        })
        .Property("gameObject", [](Scheduler* s) { return s->gameObject(); })
        .Field("onDestroy", &Scheduler::onDestroy)
        .Property("moveNextCallback",
                  [](Scheduler* s) -> std::function<bool(int, int, LuaEnumerator*)> {
                      // Copied, so a function handed to a script keeps calling this callback even
                      // if the property is changed later.
                      auto fn = s->moveNextCallback;
                      // An unset callback must reach the script as an empty function. Wrapping it
                      // would give a function that looks callable and fails when used.
                      if (!fn) return nullptr;
                      // The native callback takes the enumerator by reference and the scripts'
                      // side takes a pointer; this wrapper and the one in the setter translate
                      // between the two.
                      return [fn](int id, int level, LuaEnumerator* e) { return fn(id, level, *e); };
                  },
                  [](Scheduler* s, std::function<bool(int, int, LuaEnumerator*)> fn) {
                      // Clears the callback instead of storing a wrapper around an empty function,
                      // which would test as set and throw when called.
                      if (!fn) {
                          s->moveNextCallback = nullptr;
                          return;
                      }
                      s->moveNextCallback = [fn](int id, int level, LuaEnumerator& e) { return fn(id, level, &e); };
                  })
        .Field("getCallBack", &Scheduler::getCallBack)
        .Method("LuaStartCoroutine", &Scheduler::LuaStartCoroutine)
        .Method("OnDestroy", &Scheduler::OnDestroy);
    Lua::Class<LuaEnumerator>(env, "LuaEnumerator")
        .Method("Init", &LuaEnumerator::Init)
        .Method("MoveNext", &LuaEnumerator::MoveNext)
        .Method("Reset", &LuaEnumerator::Reset)
        .Method("GetCallBack", &LuaEnumerator::GetCallBack)
        // What a step waits for: nil (the next frame) or seconds of scaled time.
        .Property("Current",
                  [](LuaEnumerator* e) -> std::optional<float> {
                      // Only a wait in seconds can be shown to scripts; every other kind reads as
                      // nil. Writing 0.5 makes a half-second wait that reads back as 0.5, and
                      // writing nil sets a default YieldValue.
                      Framework::Tasks::YieldValue v = e->Current();
                      if (v.kind() == Framework::Tasks::YieldValue::Kind::WaitForSeconds) return v.seconds();
                      return std::nullopt;
                  },
                  [](LuaEnumerator* e, std::optional<float> seconds) {
                      if (seconds)
                          e->Current(Framework::Tasks::YieldValue(Framework::Tasks::WaitForSeconds{*seconds}));
                      else
                          e->Current(Framework::Tasks::YieldValue());
                  });
}

// ---- logging ----

// An exception report's fields as a Lua table (nil without fields).
LuaTable FieldsTable(lua_State* L, const ZBDebug::Details* dict) {
    // A null dictionary gives an empty LuaTable, while a dictionary without entries gives a real,
    // empty table. The exception handler passes that difference on to the script.
    if (!dict) return {};
    Lua::StackGuard g(L);
    lua_newtable(L);
    for (const auto& [key, value] : *dict) {
        // Pushed with its length, so a value containing zero bytes arrives whole.
        lua_pushlstring(L, value.data(), value.size());
        lua_setfield(L, -2, key.c_str());
    }
    // The LuaTable is built from the stack entry before the guard removes it.
    return LuaTable(L, -1);
}

void BindLogging(Lua::Env& env) {
    // Captured by the logTag getter, which runs when a script reads the property and so while the
    // machine exists.
    lua_State* L = env.L();
    // Captured by the exception handler, which native code can call from another thread or after
    // the machine has closed. It asks core for a checked state at each call and does not keep a
    // raw pointer.
    std::shared_ptr<Lua::EnvCore> core = env.Core();
    Lua::Class<ZBDebug>(env, "ZBDebug")
        .StaticProperty("EnableTime", [] { return ZBDebug::EnableTime.load(); }, [](bool on) { ZBDebug::EnableTime = on; })
        .StaticProperty("EnableSave", [] { return ZBDebug::EnableSave.load(); }, [](bool on) { ZBDebug::EnableSave = on; })
        .StaticProperty("EnableStack", [] { return ZBDebug::EnableStack.load(); },
                        [](bool on) { ZBDebug::EnableStack = on; })
        .StaticProperty("UseEngine", [] { return ZBDebug::UseEngine.load(); }, [](bool on) { ZBDebug::UseEngine = on; })
        .StaticProperty("EnableLog", [] { return ZBDebug::EnableLog.load(); }, [](bool on) { ZBDebug::EnableLog = on; })
        .StaticProperty("isShowLogUI", [] { return ZBDebug::isShowLogUI.load(); },
                        [](bool on) { ZBDebug::isShowLogUI = on; })
        .StaticProperty("Prefix", [] { return ZBDebug::Prefix(); }, [](std::string p) { ZBDebug::Prefix(std::move(p)); })
        .StaticProperty("LogFileDir", [] { return ZBDebug::LogFileDir(); },
                        [](std::string d) { ZBDebug::LogFileDir(std::move(d)); })
        .StaticProperty("LogFileName", [] { return ZBDebug::LogFileName(); },
                        [](std::string n) { ZBDebug::LogFileName(std::move(n)); })
        // Written true it opens the run log file, false closes it.
        .StaticProperty("LogFileWriter", [] { return ZBDebug::LogFileWriter(); },
                        [](bool open) {
                            if (open)
                                ZBDebug::OpenLogFileWriter();
                            else
                                ZBDebug::CloseLogFileWriter();
                        })
        .StaticProperty("logTag",
                        [L] {
                            // Builds a new table at each read, so editing the result does not
                            // change the tags. A script has to assign the table back, and the
                            // setter then replaces the whole map with the text keys that carry
                            // integers.
                            lua_newtable(L);
                            for (const auto& [tag, n] : ZBDebug::logTag()) {
                                lua_pushinteger(L, n);
                                lua_setfield(L, -2, tag.c_str());
                            }
                            LuaTable t(L, -1);
                            // Balances the push by hand once the LuaTable has been made from it.
                            lua_pop(L, 1);
                            return t;
                        },
                        [](LuaTable tags) { ZBDebug::logTag(MapOf<int64_t>(tags)); })
        .Static("Log", [](LuaValue message) { ZBDebug::Log(std::string_view(TextOf(message))); },
                [](const std::string& tag, const std::string& message) { ZBDebug::Log(tag, message); },
                [](LuaValue message, LuaTable color) { ZBDebug::Log(TextOf(message), ColorOf(color)); },
                [](const std::string& tag, const std::string& format, std::vector<LuaValue> args) {
                    // In the ZBDebug functions the format arguments come as one Lua table, as in
                    // Log(tag, format, {1, 2}). The Debug class further down takes them as
                    // trailing arguments instead.
                    ZBDebug::Log(tag, format, ToFormatArgs(args));
                })
        .Static("LogFormat",
                [](const std::string& message, std::vector<LuaValue> args) {
                    ZBDebug::LogFormat(message, ToFormatArgs(args));
                },
                [](const std::string& message, LuaTable color, std::vector<LuaValue> args) {
                    ZBDebug::LogFormat(message, ColorOf(color), ToFormatArgs(args));
                })
        .Static("LogErrorFormat", [](const std::string& message, std::vector<LuaValue> args) {
            ZBDebug::LogErrorFormat(message, ToFormatArgs(args));
        })
        .Static("LogError", [](LuaValue message) { ZBDebug::LogError(std::string_view(TextOf(message))); },
                [](const std::string& tag, const std::string& message) { ZBDebug::LogError(tag, message); },
                [](const std::string& tag, const std::string& format, std::vector<LuaValue> args) {
                    ZBDebug::LogError(tag, format, ToFormatArgs(args));
                })
        .Static("LogWarning", [](LuaValue message) { ZBDebug::LogWarning(std::string_view(TextOf(message))); },
                [](const std::string& tag, const std::string& message) { ZBDebug::LogWarning(tag, message); },
                [](const std::string& tag, const std::string& format, std::vector<LuaValue> args) {
                    ZBDebug::LogWarning(tag, format, ToFormatArgs(args));
                })
        .Static("Internal_Log", [](const std::string& m) { ZBDebug::Internal_Log(m); })
        .Static("Internal_LogWarning", [](const std::string& m) { ZBDebug::Internal_LogWarning(m); })
        .Static("Internal_LogError", [](const std::string& m) { ZBDebug::Internal_LogError(m); })
        .Static("GetLogTime", [] { return ZBDebug::GetLogTime(); })
        .Static("ColorToHex", [](LuaTable color) { return ZBDebug::ColorToHex(ColorOf(color)); })
        .Static("GetLogText", [](const std::string& tag, const std::string& message) { return ZBDebug::GetLogText(tag, message); },
                [](const std::string& tag, const std::string& format, std::vector<LuaValue> args) {
                    return ZBDebug::GetLogText(tag, format, ToFormatArgs(args));
                })
        .Static("LogException", [](const std::string& message) { ZBDebug::LogException(message); },
                [](const std::string& msg, LuaTable fields, bool writeLocal) {
                    // Only entries with text keys and values readable as strings are kept. The
                    // details are local to this call and passed by pointer; a call with an invalid
                    // table passes an empty dictionary, not null.
                    const std::map<std::string, std::string> dict = MapOf<std::string>(fields);
                    ZBDebug::Details details(dict.begin(), dict.end());
                    ZBDebug::LogException(msg, &details, writeLocal);
                })
        // A script's handler hears (message, fields, writeLocal); nil removes it.
        .Static("SetupExceptionHandler",
                [core](std::function<void(std::string, LuaTable, bool)> handler) {
                    if (!handler) {
                        // Handled apart, since the lambda below would otherwise be installed
                        // around an empty function and fail at the first report.
                        ZBDebug::SetupExceptionHandler(nullptr);
                        return;
                    }
                    ZBDebug::SetupExceptionHandler(
                        [core, handler](std::string_view msg, const ZBDebug::Details* dict, bool writeLocal) {
                            try {
                                // Throws a LuaException when the state may not be used from here,
                                // and it does so before the script's handler is touched. An
                                // exception of that type from the handler is caught as well, so it
                                // does not travel into the code that was reporting the first
                                // error.
                                LuaTable fields = FieldsTable(Lua::CheckedState(core), dict);
                                handler(std::string(msg), fields, writeLocal);
                            } catch (const Lua::LuaException&) {
                                // off the machine's thread, or the machine is gone: the report stays in the log
                            }
                        });
                })
        .Static("LogExceptionWithoutWriting",
                [](const std::string& key, const std::string& msg, LuaTable fields, bool writeLocal) {
                    // The fields are converted as in LogException; the difference is the key,
                    // which is passed on ahead of the message.
                    const std::map<std::string, std::string> dict = MapOf<std::string>(fields);
                    ZBDebug::Details details(dict.begin(), dict.end());
                    ZBDebug::LogExceptionWithoutWriting(key, msg, &details, writeLocal);
                })
        .Static("WatchPerformance", [](std::function<void()> del) { ZBDebug::WatchPerformance(del); },
                [](const std::string& output, std::function<void()> del) { ZBDebug::WatchPerformance(output, del); })
        .Static("ProfilerToFile", [](const std::string& text, const std::string& name) { ZBDebug::ProfilerToFile(text, name); })
        .Static("LogToFile", [](const std::string& message, bool enableStack) { ZBDebug::LogToFile(message, enableStack); })
        .Static("WriteLog", [](const std::string& path, const std::string& msg) { ZBDebug::WriteLog(path, msg); })
        .Static("StartLogOutput", [] { ZBDebug::StartLogOutput(); })
        .Static("SetFilter", [](const std::string& filter) { ZBDebug::SetFilter(filter); })
        .Static("SetLogPath", [](const std::string& path) { ZBDebug::SetLogPath(path); })
        .Static("OnLogMessageReceivedThreaded",
                [](const std::string& message, const std::string& stackTrace, int type) {
                    // Tested before the cast, so a number outside the enum never becomes a
                    // LogType: 4 is accepted, 5 and -1 raise a script error.
                    if (type < 0 || type > static_cast<int>(engine::LogType::Exception))
                        throw Lua::LuaException("log type " + std::to_string(type) + " is none of 0 to 4");
                    ZBDebug::OnLogMessageReceivedThreaded(message, stackTrace, static_cast<engine::LogType>(type));
                })
        .Static("EndLogOutput", [](const std::string& path) { ZBDebug::EndLogOutput(path); })
        .Static("GenerateLogReport", [](const std::string& path) { ZBDebug::GenerateLogReport(path); })
        .Static("CollectedCount", [] { return static_cast<int64_t>(ZBDebug::CollectedCount()); });

    // These functions take any value as the message and turn it into text with TextOf, so
    // Debug.Log(nil) logs an empty message.
    Lua::Class<Debug>(env, "Debug")
        .Static("Log", [](LuaValue m) { Debug::Log(TextOf(m)); })
        .Static("LogWarning", [](LuaValue m) { Debug::LogWarning(TextOf(m)); })
        .Static("LogError", [](LuaValue m) { Debug::LogError(TextOf(m)); })
        .Static("LogFormat", [](const std::string& f, Lua::Rest args) { Debug::LogFormat(f, ToFormatArgs(args.values)); })
        .Static("LogWarningFormat",
                [](const std::string& f, Lua::Rest args) { Debug::LogWarningFormat(f, ToFormatArgs(args.values)); })
        .Static("LogErrorFormat",
                [](const std::string& f, Lua::Rest args) { Debug::LogErrorFormat(f, ToFormatArgs(args.values)); });
}

// ---- the shared text builder ----

uint8_t ByteOf(int64_t value) {
    // Out-of-range values raise an error because the cast alone would wrap: 256 would quietly
    // become 0 and -1 would become 255.
    if (value < 0 || value > 255) throw Lua::LuaException("a byte is 0 to 255, not " + std::to_string(value));
    return static_cast<uint8_t>(value);
}

void BindByteBuilder(Lua::Env& env) {
    using Code::Texts::ByteBuilder;
    // All members are static, so the scripts work on the same buffer and offset as native users of
    // ByteBuilder. Text left by one user stays there for the next until it is reset.
    Lua::Class<ByteBuilder>(env, "ByteBuilder")
        .StaticProperty("Cache", [] { return ByteBuilder::Cache(); },
                        [](std::vector<uint8_t> cache) { ByteBuilder::Cache(std::move(cache)); })
        .StaticProperty("Offset", [] { return ByteBuilder::Offset(); }, [](int32_t o) { ByteBuilder::Offset(o); })
        .Static("Reset", [] { ByteBuilder::Reset(); })
        .Static("Resize", [](int32_t size) { ByteBuilder::Resize(size); })
        // A text, a boolean, a byte value, a table of byte values, or a
        // number as exactly formatCount digits.
        .Static("Append", [](const std::string& s) { return ByteBuilder::Append(s); },
                [](bool b) { return ByteBuilder::Append(b); },
                [](int32_t number, int32_t formatCount) { return ByteBuilder::Append(number, formatCount); },
                [](int64_t value) { return ByteBuilder::Append(ByteOf(value)); },
                [](const std::vector<int64_t>& values) {
                    // All values are checked and collected before the builder is touched. A bad
                    // one, as in {65, 300}, raises an error with nothing appended, not even the
                    // 65.
                    std::vector<uint8_t> bytes;
                    bytes.reserve(values.size());
                    for (int64_t v : values) bytes.push_back(ByteOf(v));
                    return ByteBuilder::Append(std::span<const uint8_t>(bytes));
                })
        .Static("ToString", [](std::optional<int32_t> index) { return ByteBuilder::ToString(index.value_or(0)); });
}

}  // namespace

void InstallRuntimeBindings(Lua::Env& env) {
    // A new machine: an object found in an earlier one is stale.
    InstallAbTestResolver();
    // Each of these calls registers classes in the given env, so they run again for each new
    // machine. The scheduler object is not made here: until MakeRuntimeMachineObjects has run,
    // Scheduler.Instance is nil.
    InstallLuaTaskBinding(env);
    BindRegistry(env);
    BindTimers(env);
    BindEvents(env);
    BindScheduler(env);
    BindLogging(env);
    BindByteBuilder(env);
    InstallRuntimePlatformBindings(env);
}

// Undoes what lives outside the Lua machine. The registered classes belong to env and are not
// touched here.
void UninstallRuntimeBindings() {
    // Without this, native code could go on asking for the script object after the bindings were
    // taken back.
    Core::AbTestLogic::SetLuaResolver(nullptr);
    DropRuntimeMachineObjects();
}

void MakeRuntimeMachineObjects() {
    // Makes a repeated call harmless: the former scheduler is destroyed first, so this slot never
    // loses track of a living one.
    DropRuntimeMachineObjects();
    engine::GameObject* go = engine::GameObject::Create("Scheduler");
    // Keeps the object across scene loads, so routines are not cut off when the game changes
    // scenes.
    engine::Object::DontDestroyOnLoad(go);
    MachineScheduler() = go->AddComponent<Framework::Tasks::Scheduler>();
}

void DropRuntimeMachineObjects() {
    // Read before the slot is emptied, as the pointer is still needed to reach the game object.
    Framework::Tasks::Scheduler* s = MachineScheduler().get();
    // Emptied before the destruction, so anything that asks for Scheduler.Instance while the
    // object is being torn down gets nil.
    MachineScheduler() = nullptr;
    // Destroys the whole object made for the scheduler, not just the component, and does so at
    // once, so that it is gone before the caller goes on to the machine. With an empty slot
    // nothing happens, so a second call does no harm.
    if (s && s->gameObject()) engine::Object::DestroyImmediate(s->gameObject());
}
