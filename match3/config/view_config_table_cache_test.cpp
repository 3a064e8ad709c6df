#include "match3/config/view_config_table_cache.h"

#include <gtest/gtest.h>

namespace Core {
namespace {

using namespace LevelDataViewConfig;

TEST(ViewConfigTableCacheTest, ATruncatedClipTableGivesAnEmptyConfiguration) {
    flatbuffers::FlatBufferBuilder b;
    auto clip = CreateActionClipTable(b, 7, 0.1f, 0.2f, b.CreateVectorOfStrings({"12"}), b.CreateVectorOfStrings({"x"}));
    auto track = CreateActionTrackTable(b, b.CreateVector(std::vector<flatbuffers::Offset<ActionClipTable>>{clip}));
    auto group = CreateActionGroupTable(b, b.CreateVector(std::vector<flatbuffers::Offset<ActionTrackTable>>{track}));
    auto key = CreateActionKey(b, b.CreateVector(std::vector<int32_t>{3, -1}), b.CreateVector(std::vector<int32_t>{0}));
    b.Finish(CreateViewConfigTable(b, b.CreateVector(std::vector<flatbuffers::Offset<ActionKey>>{key}),
                                   b.CreateVector(std::vector<flatbuffers::Offset<ActionGroupTable>>{group}),
                                   b.CreateVectorOfStrings({"DelayTime"}), b.CreateVector(std::vector<float>{0.5f})));
    const std::vector<uint8_t> full(b.GetBufferPointer(), b.GetBufferPointer() + b.GetSize());
    ViewConfigTableCache whole(full);
    ASSERT_TRUE(whole.valid());
    EXPECT_EQ(whole.KeysLength(), 1);
    // A cut past the tail's alignment padding (under 8 bytes) never verifies.
    for (size_t n = 0; n + 8 <= full.size(); ++n) {
        ViewConfigTableCache cut(std::vector<uint8_t>(full.begin(), full.begin() + n));
        EXPECT_FALSE(cut.valid()) << n;
        EXPECT_EQ(cut.KeysLength(), 0) << n;
        EXPECT_EQ(cut.GroupsLength(), 0) << n;
    }
}

}  // namespace
}  // namespace Core
