// A throttled sound effect: after the first play of an id, the calls inside
// its gap are refused by a map lookup and two comparisons, and allocate
// nothing (the "allocs/call" counter).

#include <benchmark/benchmark.h>

#include "engine/frame_driver.h"
#include "engine/log_console.h"
#include "engine/testing/counting_new.h"
#include "runtime/core/frame_clock.h"
#include "services/audio/audio_manager.h"
#include "services/audio/testing/audio_fixture.h"

namespace {

void BM_ThrottledPlaySoundEffect(benchmark::State& state) {
    engine::LogConsole::SetEcho(false);
    engine::FrameDriver::Reset();
    tables::testing::TableFolder tables;
    tables.Put(tables::SoundEffectMap::kTableName, audio_testing::SoundEffectBytes({{42, 500}}));
    tables.Put(tables::AudioConfigMap::kTableName, audio_testing::AudioConfigBytes({{500, AudioType::SFX}}));
    AudioManagerBehaviour::SetTableManager(&tables.manager);
    Global::ManualFrameClock clock;
    Global::ScopedFrameClock scope(clock);
    clock.Advance(1.0f);
    AudioManager::ResetForTests();
    AudioManager& m = AudioManager::Instance();
    m.Init();
    m.playSoundEffect(42);     // accepted: the id's gap starts
    m.playSoundEffect(200014);  // the falling group's stamp
    engine::testing::gAllocations = 0;
    engine::testing::gCounting = true;
    for (auto _ : state) {
        m.playSoundEffect(42);
        m.playSoundEffect(200014);
    }
    engine::testing::gCounting = false;
    state.counters["allocs/call"] =
        static_cast<double>(engine::testing::gAllocations.load()) / static_cast<double>(2 * state.iterations());
    AudioManager::ResetForTests();
    AudioManagerBehaviour::SetTableManager(nullptr);
    engine::FrameDriver::Reset();
}
BENCHMARK(BM_ThrottledPlaySoundEffect);

}  // namespace

BENCHMARK_MAIN();
