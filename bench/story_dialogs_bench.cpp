// Story dialogs: converting a content module's 3,000 dialog rows (names, NPC
// ids, an animation chain and a picture per row) against copying the same
// strings and ids out of the same table into plain vectors (aim: within 2x).
// Both open the table through the same table cache each round. A module's
// reload fills the lines of its last conversion again; the first conversion
// of a new module makes them all.

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/log_console.h"
#include "story/dialogs/dialog_module.h"
#include "tables/table_check.h"
#include "tables/table_registry.h"
#include "tables/table_test_support.h"

namespace {

constexpr int kDialogBenchRows = 3000;
constexpr int32_t kDialogBenchFirst = 1010100101;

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

void BM_DialogRowConversion(benchmark::State& state) {
    engine::LogConsole::SetEcho(false);
    tables::testing::TableFolder folder;
    PutDialogBenchTables(folder);
    story::DialogModule module(folder.manager);
    for (auto _ : state) {
        module.LoadDialogDataAsync("W1A1");
        benchmark::DoNotOptimize(module.allDialogEntryData().size());
    }
    state.SetItemsProcessed(state.iterations() * kDialogBenchRows);
}

// The first conversion of a module: a new module each round, so no line of
// an earlier conversion can be filled again.
void BM_DialogRowFirstConversion(benchmark::State& state) {
    engine::LogConsole::SetEcho(false);
    tables::testing::TableFolder folder;
    PutDialogBenchTables(folder);
    for (auto _ : state) {
        story::DialogModule module(folder.manager);
        module.LoadDialogDataAsync("W1A1");
        benchmark::DoNotOptimize(module.allDialogEntryData().size());
    }
    state.SetItemsProcessed(state.iterations() * kDialogBenchRows);
}

struct DialogBenchPlainRow {
    std::string language;
    std::vector<std::string> speakers, listeners;
    std::vector<int32_t> enterAnim, dialogImage, popTasks;
};

void BM_DialogRowPlainCopy(benchmark::State& state) {
    engine::LogConsole::SetEcho(false);
    tables::testing::TableFolder folder;
    PutDialogBenchTables(folder);
    auto copyStrings = [](const auto* v, std::vector<std::string>& out) {
        if (v) for (const auto* s : *v) out.push_back(s->str());
    };
    auto copyInts = [](const auto* v, std::vector<int32_t>& out) {
        if (v) out.assign(v->begin(), v->end());
    };
    for (auto _ : state) {
        auto holder = folder.manager.LoadNativeBinaryTableAsync<Dialogs::DialogDataTable>("DialogData/Dialog_W1A1.bin").get();
        std::vector<DialogBenchPlainRow> rows;
        for (const Dialogs::DialogData* r : *holder->table->Data()) {
            DialogBenchPlainRow p;
            p.language = r->Language() ? r->Language()->str() : std::string();
            copyStrings(r->SpeakerName(), p.speakers);
            copyStrings(r->ListenerName(), p.listeners);
            copyInts(r->EnterAnim(), p.enterAnim);
            copyInts(r->DialogImage(), p.dialogImage);
            copyInts(r->PopTasks(), p.popTasks);
            rows.push_back(std::move(p));
        }
        holder->Dispose();
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetItemsProcessed(state.iterations() * kDialogBenchRows);
}

BENCHMARK(BM_DialogRowConversion)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DialogRowFirstConversion)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DialogRowPlainCopy)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
