// Calls across the Lua boundary: native functions called from a Lua loop,
// and a Lua function called from native code through a delegate.

#include <benchmark/benchmark.h>

#include <functional>
#include <string>

#include "services/lua/binding/lua_binding.h"

namespace {

// The native object behind the method benchmark. Add changes the total and returns it, so each
// call has both an effect and a result to pass back.
struct Counter {
    int64_t total = 0;
    int64_t Add(int64_t v) { return total += v; }
};

void BM_NativeStaticCallsFromLua(benchmark::State& state) {
    Lua::Env env;
    Lua::Class<Counter>(env, "Bench").Static("Add", [](int64_t a, int64_t b) { return a + b; });
    // The function is fetched into a local once per run, so the loop pays for the call and not for
    // finding CS.Bench.Add each time. run(4) returns 1 + 2 + 3 + 4 = 10.
    env.DoString("function run(n) local add, s = CS.Bench.Add, 0 for i = 1, n do s = add(s, i) end return s end");
    auto run = env.Global().Get<std::function<int64_t(int64_t)>>("run");
    const int64_t n = state.range(0);
    for (auto _ : state) benchmark::DoNotOptimize(run(n));
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_NativeStaticCallsFromLua)->Arg(10000);

void BM_NativeMethodCallsFromLua(benchmark::State& state) {
    Lua::Env env;
    Counter counter;
    Lua::Class<Counter>(env, "Counter").Method("Add", &Counter::Add);
    // Lua is given the address of this local object, so it must stay alive while the script can
    // reach it.
    env.Global().Set("counter", &counter);
    // Unlike the static case, c:Add looks the method up on every pass, so that lookup is part of
    // the cost.
    env.DoString("function run(n) local c = counter for i = 1, n do c:Add(1) end end");
    auto run = env.Global().Get<std::function<void(int64_t)>>("run");
    const int64_t n = state.range(0);
    for (auto _ : state) run(n);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_NativeMethodCallsFromLua)->Arg(10000);

void BM_LuaFunctionFromNative(benchmark::State& state) {
    Lua::Env env;
    env.DoString("function inc(v) return v + 1 end");
    auto inc = env.Global().Get<std::function<int64_t(int64_t)>>("inc");
    int64_t v = 0;
    // Each result is the next argument, so the calls form a chain and none can be skipped.
    for (auto _ : state) benchmark::DoNotOptimize(v = inc(v));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LuaFunctionFromNative);

void BM_LuaFunctionWithTextFromNative(benchmark::State& state) {
    Lua::Env env;
    env.DoString("function greet(name) return 'hi ' .. name end");
    auto greet = env.Global().Get<std::function<std::string(const std::string&)>>("greet");
    // Text crosses the boundary both ways: the argument into Lua, the joined string back into a
    // std::string.
    for (auto _ : state) benchmark::DoNotOptimize(greet("player"));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_LuaFunctionWithTextFromNative);

}  // namespace

BENCHMARK_MAIN();
