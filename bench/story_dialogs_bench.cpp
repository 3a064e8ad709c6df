// Story dialogs: converting a content module's 3,000 dialog rows (names, NPC
// ids, an animation chain and a picture per row) against copying the same
// strings and ids out of the same table into plain vectors (aim: within 2x).
// Both open the table through the same table cache each round. A module's
// reload converts again into a new arena; the first conversion of a new
// module also loads the picture and animation tables. The allocs counter
// reports heap allocations per row.
//
// Figures (release, loaded 15-core machine; medians of 3 repetitions, us per
// 3,000 rows; instructions per round from callgrind):
//   a vector per field, each line its own allocations (16.5 allocs a row):
//     first conversion 3,496-6,132 us (31.1 M instructions), reload 1,539-3,198 us
//     (lines no block held were refilled; 0.50 allocs, 14.7 M), plain copy
//     1,083-1,692 us (5.02 allocs, 11.2 M): first conversion 2.8x the plain
//     copy's instructions, 2.7-3.6x its time. Half the first conversion's time
//     was malloc and free (perf).
//   one arena per conversion (DialogLineArena; 0.46 allocs a row, the
//     dialog id's map node and list): first conversion 1,630-1,725 us
//     (15.4 M, 1.37x), reload 1,589-1,617 us (0.42 allocs, 15.1 M, 1.34x),
//     plain copy 1,017-1,769 us: within 2x in time (1.0-1.7x across runs).
//   one arena per dialog (a line held past a reload keeps its dialog only;
//     0.86 allocs a row): first conversion 1,651 us, reload 1,554 us (0.82
//     allocs), plain copy 1,015 us: 1.5-1.6x.
//   What is left over the plain copy: the wider line (a resolved row holds
//   18 lists and two texts against the copy's six fields), each line's
//   destructor, and the reference counts of the arena and the shared chains.

// The counting operator new of allocation_count.h hands out malloc's memory, which the
// library's operator delete frees; GCC cannot see that they match.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "bench/allocation_count.h"
#include "engine/log_console.h"
#include "story/dialogs/dialog_module.h"
#include "tables/table_check.h"
#include "tables/table_registry.h"
#include "tables/table_test_support.h"

namespace {

constexpr int kDialogBenchRows = 3000;
constexpr int32_t kDialogBenchFirst = 1010100101;

// Heap allocations per row over the rounds run so far.
void DialogBenchCountAllocs(benchmark::State& state, size_t before) {
    state.counters["allocs"] = benchmark::Counter(
        static_cast<double>(BenchAllocations() - before) / kDialogBenchRows,
        benchmark::Counter::kAvgIterations);
}

std::vector<uint8_t> DialogBenchTable(const char* root, const std::string& rows) {
    std::vector<uint8_t> bytes;
    std::string error;
    tables::TableCheck::FromJson(*tables::TableRegistry::Find(root), "{\"Data\": [" + rows + "]}", bytes, error);
    return bytes;
}

void PutDialogBenchTables(tables::testing::TableFolder& folder) {
    std::string rows;
    for (int i = 0; i < kDialogBenchRows; ++i) {
        if (i) rows += ",";
        const std::string n = std::to_string(i % 40);
        rows += R"({"DialogId": )" + std::to_string(kDialogBenchFirst + i / 5) + R"(, "Language": "line_)" +
                std::to_string(i) + R"(", "SpeakerName": ["Npc)" + n + R"(/smile"], "ListenerName": ["Merin/idle"],
                 "EnterAnim": [1], "DialogImage": [1], "PopTasks": [10101002]})";
    }
    folder.Put("DialogData/Dialog_W1A1.bin", DialogBenchTable("DialogDataTable", rows));
    folder.Put(story::DialogModule::DialogAnimLocation,
               DialogBenchTable("DialogAnimTable", R"({"ID": 1, "Name": "P", "Anim": "a", "NextAnim": 2},
                                                      {"ID": 2, "Name": "P", "Anim": "b"})"));
    folder.Put(story::DialogModule::DialogImageLocation,
               DialogBenchTable("DialogImageTable", R"({"ID": 1, "Name": "P", "Path": "Art", "Offset": [1, 2]})"));
}

