// Where the story runs read their content: the sample's source folder reads
// the build's files only while each is at least as new as its sources.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>

#include "tools/story_content.h"
#include "tools/tools_test_support.h"

namespace {
namespace story_content_test {

namespace fs = std::filesystem;

void Put(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << text;
}

struct Sample {
    tools_test::ScratchFolder scratch;
    fs::path source = fs::path(scratch.path()) / "story";
    fs::path built = fs::path(scratch.path()) / "build";
    Sample() {
        Put(source / "npc_config.json", "{}");
        Put(source / "navigation" / "walk_w2.json", "{}");
        Put(built / "NPCData_NpcConfig.bytes", "x");
        Put(built / "navigation" / "walk_w2.json", "{}");
        Put(built / "sources.list", "NPCData_NpcConfig.bytes|" + (source / "npc_config.json").string() + "\n" +
                                        "navigation/walk_w2.json|" + (source / "navigation" / "walk_w2.json").string() + "\n");
        // The build ran after the sources were written.
        const auto now = fs::file_time_type::clock::now();
        for (const fs::path& f : {source / "npc_config.json", source / "navigation" / "walk_w2.json"})
            fs::last_write_time(f, now - std::chrono::hours(1));
    }
    std::optional<tools::StoryContent> Resolve(const fs::path& folder, std::string& error) const {
        return tools::ResolveStoryContent(folder.string(), source.string(), built.string(), error);
    }
};

TEST(StoryContent, TheSampleSourceReadsTheBuildOnlyWhileItIsFresh) {
    Sample s;
    std::string error;
    auto fresh = s.Resolve(s.source, error);
    ASSERT_TRUE(fresh) << error;
    EXPECT_EQ(fresh->built, s.built.string());
    EXPECT_EQ(fresh->source, s.source.string());
    // The same folder by another spelling.
    ASSERT_TRUE(s.Resolve(s.source / "navigation" / "..", error)) << error;

    // A source edited after the build: refused, naming the source and the file built from it.
    fs::last_write_time(s.source / "navigation" / "walk_w2.json", fs::file_time_type::clock::now());
    EXPECT_FALSE(s.Resolve(s.source, error));
    EXPECT_NE(error.find((s.source / "navigation" / "walk_w2.json").string() + " is newer than its built " +
                         (s.built / "navigation" / "walk_w2.json").string()),
              std::string::npos)
        << error;
}

TEST(StoryContent, AMissingBuildOrFolderIsNamedAndAnotherFolderIsReadAsItStands) {
    Sample s;
    std::string error;
    fs::remove(s.built / "NPCData_NpcConfig.bytes");
    EXPECT_FALSE(s.Resolve(s.source, error));
    EXPECT_NE(error.find("NPCData_NpcConfig.bytes"), std::string::npos) << error;
    fs::remove(s.built / "sources.list");
    EXPECT_FALSE(s.Resolve(s.source, error));
    EXPECT_NE(error.find("sources.list"), std::string::npos) << error;

    auto other = s.Resolve(s.built, error);
    ASSERT_TRUE(other) << error;
    EXPECT_EQ(other->built, s.built.string());
    EXPECT_FALSE(s.Resolve(s.source / "none", error));
    EXPECT_NE(error.find("no content folder"), std::string::npos);
}

}  // namespace story_content_test
}  // namespace
