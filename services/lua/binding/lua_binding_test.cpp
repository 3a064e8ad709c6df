/*
 * Runs Lua chunks against native classes and checks what comes back on both sides of the border.
 * The fixture opens a fresh Env for each test and registers Shape, Square and Host in it, which
 * scripts then reach through the CS table. Results return as LuaValue lists from DoString, or
 * through env.Global() as typed values, handles and delegates. Lifetimes are judged by counting:
 * g_live tracks Shape objects, and Sentinel::destroyed shows whether a failing native call ran its
 * C++ destructors. These counters and Host's counter are static, so they carry over between tests
 * unless they are reset or return to zero.
 */
#include "services/lua/binding/lua_binding.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/game_object.h"
#include "engine/log_console.h"

namespace {
namespace lua_binding_test {

using Lua::Env;
using Lua::LuaException;
using Lua::LuaFunction;
using Lua::LuaTable;
using Lua::LuaValue;

// Counts Squares too, because the Shape constructor and destructor run for them. Atomic, so the
// count holds whichever thread destroys a Shape.
std::atomic<int> g_live{0};

struct Shape {
    // Only this constructor counts up, while the destructor counts down for any instance. Shapes
    // are therefore passed by pointer here; a copy would lower the count without having raised it.
    Shape() { ++g_live; }
    virtual ~Shape() { --g_live; }
    virtual std::string Kind() const { return "shape"; }
    // Stores the product and returns it, so a size of 3 scaled by 2 leaves 6 in the object as
    // well.
    int Scale(int by) { return size *= by; }
    int size = 1;
};

// Registered with only New and label of its own, so Kind, Scale and size have to be found through
// Base<Shape>.
struct Square : Shape {
    std::string Kind() const override { return "square"; }
    std::string label = "sq";
};

// Counts the destruction of C++ objects that live inside a native call.
struct Sentinel {
    // Grows across calls, so a test sets it to 0 just before the call it measures.
    static inline int destroyed = 0;
    ~Sentinel() { ++destroyed; }
};

// Doubles as the C++ type behind the Lua name Host. It only groups static functions there; no
// fixture instance is handed to Lua.
class LuaBindingTest : public ::testing::Test {
protected:
    // The factories return shared_ptr, so a script's object owns a share of the native one. Where
    // Static is given two lambdas they form one overload set: Concat takes either a string or an
    // int as its second argument.
    void SetUp() override {
        Lua::Class<Shape>(env, "Shape")
            .Static("New", [] { return std::make_shared<Shape>(); })
            .Static("Make", [](int n) {
                std::vector<std::shared_ptr<Shape>> v;
                for (int i = 0; i < n; ++i) v.push_back(std::make_shared<Shape>());
                return v;
            })
            .Method("Kind", &Shape::Kind)
            .Method("Scale", &Shape::Scale)
            .Field("size", &Shape::size);
        Lua::Class<Square>(env, "Square")
            .Base<Shape>()
            .Static("New", [] { return std::make_shared<Square>(); })
            .Field("label", &Square::label);
        Lua::Class<LuaBindingTest>(env, "Host")
            .Static("Add", [](int a, int b) { return a + b; })
            .Static("Concat", [](const std::string& a, const std::string& b) { return a + b; },
                    [](const std::string& a, int n) { return a + std::to_string(n); })
            .Static("Bytes", [](const Lua::Bytes& b) { return static_cast<int>(b.size()); })
            .Static("Opt", [](std::optional<int> v) { return v.value_or(-1); })
            .Static("Split", [](int v) { return std::tuple<int, std::string>(v / 10, std::to_string(v % 10)); })
            // The text form, or a count and the rest of the arguments.
            .Static("Tally", [](const std::string& s) { return static_cast<int>(s.size()); },
                    [](int first, Lua::Rest rest) { return first * 10 + static_cast<int>(rest.values.size()); })
            .Static("Throw", [] {
                // Alive when the throw happens, so its destructor runs only if the stack is
                // properly unwound. A longjmp across this frame would skip it and leave the count
                // at 0.
                Sentinel s;
                throw std::runtime_error("native failure");
            })
            .Static("CallBack", [](std::function<int(int)> f, int v) {
                // The delegate may throw when its Lua function fails, and this object must be
                // destroyed as that exception passes through.
                Sentinel s;
                return f(v);
            })
            .Static("Area", [](std::shared_ptr<Shape> s) { return s ? s->size * s->size : 0; })
            .StaticProperty("counter", [] { return counter; }, [](int v) { counter = v; });
    }
    void TearDown() override { counter = 0; }

