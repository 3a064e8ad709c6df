/*
 * Checks the JSON conversions of Utils on small literals, covering accepted values, tolerated ones
 * and those that fail the whole result.
 */
#include "match3/core/utils.h"

#include <gtest/gtest.h>

using namespace Core;
using nlohmann::json;

TEST(UtilsTest, ConvertsKeysAndValues) {
    auto s = Utils::Convert2IntStringMap(json{{"1", "a"}, {"20", 5}});
    ASSERT_TRUE(s);
    EXPECT_EQ(*s->find(1), std::optional<std::string>("a"));
    // The number 5 under "20" keeps its key with an empty value.
    EXPECT_EQ(*s->find(20), std::nullopt);

    auto l = Utils::Convert2IntList(json::array({1, 2.5, 3.5, "7", true}));
    ASSERT_TRUE(l);
    EXPECT_EQ(*l, (std::vector<int32_t>{1, 2, 4, 7, 1}));
    EXPECT_FALSE(Utils::Convert2IntList(json::array({json::object()})));
    // 5000000000 is a valid JSON integer but lies above the int32 maximum.
    EXPECT_FALSE(Utils::Convert2IntList(json::array({5000000000LL})));

    auto ii = Utils::Convert2IntIntMap(json{{"3", 4}});
    ASSERT_TRUE(ii);
    EXPECT_EQ(*ii->find(3), 4);
    // The string "4" would pass in a list, yet an int map refuses it.
    EXPECT_FALSE(Utils::Convert2IntIntMap(json{{"3", "4"}}));

    auto lm = Utils::Convert2IntListMap(json{{"1", json::array({1})}, {"2", 3}});
    ASSERT_TRUE(lm);
    EXPECT_TRUE(lm->find(1)->has_value());
    EXPECT_FALSE(lm->find(2)->has_value());
}

TEST(UtilsTest, BadOrDuplicateKeysFailTheWholeConversion) {
    EXPECT_FALSE(Utils::Convert2IntStringMap(json{{"x", "a"}}));
    // Distinct as JSON keys, both parse to 1.
    EXPECT_FALSE(Utils::Convert2IntIntMap(json{{"1", 1}, {"01", 2}}));
    EXPECT_FALSE(Utils::Convert2IntListMap(json::array()));
}