// Each round is one function, so a profiler can count a round's instructions.
[[gnu::noinline]] void DialogBenchReloadRound(story::DialogModule& module) {
    module.LoadDialogDataAsync("W1A1");
    benchmark::DoNotOptimize(module.allDialogEntryData().size());
}

[[gnu::noinline]] void DialogBenchFirstConversionRound(config::FlatbufferObjManager& tables) {
    story::DialogModule module(tables);
    module.LoadDialogDataAsync("W1A1");
    benchmark::DoNotOptimize(module.allDialogEntryData().size());
}

struct DialogBenchPlainRow {
    std::string language;
    std::vector<std::string> speakers, listeners;
    std::vector<int32_t> enterAnim, dialogImage, popTasks;
};

void DialogBenchCopyStrings(const flatbuffers::Vector<flatbuffers::Offset<flatbuffers::String>>* v,
                            std::vector<std::string>& out) {
    if (v)
        for (const auto* s : *v) out.push_back(s->str());
}

template <class T>
void DialogBenchCopyInts(const flatbuffers::Vector<T>* v, std::vector<int32_t>& out) {
    if (v) out.assign(v->begin(), v->end());
}

[[gnu::noinline]] void DialogBenchPlainCopyRound(config::FlatbufferObjManager& tables) {
    auto holder = tables.LoadNativeBinaryTableAsync<Dialogs::DialogDataTable>("DialogData/Dialog_W1A1.bin").get();
    std::vector<DialogBenchPlainRow> rows;
    for (const Dialogs::DialogData* r : *holder->table->Data()) {
        DialogBenchPlainRow p;
        p.language = r->Language() ? r->Language()->str() : std::string();
        DialogBenchCopyStrings(r->SpeakerName(), p.speakers);
        DialogBenchCopyStrings(r->ListenerName(), p.listeners);
        DialogBenchCopyInts(r->EnterAnim(), p.enterAnim);
        DialogBenchCopyInts(r->DialogImage(), p.dialogImage);
        DialogBenchCopyInts(r->PopTasks(), p.popTasks);
        rows.push_back(std::move(p));
    }
    holder->Dispose();
    benchmark::DoNotOptimize(rows.data());
}

void BM_DialogRowConversion(benchmark::State& state) {
    engine::LogConsole::SetEcho(false);
    tables::testing::TableFolder folder;
    PutDialogBenchTables(folder);
    story::DialogModule module(folder.manager);
    const size_t allocsBefore = BenchAllocations();
    for (auto _ : state) DialogBenchReloadRound(module);
    DialogBenchCountAllocs(state, allocsBefore);
    state.SetItemsProcessed(state.iterations() * kDialogBenchRows);
}

// The first conversion of a module: a new module each round, so no line of
// an earlier conversion is there to be refilled.
void BM_DialogRowFirstConversion(benchmark::State& state) {
    engine::LogConsole::SetEcho(false);
    tables::testing::TableFolder folder;
    PutDialogBenchTables(folder);
    const size_t allocsBefore = BenchAllocations();
    for (auto _ : state) DialogBenchFirstConversionRound(folder.manager);
    DialogBenchCountAllocs(state, allocsBefore);
    state.SetItemsProcessed(state.iterations() * kDialogBenchRows);
}

void BM_DialogRowPlainCopy(benchmark::State& state) {
    engine::LogConsole::SetEcho(false);
    tables::testing::TableFolder folder;
    PutDialogBenchTables(folder);
    const size_t allocsBefore = BenchAllocations();
    for (auto _ : state) DialogBenchPlainCopyRound(folder.manager);
    DialogBenchCountAllocs(state, allocsBefore);
    state.SetItemsProcessed(state.iterations() * kDialogBenchRows);
}

BENCHMARK(BM_DialogRowConversion)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DialogRowFirstConversion)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DialogRowPlainCopy)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
