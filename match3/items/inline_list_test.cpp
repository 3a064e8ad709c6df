#include "match3/items/inline_list.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace Core {
namespace {
namespace inline_list_test {

// Each entry's release is logged, so the test sees when and in which order
// the list lets go of what it held.
struct ReleaseLog {
    std::vector<int> order;
    std::shared_ptr<int> make(int id) {
        return std::shared_ptr<int>(new int(id), [this](int* p) {
            order.push_back(*p);
            delete p;
        });
    }
};

std::vector<int> Values(const InlineList<std::shared_ptr<int>, 3>& list) {
    std::vector<int> out;
    for (const auto& p : list) out.push_back(*p);
    return out;
}

TEST(InlineList, KeepsOrderAcrossTheSpillToTheHeapAndReleasesAsAVectorWould) {
    ReleaseLog log;
    {
        InlineList<std::shared_ptr<int>, 3> list;
        list.push_back(log.make(1));
        list.push_back(log.make(3));
        list.insert(1, log.make(2));
        list.erase(0);  // released at once, not left behind in the inline slots
        EXPECT_EQ(log.order, std::vector<int>({1}));
        list.insert(0, log.make(0));
        list.push_back(log.make(4));  // a fourth: moves to the heap
        list.insert(2, log.make(9));
        EXPECT_EQ(Values(list), std::vector<int>({0, 2, 9, 3, 4}));
        list[2] = std::move(list.back());
        list.pop_back();
        EXPECT_EQ(log.order, std::vector<int>({1, 9}));
        EXPECT_EQ(Values(list), std::vector<int>({0, 2, 4, 3}));
    }
    EXPECT_EQ(log.order, std::vector<int>({1, 9, 0, 2, 4, 3}));
}

TEST(InlineList, TheLastEntryMovedOntoItselfIsThenReleased) {
    ReleaseLog log;
    InlineList<std::shared_ptr<int>, 3> list;
    list.push_back(log.make(1));
    list.push_back(log.make(2));
    auto& last = list.back();
    list[1] = std::move(last);
    list.pop_back();
    EXPECT_EQ(log.order, std::vector<int>({2}));
    EXPECT_EQ(Values(list), std::vector<int>({1}));
    list.pop_back();
    EXPECT_TRUE(list.empty());
    EXPECT_EQ(log.order, std::vector<int>({2, 1}));
}

}  // namespace inline_list_test
}  // namespace
}  // namespace Core
