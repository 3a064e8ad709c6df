/*
 * Checks the clip-table cache against tables built in memory. One test cuts a valid buffer shorter
 * and shorter and expects an invalid, empty cache; the other compares the flat key lookup with
 * WalkKeys, a plain walk that serves as the reference. Both lookups run on the same cache object,
 * so their results can be compared as pointers.
 */
#include "match3/config/view_config_table_cache.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <random>

namespace Core {
namespace {
namespace view_config_table_cache_test {

using namespace LevelDataViewConfig;

TEST(ViewConfigTableCacheTest, ATruncatedClipTableGivesAnEmptyConfiguration) {
    flatbuffers::FlatBufferBuilder b;
    // FlatBuffers writes children before parents, so strings and vectors are created first and
    // each level takes the offset of the one below.
    auto clip = CreateActionClipTable(b, 7, 0.1f, 0.2f, b.CreateVectorOfStrings({"12"}), b.CreateVectorOfStrings({"x"}));
    auto track = CreateActionTrackTable(b, b.CreateVector(std::vector<flatbuffers::Offset<ActionClipTable>>{clip}));
    auto group = CreateActionGroupTable(b, b.CreateVector(std::vector<flatbuffers::Offset<ActionTrackTable>>{track}));
    auto key = CreateActionKey(b, b.CreateVector(std::vector<int32_t>{3, -1}), b.CreateVector(std::vector<int32_t>{0}));
    b.Finish(CreateViewConfigTable(b, b.CreateVector(std::vector<flatbuffers::Offset<ActionKey>>{key}),
                                   b.CreateVector(std::vector<flatbuffers::Offset<ActionGroupTable>>{group}),
                                   b.CreateVectorOfStrings({"DelayTime"}), b.CreateVector(std::vector<float>{0.5f})));
    const std::vector<uint8_t> full(b.GetBufferPointer(), b.GetBufferPointer() + b.GetSize());
    ViewConfigTableCache whole(full);
    // Without this the loop below would prove nothing, since a table that never verified would
    // fail at each length too.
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

// The key walk the flat lookup stands for: the most matching non-wildcard
// sub-keys win, the earlier key on ties, keys without a group never.
const ActionGroupTableCache* WalkKeys(const ViewConfigTableCache& table, const std::vector<int32_t>& data) {
    const ActionGroupTableCache* out = nullptr;
    int32_t best = -1;
    // The bound on both lengths drops keys that have no group at their index.
    for (int32_t i = 0; i < table.KeysLength() && i < table.GroupsLength(); ++i) {
        const std::vector<int32_t>& sub = table.Keys(i).GetSubKeysArray();
        int32_t count = 0;
        bool match = true;
        for (std::size_t j = 0; j < sub.size() && match; ++j) {
            if (sub[j] == -1) continue;
            // A wildcard past the end of the data still passes, a value does not: {2, -1, 7} fails
            // on {2, 4} at index 2.
            match = j < data.size() && sub[j] == data[j];
            ++count;
        }
        // Starting from -1 lets a key of wildcards only, or with no sub-keys, win with count 0;
        // the strict comparison keeps the earlier key on ties.
        if (match && count > best) {
            best = count;
            out = &table.Groups(i);
        }
    }
    return out;
}

TEST(ViewConfigTableCacheTest, FlatKeyLookupAgreesWithTheKeyWalk) {
    std::mt19937 rng(11);
    auto pick = [&](int32_t n) { return static_cast<int32_t>(rng() % static_cast<uint32_t>(n)); };
    // Few values, so that keys collide, tie and share first sub-keys; every
    // other round they lie far apart.
    const int32_t near[] = {-1, 0, 1, 2, 3};
    const int32_t far[] = {-1, 7, 300, INT32_MIN, INT32_MAX};
    const int32_t* pool = near;
    // The pool is captured by reference, so the switch at the start of each round takes effect
    // here.
    auto value = [&] { return pool[pick(5)]; };
    for (int32_t round = 0; round < 300; ++round) {
        pool = round % 2 == 0 ? near : far;
        flatbuffers::FlatBufferBuilder b;
        const int32_t keyCount = pick(9);
        // About one round in three may have fewer groups than keys: with 4 keys, 0 to 4 groups.
        const int32_t groupCount = pick(3) == 0 ? pick(keyCount + 1) : keyCount;
        std::vector<flatbuffers::Offset<ActionKey>> keys;
        for (int32_t k = 0; k < keyCount; ++k) {
            std::vector<int32_t> sub(static_cast<std::size_t>(pick(5)));
            for (int32_t& v : sub) v = value();
            keys.push_back(pick(6) == 0 ? CreateActionKey(b) : CreateActionKey(b, b.CreateVector(sub)));
        }
        std::vector<flatbuffers::Offset<ActionGroupTable>> groups;
        for (int32_t g = 0; g < groupCount; ++g) groups.push_back(CreateActionGroupTable(b));
        b.Finish(CreateViewConfigTable(b, b.CreateVector(keys), b.CreateVector(groups)));
        ViewConfigTableCache table(std::vector<uint8_t>(b.GetBufferPointer(), b.GetBufferPointer() + b.GetSize()));
        ASSERT_TRUE(table.valid());
        for (int32_t first : {-2, -1, 0, 1, 2, 3, 4, 7, 299, 300, INT32_MIN, INT32_MIN + 1, INT32_MAX}) {
            bool starts = false;
            for (int32_t k = 0; k < table.KeysLength(); ++k) {
                const auto& sub = table.Keys(k).GetSubKeysArray();
                // Keys without a group count here, unlike in WalkKeys, and a leading wildcard does
                // not count as a start with -1.
                starts = starts || (!sub.empty() && sub[0] == first && first != -1);
            }
            EXPECT_EQ(table.HasKeyStartingWith(first), starts) << round << " " << first;
        }
        for (int32_t probe = 0; probe < 20; ++probe) {
            // Data lists of 0 to 4 entries meet keys of 0 to 4, so keys longer than the data occur
            // as well.
            std::vector<int32_t> data(static_cast<std::size_t>(pick(5)));
            for (int32_t& v : data) v = value();
            EXPECT_EQ(table.FindGroupByKeys(data), WalkKeys(table, data)) << round << " " << probe;
        }
    }
}

}  // namespace view_config_table_cache_test
}  // namespace
}  // namespace Core
