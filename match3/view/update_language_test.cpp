/*
 * Checks the language fallback through fake hooks, the JSON round trip of GuidMapping with its
 * refusals, and the small fly-path and guid records. The hooks are static, so the fixture clears
 * them after each test, and loads records the order in which languages were tried.
 */
#include "match3/view/update_language.h"

#include <gtest/gtest.h>

#include "match3/view/testing/component_fixture.h"

namespace Core {
namespace {
namespace update_language_test {

using view_testing::ComponentTest;

class SmallRecords : public ComponentTest {
protected:
    void TearDown() override {
        // The loader captures the fixture, so it must not stay installed once the fixture is gone.
        UpdateLanguage::TryLoadConfig = nullptr;
        UpdateLanguage::IsMainlandChannel = nullptr;
        UpdateLanguage::LanguageName = nullptr;
        ComponentTest::TearDown();
    }
    std::vector<int32_t> loads;
};

TEST_F(SmallRecords, StartUpTextsFallBackByChannel) {
    UpdateLanguage::TryLoadConfig = [this](int32_t l, UpdateLanguage::TextMap& out) {
        // Just EN loads here; the other languages report a missing table.
        loads.push_back(l);
        if (l == UpdateLanguage::EN) out[1] = "update";
        return l == UpdateLanguage::EN;
    };
    EXPECT_EQ(UpdateLanguage::getUpdateLanguage(UpdateLanguage::EN).at(1), "update");
    EXPECT_TRUE(errors.empty());
    // No LanguageName hook is set, so the error line shows the plain number 7, and without a
    // channel hook the fallback is EN.
    const auto texts = UpdateLanguage::getUpdateLanguage(7);
    EXPECT_EQ(errors, std::vector<std::string>{"Load LanguagePreload Error,LanType = 7"});
    EXPECT_EQ(texts.at(1), "update");
    UpdateLanguage::IsMainlandChannel = [] { return true; };
    EXPECT_TRUE(UpdateLanguage::getUpdateLanguage(UpdateLanguage::SC).empty());  // the fallback is missing as well
    // EN loads at once (3), language 7 falls back to EN (7, 3), and SC falls back to SC itself (4,
    // 4).
    EXPECT_EQ(loads, (std::vector<int32_t>{3, 7, 3, 4, 4}));
}

TEST_F(SmallRecords, GuidMappingJsonAndFlyPaths) {
    auto empty = GuidMapping::FromJson("{}");
    ASSERT_TRUE(empty.has_value());
    EXPECT_FALSE(empty->guidToHierarchyPathMap.has_value());
    EXPECT_FALSE(empty->pathToGuidMap.has_value());
    GuidMapping m;
    // This is 2^53 + 1, the smallest positive integer a double cannot hold; a trip through
    // floating point would return 9007199254740992.
    m.guidToHierarchyPathMap = std::map<int64_t, std::string>{{9007199254740993LL, "a/b"}};
    m.pathToGuidMap = std::map<std::string, int64_t>{{"a/b", 9007199254740993LL}};
    auto back = GuidMapping::FromJson(m.ToJson());
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->guidToHierarchyPathMap->at(9007199254740993LL), "a/b");
    EXPECT_EQ(back->pathToGuidMap->at("a/b"), 9007199254740993LL);
    EXPECT_FALSE(GuidMapping::FromJson("[1]").has_value());
    // Identifiers are whole 64-bit integers; anything else refuses the mapping.
    for (const char* bad : {R"({"guidToHierarchyPathMap":{"x":"p"}})", R"({"guidToHierarchyPathMap":{"12abc":"p"}})",
                            R"({"guidToHierarchyPathMap":{"99999999999999999999":"p"}})",
                            R"({"guidToHierarchyPathMap":{"1":2}})", R"({"pathToGuidMap":{"p":1e300}})",
                            R"({"pathToGuidMap":{"p":1.5}})", R"({"pathToGuidMap":{"p":18446744073709551615}})",
                            R"({"pathToGuidMap":{"p":"7"}})"})
        EXPECT_FALSE(GuidMapping::FromJson(bad).has_value()) << bad;
    // The lowest 64-bit value is still accepted, the counterpart of the refused
    // 18446744073709551615 above.
    EXPECT_EQ(GuidMapping::FromJson(R"({"pathToGuidMap":{"p":-9223372036854775808}})")->pathToGuidMap->at("p"), INT64_MIN);

    FlyPathScriptableObject asset;
    asset.AddAddRange({});
    EXPECT_TRUE(asset.FlyPathConfigs.empty());
    FlyPathConfig a, b;
    a.Duration = 1, b.Duration = 2;
    asset.Add(a);
    asset.AddAddRange({b, a});
    ASSERT_EQ(asset.FlyPathConfigs.size(), 3u);
    // The asset now holds a, b, a, so index 1 shows that the range was appended in order.
    EXPECT_FLOAT_EQ(asset.FlyPathConfigs[1].Duration, 2.0f);
    GuidComponent guid;
    EXPECT_EQ(guid.GetGuid(), 0);
    for (int64_t id : {int64_t{7}, INT64_MIN}) {
        guid.SetGuid(id);
        EXPECT_EQ(guid.GetGuid(), 0) << "no id is kept";
    }
}

}  // namespace update_language_test
}  // namespace
}  // namespace Core
