#include "match3/board/reused_records.h"

#include <gtest/gtest.h>

#include <vector>

namespace Core {
namespace {
namespace reused_records_test {

struct Record {
    std::vector<int> values;
};

TEST(ReusedRecords, HandsOutOnlyRecordsNobodyElseHolds) {
    ReusedRecords<Record, 2> records;
    std::shared_ptr<Record> first = records.take(true);
    first->values = {1, 2, 3};
    // Still held by the view: a second record, not the first again.
    std::shared_ptr<Record> second = records.take(true);
    EXPECT_NE(first, second);
    // Let go of: the same object comes back, with its storage.
    Record* const kept = first.get();
    first.reset();
    std::shared_ptr<Record> again = records.take(true);
    EXPECT_EQ(again.get(), kept);
    EXPECT_EQ(again->values.size(), 3u);
}

TEST(ReusedRecords, KeepsAtMostItsCountAndNothingWithTheViewOnAnotherThread) {
    ReusedRecords<Record, 2> records;
    std::vector<std::shared_ptr<Record>> held;
    for (int i = 0; i < 3; ++i) held.push_back(records.take(true));
    Record* const beyond = held[2].get();
    held.clear();
    // The third was never kept, so only the first two come back.
    std::shared_ptr<Record> a = records.take(true);
    std::shared_ptr<Record> b = records.take(true);
    EXPECT_NE(a.get(), beyond);
    EXPECT_NE(b.get(), beyond);
    EXPECT_NE(a, b);
    Record* const free = a.get();
    a.reset();
    // A free kept record is not handed to a view on another thread...
    EXPECT_NE(records.take(false).get(), free);
    // ...but to one on this thread.
    EXPECT_EQ(records.take(true).get(), free);
}

TEST(ReusedRecords, SearchesOnFromTheLastHandedOutAndWrapsToTheFront) {
    ReusedRecords<Record, 4> records;
    std::vector<std::shared_ptr<Record>> held;
    for (int i = 0; i < 4; ++i) held.push_back(records.take(true));
    std::vector<Record*> at;
    for (const auto& r : held) at.push_back(r.get());
    // Free: 1 and 3. The search starts at the front after the last new one.
    held[1].reset();
    held[3].reset();
    held[1] = records.take(true);
    EXPECT_EQ(held[1].get(), at[1]);
    // Now from 2 on: 3 comes before the wrap, though 0 is freed meanwhile.
    held[0].reset();
    held[3] = records.take(true);
    EXPECT_EQ(held[3].get(), at[3]);
    // Past the last entry the search starts over at the front: 0.
    held[0] = records.take(true);
    EXPECT_EQ(held[0].get(), at[0]);
    // Freed behind and ahead of the search: the one ahead comes first, the
    // one behind after the search has wrapped.
    held[0].reset();
    held[2].reset();
    held[2] = records.take(true);
    EXPECT_EQ(held[2].get(), at[2]);
    held[0] = records.take(true);
    EXPECT_EQ(held[0].get(), at[0]);
    // All held and all kept: a new record, not kept.
    std::shared_ptr<Record> extra = records.take(true);
    for (Record* r : at) EXPECT_NE(extra.get(), r);
}

}  // namespace reused_records_test
}  // namespace
}  // namespace Core
