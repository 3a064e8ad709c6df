/*
 * Checks that an outline survives writing and reading, and that broken texts are refused for the
 * expected reason. Each bad case is meant to stop at a different check in the parser, the number
 * conversion or the reader, so the reason matters as much as the refusal.
 */
#include "home/click/click_asset_file.h"

#include <gtest/gtest.h>

#include <string>

#include "home/click/polygon_collision_toolkit.h"

namespace home {
namespace {
namespace click_asset_file_test {

std::optional<CollisionClickAsset> ReadText(const std::string& s, std::string* error = nullptr) {
    return ClickAssetFile::Read({reinterpret_cast<const uint8_t*>(s.data()), s.size()}, error);
}

TEST(ClickAssetFile, WrittenOutlinesReadBackAndBrokenFilesAreRefusedWithTheirReason) {
    CollisionClickAsset a;
    a.clickData.push_back({{{0, 0}, {1.5f, 0}, {1.5f, 0.25f}}, {}});
    // Read compares this value with the points, so the empty one from the line above has to be
    // replaced before writing.
    a.clickData[0].minXValue = PolygonCollisionToolkit::MinXValue(a.clickData[0].points);
    const std::string text = ClickAssetFile::Write(a);
    const auto back = ReadText(text);
    // Stops the test here, since the lines below dereference the result.
    ASSERT_TRUE(back);
    ASSERT_EQ(back->clickData.size(), 1u);
    EXPECT_EQ(back->clickData[0].points, a.clickData[0].points);
    // Comparing the whole text also covers minXValue, which is not compared on its own.
    EXPECT_EQ(ClickAssetFile::Write(*back), text);

    struct Case {
        std::string text, reason;
    };
    // The large numbers fail at three stages: 1e400 overflows a double in the parser, 1e39 fits a
    // double but not a float, and -1e31 fits a float but exceeds the reader's bound of 1e30. The
    // point with three numbers is refused before minXValue is looked at.
    for (const Case& c : {Case{"", "not JSON"},
                          {"{\"clickData\": 3}", "no clickData"},
                          {"{\"clickData\": [{\"points\": [[0, 0]], \"minXValue\": [0, 0]}]}", "of 1 points"},
                          {"{\"clickData\": [{\"points\": [[0, 0], [\"a\", 1]], \"minXValue\": [0, 0]}]}", "not a number"},
                          {"{\"clickData\": [{\"points\": [[0, 0], [1, 1]], \"minXValue\": [0, 0]}]}", "does not match"},
                          {"{\"clickData\": [{\"points\": [[0, 0], [1, 1, 2]], \"minXValue\": [0, -1]}]}", "two numbers"},
                          {"{\"clickData\": [{\"points\": [[0, 0], [1e400, 1]], \"minXValue\": [0, 0]}]}",
                           "not JSON: number overflow parsing '1e400'"},
                          {"{\"clickData\": [{\"points\": [[0, 0], [-1e400, 1]], \"minXValue\": [0, 0]}]}",
                           "number overflow parsing '-1e400'"},
                          {"{\"clickData\": [{\"points\": [[0, 0], [1e39, 1]], \"minXValue\": [0, 0]}]}",
                           "1e+39 is out of range for a float"},
                          {"{\"clickData\": [{\"points\": [[0, 0], [-1e31, 1]], \"minXValue\": [0, 0]}]}",
                           "-1e+31 is out of range"}}) {
        // Fresh for each case, so a reason left by an earlier one cannot satisfy the search below.
        std::string error;
        EXPECT_FALSE(ReadText(c.text, &error)) << c.text;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.text << ": " << error;
    }
}

}  // namespace click_asset_file_test
}  // namespace
}  // namespace home
