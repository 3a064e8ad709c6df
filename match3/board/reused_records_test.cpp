#include "match3/board/reused_records.h"

#include <gtest/gtest.h>

#include <vector>

namespace Core {
namespace {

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

}  // namespace
}  // namespace Core