    // Static because the property's getter and setter have no fixture instance to work on.
    // TearDown puts it back to 0 for the next test.
    static inline int counter = 0;
    // Declared before env, so it is built first and destroyed last, and still captures while the
    // machine closes.
    engine::ScopedLogCapture log_;
    Env env;
};

TEST_F(LuaBindingTest, NativeFunctionsConvertArgumentsAndResults) {
    struct Case {
        const char* chunk;
        LuaValue expected;
    };
    // Split(42) yields 42 / 10 = 4 and the text of 42 % 10, joined as 4:2. Tally(2) gives 2 * 10 +
    // 0 = 20; had the number been taken as text, its length would give 1. The three extra
    // arguments of the longer call make 23. The zero byte inside the Bytes argument must not cut
    // it short, hence 3.
    const Case cases[] = {
        {"return CS.Host.Add(2, 3)", LuaValue::Of(int64_t{5})},
        {"return CS.Host.Add(2.0, 3)", LuaValue::Of(int64_t{5})},  // integral float
        {"return CS.Host.Concat('a', 'b')", LuaValue::Of(std::string("ab"))},
        {"return CS.Host.Concat('a', 7)", LuaValue::Of(std::string("a7"))},  // second overload
        {"return CS.Host.Bytes('a\\0b')", LuaValue::Of(int64_t{3})},
        {"return CS.Host.Opt()", LuaValue::Of(int64_t{-1})},
        {"return CS.Host.Opt(4)", LuaValue::Of(int64_t{4})},
        {"return CS.Host.Tally('abc')", LuaValue::Of(int64_t{3})},
        {"local a, b = CS.Host.Split(42) return a .. ':' .. b", LuaValue::Of(std::string("4:2"))},  // two results
        {"return CS.Host.Tally(2)", LuaValue::Of(int64_t{20})},  // the rest may be empty
        {"return CS.Host.Tally(2, 'x', nil, {})", LuaValue::Of(int64_t{23})},  // a nil in it counts
        {"CS.Host.counter = 9; return CS.Host.counter", LuaValue::Of(int64_t{9})},
    };
    for (const auto& c : cases) {
        auto r = env.DoString(c.chunk);
        ASSERT_EQ(r.size(), 1u) << c.chunk;
        EXPECT_EQ(r[0].type(), c.expected.type()) << c.chunk;
        // The expected values are strings or integers only, so the other branch can read an
        // integer. A row with another type needs a branch of its own.
        if (c.expected.type() == Lua::LuaType::String)
            EXPECT_EQ(r[0].AsString(), c.expected.AsString()) << c.chunk;
        else
            EXPECT_EQ(r[0].AsInteger(), c.expected.AsInteger()) << c.chunk;
    }
    // Reading the value back in Lua would also succeed for a plain table field; this proves the
    // write reached the C++ variable.
    EXPECT_EQ(counter, 9);
}

TEST_F(LuaBindingTest, BadArgumentsAndNativeFailuresBecomeLuaErrors) {
    // Each second entry is a fragment to be found in the message. 2^40 is a float in Lua with an
    // integral value, so it fails on range, not on type. Calling Scale with a dot puts 2 where the
    // object belongs, which makes it argument 1. CS.Shape.Scale is nil because instance methods
    // are not reachable on the class itself.
    const std::pair<const char*, const char*> cases[] = {
        {"CS.Host.Add('x', 1)", "bad argument #1 to 'Host.Add' (integer in range expected, got string)"},
        {"CS.Host.Add(1.5, 1)", "bad argument #1"},
        {"CS.Host.Add(2^40, 1)", "integer in range"},
        {"CS.Host.Concat(1, 2, 3)", "no overload"},
        {"CS.Host.Throw()", "Host.Throw: native failure"},
        {"CS.Shape.New().nothing = 1", "not writable"},
        {"CS.Shape.New().Scale(2)", "bad argument #1 to 'Shape:Scale' (Shape expected, got number)"},
        {"CS.Shape.Scale(2)", "attempt to call a nil value"},
        {"CS.Host.Area({})", "Shape expected, got table"},
    };
    for (const auto& [chunk, fragment] : cases) {
        Sentinel::destroyed = 0;
        // The pcall keeps the error inside Lua and returns it as false plus a message; without it
        // DoString would throw. The wrapping function lets a row be any statement, including an
        // assignment.
        auto r = env.DoString(std::string("local ok, e = pcall(function() ") + chunk + " end) return ok, e");
        ASSERT_EQ(r.size(), 2u) << chunk;
        EXPECT_FALSE(r[0].AsBool()) << chunk;
        EXPECT_NE(r[1].AsString().find(fragment), std::string::npos) << chunk << " gave " << r[1].AsString();
    }
    // The C++ frames of the failed call were unwound before Lua raised the error.
    Sentinel::destroyed = 0;
    env.DoString("pcall(CS.Host.Throw)");
    EXPECT_EQ(Sentinel::destroyed, 1);
}

TEST_F(LuaBindingTest, ObjectsLiveWhileLuaHoldsThemAndGoWhenCollected) {
    // The counts below are absolute, so no Shape may be left over from an earlier test.
    ASSERT_EQ(g_live, 0);
    env.DoString("keep = CS.Shape.New(); keep.size = 3; for i = 1, 5000 do local s = CS.Shape.New(); s:Scale(2) end");
    env.DoString("local all = CS.Shape.Make(100) assert(#all == 100)");
    // Forces a collection, so the count does not depend on when Lua would have got round to the
    // 5100 dropped objects.
    env.FullGc();
    EXPECT_EQ(g_live, 1);  // only the one a global holds
    // Takes a share of the same object, so from here Lua and this pointer must both let go before
    // it is destroyed.
    auto keep = env.Global().Get<std::shared_ptr<Shape>>("keep");
    ASSERT_TRUE(keep);
    EXPECT_EQ(keep->size, 3);
    env.DoString("keep = nil");
    env.FullGc();
    EXPECT_EQ(g_live, 1);  // the native side still shares it
    keep.reset();
    EXPECT_EQ(g_live, 0);

    // A native object kept only by Lua goes when the machine closes.
    {
        // Closing this machine alone must free the object: no collection is requested, and the
        // fixture's env stays open.
        Env other;
        Lua::Class<Shape>(other, "Shape").Static("New", [] { return std::make_shared<Shape>(); });
        other.DoString("held = CS.Shape.New()");
        EXPECT_EQ(g_live, 1);
    }
    EXPECT_EQ(g_live, 0);
}

TEST_F(LuaBindingTest, MethodsFieldsAndBaseClasses) {
    auto r = env.DoString(
        "local q = CS.Square.New() q.size = 3 q:Scale(2) "
        "return q:Kind(), q.size, q.label, CS.Host.Area(q), q == q, tostring(q):sub(1, 6)");
    // The size is 3 * 2 = 6 and the area 6 * 6 = 36. Only the first six characters of tostring are
    // compared, so the text after the class name is left open.
    ASSERT_EQ(r.size(), 6u);
    EXPECT_EQ(r[0].AsString(), "square");  // virtual call through the base's method
    EXPECT_EQ(r[1].AsInteger(), 6);
    EXPECT_EQ(r[2].AsString(), "sq");
    EXPECT_EQ(r[3].AsInteger(), 36);  // a Square passes where a Shape is taken
    EXPECT_TRUE(r[4].AsBool());
    EXPECT_EQ(r[5].AsString(), "Square");
    // A raw pointer is lent, not owned.
    Shape lent;
    lent.size = 5;
    env.Global().Set("lent", &lent);
    EXPECT_EQ(env.DoString("return lent.size")[0].AsInteger(), 5);
    // Drops the script's reference and collects while the stack object is still alive. A binding
    // that took ownership would try to delete it here.
    env.DoString("lent = nil");
    env.FullGc();
}

TEST_F(LuaBindingTest, TablesReadAndWriteThroughTheirMetamethods) {
    // The strict table is empty, so reading any key from it runs the __index function and raises.
    env.DoString(
        "cfg = { name = 'n', n = 4, list = {1, 2, 3}, sub = { x = 1 } } "
        "strict = setmetatable({}, { __index = function(t, k) error('no field ' .. k) end })");
    LuaTable g = env.Global();
    LuaTable cfg = g.Get<LuaTable>("cfg");
    ASSERT_TRUE(cfg.IsValid());
    EXPECT_EQ(cfg.Get<std::string>("name"), "n");
    EXPECT_EQ(cfg.Get<int>("n"), 4);
    EXPECT_EQ(cfg.Get<std::vector<int>>("list"), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(cfg.Get<LuaTable>("sub").Get<int>("x"), 1);
    // A missing key read as a table gives an invalid handle. A value of the wrong type is
    // different: TryGet answers with an empty optional and Get throws.
    EXPECT_FALSE(cfg.Get<LuaTable>("missing").IsValid());
    EXPECT_FALSE(cfg.TryGet<int>("name").has_value());
    EXPECT_THROW(cfg.Get<int>("name"), LuaException);
    cfg.Set("added", std::string("v"));
    cfg.Set(1, 10);
    EXPECT_EQ(env.DoString("return cfg.added .. cfg[1]")[0].AsString(), "v10");
    EXPECT_EQ(g.Get<LuaTable>("cfg").Get<LuaTable>("list").Length(), 3);
    // A failing metamethod comes back as an exception, not as a longjmp.
    LuaTable strict = g.Get<LuaTable>("strict");
    EXPECT_THROW(strict.Get<int>("x"), LuaException);
    // The failure is also logged, not only thrown.
    EXPECT_TRUE(log_.Contains("no field x"));
}

TEST_F(LuaBindingTest, LuaFunctionsBecomeDelegates) {
    env.DoString(
        "function add(a, b) return a + b end "
        "function greet(name) return 'hi ' .. name end "
        "function names() return { 'a', 'b' } end "
        "calls = 0 function tick() calls = calls + 1 end "
        "function pair(t, n) return t.v * n end "
        "function fail() error('script failure') end");
    LuaTable g = env.Global();
    // The signature decides the conversions: arguments are pushed by their C++ types, and the
    // result must convert to the return type or the call throws.
    auto add = g.Get<std::function<int(int, int)>>("add");
    auto greet = g.Get<LuaFunction>("greet").Cast<std::string(const std::string&)>();
    auto names = g.Get<std::function<std::vector<std::string>()>>("names");
    auto tick = g.Get<std::function<void()>>("tick");
    auto pair = g.Get<std::function<int(LuaTable, int)>>("pair");
    EXPECT_EQ(add(2, 5), 7);
    EXPECT_EQ(greet("x"), "hi x");
    EXPECT_EQ(names(), (std::vector<std::string>{"a", "b"}));
    tick();
    tick();
    EXPECT_EQ(g.Get<int>("calls"), 2);
    LuaTable arg = env.NewTable();
    arg.Set("v", 3);
    // The table built natively reaches the script as an ordinary argument: 3 * 4 = 12.
    EXPECT_EQ(pair(arg, 4), 12);
    // A nil global becomes an empty std::function, so a caller can test for an optional script
    // hook before calling it.
    EXPECT_FALSE(g.Get<std::function<void()>>("absent"));
    EXPECT_THROW(g.Get<std::function<void()>>("fail")(), LuaException);
    EXPECT_TRUE(log_.Contains("script failure"));
    // A result of the wrong type is an error of the call, not garbage.
    EXPECT_THROW(g.Get<std::function<int()>>("names")(), LuaException);
    // A delegate made from a Lua function goes back to Lua as that function.
    g.Set("back", add);
    // Lua compares functions by identity, so this holds only if the original function came back
    // and not a new wrapper around it.
    EXPECT_TRUE(env.DoString("return back == add")[0].AsBool());
}

TEST_F(LuaBindingTest, ErrorsReachTheRegisteredHandlerAndUnwindNativeFrames) {
    env.DoString("seen = {} function handler(e) seen[#seen + 1] = e return 'handled: ' .. e end");
    // The handler's return value replaces the message: boom arrives in C++ as "handled: boom".
    // Level 0 in the error call keeps Lua from adding the chunk position, which allows the exact
    // comparison below.
    env.SetErrorHandler(env.Global().Get<LuaFunction>("handler"));
    try {
        env.DoString("error('boom', 0)");
        FAIL();
    } catch (const LuaException& e) {
        EXPECT_STREQ(e.what(), "handled: boom");
    }
    // Lua -> native -> Lua delegate that fails -> back through the native frame.
    Sentinel::destroyed = 0;
    auto r = env.DoString(
        "return pcall(CS.Host.CallBack, function(v) error('inner ' .. v, 0) end, 4)");
    EXPECT_FALSE(r[0].AsBool());
    EXPECT_NE(r[1].AsString().find("inner 4"), std::string::npos);
    EXPECT_EQ(Sentinel::destroyed, 1);
    EXPECT_EQ(env.DoString("return CS.Host.CallBack(function(v) return v * 2 end, 21)")[0].AsInteger(), 42);
    // The inner error is recorded once, although it goes on through the native frame and the outer
    // pcall.
    EXPECT_EQ(env.Global().Get<LuaTable>("seen").Length(), 2);  // the chunk error and the inner one
    // Syntax errors are reported, binary chunks refused.
    EXPECT_THROW(env.DoString("return +"), LuaException);
    EXPECT_THROW(env.DoString(std::string("\x1bLua", 4)), LuaException);
}

TEST_F(LuaBindingTest, NativeCallsWorkInsideCoroutines) {
    // The first call yields Add(1, 1) = 2; the second resumes with b = 5 and returns Add(5, 10) =
    // 15. A coroutine has its own Lua stack, so the native function must take arguments from the
    // calling coroutine and not from the main one.
    auto r = env.DoString(
        "local co = coroutine.wrap(function(a) local b = coroutine.yield(CS.Host.Add(a, 1)) "
        "return CS.Host.Add(b, 10) end) return co(1), co(5)");
    EXPECT_EQ(r[0].AsInteger(), 2);
    EXPECT_EQ(r[1].AsInteger(), 15);
}

struct IGreeter {
    virtual ~IGreeter() = default;
    virtual std::string Greet(const std::string& who) = 0;
    virtual int Count() = 0;
};

// Adapter that lets a script table stand in for the native interface. It holds a handle, not a
// copy, and looks up its members at each call, so later changes to the table show at once.
struct LuaGreeter : IGreeter {
    explicit LuaGreeter(LuaTable t) : self(std::move(t)) {}
    std::string Greet(const std::string& who) override { return self.CallMethod<std::string>("Greet", who); }
    int Count() override { return self.Get<int>("count"); }
    LuaTable self;
};

TEST_F(LuaBindingTest, TablesBecomeNativeInterfaces) {
    // Registration takes no Env, so it is not tied to this test's machine. The nullptr
    // registration at the end withdraws it before other tests run.
    Lua::RegisterInterface<IGreeter>([](const LuaTable& t) { return std::make_shared<LuaGreeter>(t); });
    Lua::Class<LuaBindingTest>(env, "Host").Static(
        "Use", [](std::shared_ptr<IGreeter> g) {
            // Greet raises count, so it has to finish before Count is read. Joined in a single
            // expression, the two calls could run in either order and the number could differ.
            std::string text = g->Greet("native");
            return text + std::to_string(g->Count());
        });
    env.DoString("greeter = { count = 2, Greet = function(self, who) self.count = self.count + 1 return 'hello ' .. who end }");
    auto g = env.Global().Get<LuaTable>("greeter").Cast<IGreeter>();
    ASSERT_TRUE(g);
    EXPECT_EQ(g->Greet("you"), "hello you");
    // The count went from 2 to 3 with the greeting above. The Use call greets once more, which is
    // why its text ends in 4.
    EXPECT_EQ(g->Count(), 3);
    EXPECT_EQ(env.DoString("return CS.Host.Use(greeter)")[0].AsString(), "hello native4");
    EXPECT_FALSE(LuaTable().Cast<IGreeter>());
    // The adapter made earlier stays in use, but its next call no longer finds the method and
    // throws.
    env.DoString("greeter.Greet = nil");
    EXPECT_THROW(g->Greet("x"), LuaException);
    Lua::RegisterInterface<IGreeter>(nullptr);
}

TEST_F(LuaBindingTest, HandlesAreReleasedByTheStepAndDieWithTheMachine) {
    env.DoString("t = {}");
    LuaTable g = env.Global();
    std::vector<LuaTable> tables;
    for (int i = 0; i < 10; ++i) tables.push_back(g.Get<LuaTable>("t"));
    // Flushes releases already waiting, so the count below covers only the ten handles.
    env.Tick();
    // The handles die on another thread, which must not touch the Lua state, so their releases are
    // queued for Tick on the owning thread. Ten handles to one table make ten releases. The join
    // ensures all are queued before they are counted.
    std::thread([moved = std::move(tables)]() mutable { moved.clear(); }).join();
    EXPECT_EQ(env.Core()->PendingReleases(), 10u);
    EXPECT_EQ(env.Tick(), 10u);

    // Declared outside the block so that both outlive the machine they come from.
    LuaTable survivor;
    std::function<int()> delegate;
    {
        Env shortLived;
        shortLived.DoString("x = {} function f() return 1 end");
        survivor = shortLived.Global().Get<LuaTable>("x");
        delegate = shortLived.Global().Get<std::function<int()>>("f");
        EXPECT_EQ(delegate(), 1);
    }
    EXPECT_FALSE(survivor.IsValid());
    // Reading through a dead handle gives the default value, whereas calling a dead delegate
    // throws.
    EXPECT_EQ(survivor.Get<int>("a"), 0);
    EXPECT_THROW(delegate(), LuaException);
}

struct Marker : engine::Component {
    int hits = 0;
};

// A plain object its owner frees, telling its end through its lifetime.
struct Ledger {
    int entries = 0;
    // Hands out a weak pointer, so whoever watches the object cannot prolong its lifetime token.
    std::weak_ptr<const void> lifetime() const { return life; }
    // The char is only something to own; what matters is that the pointer expires with the Ledger.
    // A copied Ledger would share it and keep it from expiring, so the test holds a single one by
    // unique_ptr.
    std::shared_ptr<const void> life = std::make_shared<char>(0);
};

// Scene objects belong to the scene, and so does an object that hands out its
// lifetime: a handle Lua kept past their removal answers that they were
// destroyed instead of reaching freed memory.
TEST_F(LuaBindingTest, EngineObjectHandlesAnswerDestroyedOnceTheObjectIsGone) {
    Lua::Class<engine::GameObject>(env, "GameObject")
        .Property("name", [](engine::GameObject* g) { return g->name(); })
        .Property("transform", [](engine::GameObject* g) { return g->transform(); });
    Lua::Class<engine::Transform>(env, "Transform").Property("gameObject", [](engine::Transform* t) {
        return t->gameObject();
    });
    Lua::Class<Marker>(env, "Marker").Method("Hit", [](Marker* m) { return ++m->hits; });
    Lua::Class<Ledger>(env, "Ledger").Field("entries", &Ledger::entries);
    engine::GameObject* go = engine::GameObject::Create("crate");
    Marker* marker = go->AddComponent<Marker>();
    auto ledger = std::make_unique<Ledger>();
    env.Global().Set("go", go);
    env.Global().Set("marker", marker);
    env.Global().Set("ledger", ledger.get());
    env.DoString("tf = go.transform");
    // The comparison checks that one native object fetched by two routes counts as equal in Lua.
    // Hit runs here for the first time, so the later call returns 2.
    auto live = env.DoString("ledger.entries = 3 return go.name, tf.gameObject.name, marker:Hit(), go == tf.gameObject");
    ASSERT_EQ(live.size(), 4u);
    EXPECT_EQ(live[0].AsString(), "crate");
    EXPECT_EQ(live[1].AsString(), "crate");
    EXPECT_EQ(live[3].AsBool(), true);
    EXPECT_EQ(ledger->entries, 3);

    // Marked for removal only: still readable until the end of the frame.
    engine::Object::Destroy(marker);
    EXPECT_EQ(env.DoString("return marker:Hit()")[0].AsInteger(), 2);

    // Takes the transform and the marker along with the object, so tf and marker go stale too,
    // though neither was destroyed by name.
    engine::Object::DestroyImmediate(go);
    ledger.reset();
    const std::pair<const char*, const char*> cases[] = {
        {"return go.name", "GameObject was destroyed"},
        {"return tf.gameObject", "Transform was destroyed"},
        {"return marker:Hit()", "Marker was destroyed"},
        {"return ledger.entries", "Ledger was destroyed"},
        {"ledger.entries = 4", "Ledger was destroyed"},
    };
    for (const auto& [chunk, fragment] : cases) {
        auto r = env.DoString(std::string("local ok, e = pcall(function() ") + chunk + " end) return ok, e");
        ASSERT_EQ(r.size(), 2u) << chunk;
        EXPECT_FALSE(r[0].AsBool()) << chunk;
        EXPECT_NE(r[1].AsString().find(fragment), std::string::npos) << chunk << " gave " << r[1].AsString();
    }
    // Unlike member access, tostring does not raise on a dead handle, so a script can still print
    // one.
    EXPECT_EQ(env.DoString("return tostring(go)")[0].AsString(), "GameObject: destroyed");
    // Native code gets an exception too, not a dangling pointer.
    EXPECT_THROW(env.Global().Get<engine::GameObject*>("go"), LuaException);
}

TEST_F(LuaBindingTest, OtherThreadsAreRefused) {
    env.DoString("function f() return 1 end");
    // Fetched on the thread that owns the machine, so only the call itself happens elsewhere.
    auto f = env.Global().Get<std::function<int()>>("f");
    bool refused = false;
    std::thread([&] {
        // The exception has to be caught inside the thread, since one that escapes a thread
        // function ends the process. The flag needs no lock because it is read after the join.
        try {
            f();
        } catch (const LuaException&) {
            refused = true;
        }
    }).join();
    EXPECT_TRUE(refused);
}

// A script's table of patch rows walked entry by entry: each row's integer
// fields read, entries that are no row passed over.
TEST_F(LuaBindingTest, ForEachWalksTheTablesRowsInLuasOrder) {
    env.DoString(R"(patches = {
        { PatchLevel = 1, PatchInitialRate = 10, PatchDropRate = 5, TokenReach = 3 },
        { PatchLevel = 2, PatchInitialRate = 20, PatchDropRate = 6, TokenReach = 4 },
        { PatchLevel = 3, PatchInitialRate = 30, PatchDropRate = 7, TokenReach = 5 },
        note = { PatchLevel = 9 }, [7] = "no row" })");
    std::vector<std::pair<int64_t, std::vector<int>>> rows;
    // The callback's parameter types act as the filter: note fails as an integer key, and entry 7
    // fails because its value is a string.
    env.Global().Get<LuaTable>("patches").ForEach([&rows](int64_t key, const LuaTable& row) {
        rows.push_back({key,
                        {row.Get<int>("PatchLevel"), row.Get<int>("PatchInitialRate"), row.Get<int>("PatchDropRate"),
                         row.Get<int>("TokenReach")}});
    });
    // The vector comparison respects order, so it also requires rows 1 to 3 to arrive in index
    // order.
    const std::vector<std::pair<int64_t, std::vector<int>>> expected = {
        {1, {1, 10, 5, 3}}, {2, {2, 20, 6, 4}}, {3, {3, 30, 7, 5}}};
    EXPECT_EQ(rows, expected);
    int calls = 0;
    env.DoString("empty = {}");
    env.Global().Get<LuaTable>("empty").ForEach([&calls](int64_t, const LuaTable&) { ++calls; });
    // A default handle refers to no table and is walked like an empty one: no callback and no
    // exception.
    LuaTable().ForEach([&calls](int64_t, const LuaTable&) { ++calls; });
    EXPECT_EQ(calls, 0);
}

}  // namespace lua_binding_test
}  // namespace
