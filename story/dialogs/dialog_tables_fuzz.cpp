// Dialog table files from arbitrary bytes through the dialog module: the
// first byte picks the table (dialog lines, pictures or animation steps), the
// rest is the file; the other two tables stay small and valid. Every row of
// the area is converted, every chain walked and every picture looked up.
// Seeds reach: DialogRowsConverted DialogChainsWalked DialogPicturesFound

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/log_console.h"
#include "story/dialogs/dialog_module.h"
#include "tables/table_check.h"
#include "tables/table_registry.h"
#include "tables/table_test_support.h"

namespace {

volatile size_t g_dialogFuzzSink;

[[gnu::noinline]] void DialogRowsConverted() { g_dialogFuzzSink = g_dialogFuzzSink + 1; }
[[gnu::noinline]] void DialogChainsWalked() { g_dialogFuzzSink = g_dialogFuzzSink + 2; }
[[gnu::noinline]] void DialogPicturesFound() { g_dialogFuzzSink = g_dialogFuzzSink + 3; }

struct DialogFuzzTable {
    const char* root;
    const char* name;
    const char* rows;
};
const DialogFuzzTable kDialogFuzzTables[] = {
    {"DialogDataTable", "DialogData/Dialog_W1A1.bin",
     R"({"DialogId": 1010100101, "SpeakerName": ["A/x"], "EnterAnim": [1], "DialogImage": [1]})"},
    {"DialogImageTable", story::DialogModule::DialogImageLocation, R"({"ID": 1, "Name": "P", "Offset": [1, 2]})"},
    {"DialogAnimTable", story::DialogModule::DialogAnimLocation, R"({"ID": 1, "Name": "P", "Anim": "a", "NextAnim": 1})"},
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    tables::testing::TableFolder* folder = &tables::testing::QuietFuzzTableFolder();
    if (size < 1) return 0;
    const size_t pick = data[0] % (sizeof kDialogFuzzTables / sizeof kDialogFuzzTables[0]);
    for (const DialogFuzzTable& t : kDialogFuzzTables) folder->Put(t.name, tables::testing::TableBytesFromRows(t.root, t.rows));
    folder->Put(kDialogFuzzTables[pick].name, std::vector<uint8_t>(data + 1, data + size));
    story::DialogModule module(folder->manager);
    module.GetEntitiesAsync(1010100101);
    for (const auto& [id, rows] : module.allDialogEntryData()) {
        DialogRowsConverted();
        for (const auto& row : rows) {
            for (const auto& chain : row->enterAnimData)
                for (auto s = chain; s; s = s->nextData) {
                    DialogChainsWalked();
                    g_dialogFuzzSink = g_dialogFuzzSink + s->anim.size();
                }
            for (const auto& pic : row->picObjData) {
                DialogPicturesFound();
                g_dialogFuzzSink = g_dialogFuzzSink + story::DialogModule::GetDialogNamePath(pic).size();
            }
            g_dialogFuzzSink = g_dialogFuzzSink + row->speakerIdList.size() + row->listenerPathList.size();
        }
    }
    for (const auto& [id, row] : module.dialogAnimTable)
        for (auto s = module.GetDialogAnimData(id); s; s = s->nextData) g_dialogFuzzSink = g_dialogFuzzSink + 1;
    story::DialogBlock block(1, 1010100101, module.GetEntitiesAsync(1010100101));
    for (; block.hasNext(); block.next()) g_dialogFuzzSink = g_dialogFuzzSink + block.count();
    return 0;
}
