#include "content/bundles/same_text.h"

#include <gtest/gtest.h>

#include <string>

namespace AssetBundleMgr {
namespace {

// Every length the word compares split differently, with one byte changed
// at each place in turn (first, inside, in the overlapping last word, last).
TEST(SameTextTest, FindsADifferenceAtAnyPlaceOfAnyLength) {
    for (size_t n = 0; n <= 80; ++n) {
        std::string a(n, 'x');
        for (size_t i = 0; i < n; ++i) a[i] = static_cast<char>('a' + i % 23);
        const std::string same = a;
        EXPECT_TRUE(SameText(a, same)) << n;
        for (size_t at = 0; at < n; ++at) {
            std::string b = a;
            b[at] = static_cast<char>(b[at] ^ 0x20);
            EXPECT_FALSE(SameText(a, b)) << n << " at " << at;
        }
        EXPECT_FALSE(SameText(a, a + "y")) << n;
    }
    EXPECT_TRUE(SameText(std::string_view(), std::string_view("", 0)));
}

}  // namespace
}  // namespace AssetBundleMgr
