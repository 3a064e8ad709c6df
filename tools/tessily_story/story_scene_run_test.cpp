// `tessily_story scene` over the built sample world 2: one JSON line per
// step, the same lines on a second run, the style patch shown at its slot
// behind a slice mask that has its material; world 1, whose node has no
// other style, saying so; and bad orders refused with exit status 2.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sstream>

#include "tools/testing/tools_test_support.h"

namespace {
namespace story_scene_run_test {

using tools_test::RunProgram;

std::vector<nlohmann::json> SceneLines(const std::string& out) {
    std::vector<nlohmann::json> lines;
    std::istringstream in(out);
    for (std::string l; std::getline(in, l);) lines.push_back(nlohmann::json::parse(l));
    return lines;
}

TEST(StorySceneRun, StreamsThenFollowsTheCameraAndOnePatchTheSameOnEveryRun) {
    tools_test::ScratchFolder scratch;
    const std::vector<std::string> order = {"--assets", TESSILY_STORY_ASSETS_DIR, "--frames", "4", "scene", "--world", "2"};
    const tools_test::Run first = RunProgram(TESSILY_STORY_PATH, order, scratch.path());
    ASSERT_EQ(first.status, 0) << first.err;
    std::vector<nlohmann::json> lines = SceneLines(first.out);
    // The switched world's line, the stream pass, four camera steps, the patch and what it replaced.
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines.front()["world"], 2);
    lines.erase(lines.begin());
    EXPECT_EQ(lines.front()["step"], "stream");
    EXPECT_GT(lines.front()["placed"].get<int>(), 0);
    for (size_t i = 0; i + 1 < lines.size(); ++i) {
        EXPECT_EQ(lines[i]["patch"], "Finish") << i;
        EXPECT_EQ(lines[i]["stream"], "Finish") << i;
    }
    EXPECT_EQ(lines[5]["step"], "patch");
    const nlohmann::json& replaced = lines.back()["replaced"];
    EXPECT_NE(replaced["from"], replaced["to"]);
    EXPECT_EQ(replaced["shown"], replaced["to"]);
    EXPECT_EQ(replaced["covers"], replaced["to"]);  // the covers follow the node's new fid
    // The patch plays behind the sample's square slice mask, whose material
    // the run's own package holds: it spreads over its two seconds instead
    // of ending the frame it starts.
    EXPECT_EQ(replaced["mask"], "W0201_n013_s00800_section.bytes");
    EXPECT_GE(replaced["maskFrames"].get<int>() * 0.016, 1.9) << replaced.dump();
    EXPECT_GT(lines.front()["coverNodes"].get<int>(), 0);
    EXPECT_EQ(lines.front()["clickAreas"], 1);  // the garden's click template, placed with the garden

    const tools_test::Run second = RunProgram(TESSILY_STORY_PATH, order, scratch.path());
    ASSERT_EQ(second.status, 0) << second.err;
    EXPECT_EQ(second.out, first.out);
}

// Sample world 1's first node lists one style: the scene streams and
// follows the camera as any world does, and its last line says why no style
// was replaced instead of taking the node's furniture away.
TEST(StorySceneRun, AWorldWhoseFirstNodeHasOneStyleSaysWhyNothingWasReplaced) {
    tools_test::ScratchFolder scratch;
    const tools_test::Run run =
        RunProgram(TESSILY_STORY_PATH, {"--assets", TESSILY_STORY_ASSETS_DIR, "--frames", "2", "scene", "--world", "1"}, scratch.path());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err.find("tessily_story:"), std::string::npos) << run.err;
    std::vector<nlohmann::json> lines = SceneLines(run.out);
    // The switched world's line, the stream pass, two camera steps and why nothing was replaced.
    ASSERT_EQ(lines.size(), 5u) << run.out;
    EXPECT_EQ(lines.front()["world"], 1);
    for (size_t i = 1; i < 4; ++i) {
        EXPECT_EQ(lines[i]["step"], i == 1 ? "stream" : "camera") << i;
        EXPECT_EQ(lines[i]["patch"], "Finish") << i;
        EXPECT_EQ(lines[i]["stream"], "Finish") << i;
        EXPECT_GT(lines[i]["placed"].get<int>(), 0) << i;
    }
    const nlohmann::json& none = lines.back();
    EXPECT_FALSE(none.contains("replaced")) << none.dump();
    EXPECT_EQ(none["noReplacement"]["from"], 10101100000100) << none.dump();
    EXPECT_EQ(none["noReplacement"]["why"], "node 0 of area 1 lists no other style") << none.dump();
}

TEST(StorySceneRun, BadOrdersExitWithTwo) {
    tools_test::ScratchFolder scratch;
    const std::vector<std::vector<std::string>> orders = {
        {"scene"}, {"scene", "--world"}, {"scene", "--world", "x"}, {"--frames", "-1", "scene", "--world", "2"},
        {"--frames", "many", "scene", "--world", "2"}, {"scene", "--world", "2", "extra"}};
    for (const auto& o : orders) EXPECT_EQ(RunProgram(TESSILY_STORY_PATH, o, scratch.path()).status, 2) << o.size();
}

}  // namespace story_scene_run_test
}  // namespace
