/*
 * Builds small FlatBuffers tables in memory, opens them through VerifiedRoot and checks the
 * download order, the values that absent fields read as, and the refusal of damaged or empty
 * buffers.
 */
#include "content/formats/module_data_tables.h"

#include <gtest/gtest.h>

#include "content/formats/verified_root.h"
#include "engine/log_console.h"

namespace AssetBundleMgr {
namespace {
namespace module_data_tables_test {

std::vector<uint8_t> Modules(const std::vector<std::pair<std::string, int>>& rows, bool withPriority = true) {
    flatbuffers::FlatBufferBuilder b;
    std::vector<flatbuffers::Offset<DLCData>> data;
    for (const auto& [name, priority] : rows) {
        // The string is created before the table builder starts, because FlatBuffers does not
        // allow one object to be built inside another.
        auto n = b.CreateString(name);
        DLCDataBuilder d(b);
        d.add_ModuleName(n);
        if (withPriority) d.add_Priority(priority);
        data.push_back(d.Finish());
    }
    b.Finish(CreateDLCDataTable(b, b.CreateVector(data)));
    // Copied out, since the builder's buffer goes away with b.
    return {b.GetBufferPointer(), b.GetBufferPointer() + b.GetSize()};
}

TEST(ModuleDataTables, DownloadOrderPutsPositivePrioritiesFirstThenTableOrder) {
    auto bytes = Modules({{"none1", 0}, {"two", 2}, {"oneA", 1}, {"none2", 0}, {"oneB", 1}});
    const DLCDataTable* t = VerifiedRoot<DLCDataTable>(bytes, "DLCData/DLCData.bin");
    ASSERT_NE(t, nullptr);
    // oneA and oneB share priority 1 and keep their table order; both zero rows follow two.
    EXPECT_EQ(ModuleDownloadOrder(*t), (std::vector<std::string>{"oneA", "oneB", "two", "none1", "none2"}));
    // The rows' value 5 is not written here, so a reader falls back to the default.
    auto plain = Modules({{"a", 5}, {"b", 5}}, false);
    const DLCDataTable* p = VerifiedRoot<DLCDataTable>(plain, "plain");
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Data()->Get(0)->Priority(), 0);  // absent reads 0
}

TEST(ModuleDataTables, AbsentVectorsAndDamagedBuffers) {
    flatbuffers::FlatBufferBuilder b;
    b.Finish(CreateGameLoadingTips(b, 3));
    const auto* tips = VerifiedRoot<GameLoadingTips>({b.GetBufferPointer(), b.GetSize()}, "tips");
    ASSERT_NE(tips, nullptr);
    EXPECT_EQ(tips->AbTestGroup(), nullptr);
    EXPECT_EQ(tips->Number(), 3);

    engine::ScopedLogCapture log;
    auto bytes = Modules({{"a", 1}});
    bytes[0] = 0xF0;  // a root offset past the buffer
    EXPECT_EQ(VerifiedRoot<DLCDataTable>(bytes, "DLCData/DLCData.bin"), nullptr);
    EXPECT_TRUE(log.Contains("DLCData/DLCData.bin is damaged"));
    EXPECT_EQ(VerifiedRoot<DLCDataTable>({}, "empty"), nullptr);
}

}  // namespace module_data_tables_test
}  // namespace
}  // namespace AssetBundleMgr
