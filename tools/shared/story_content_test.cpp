// Where the story runs read their content: any folder whose sources hold the
// bytes the build made its files from reads the build's files, whatever the
// files' times; the rules of the sources that differ run again into a folder
// of the run's own; what is missing is named.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "engine/asset_package.h"
#include "tools/shared/story_content.h"
#include "tools/testing/tools_test_support.h"

namespace {
namespace story_content_test {

namespace fs = std::filesystem;

void Put(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// A build of two sources: a table made by a copy, and a walk script copied,
// each rule in the build's list with the sums of its sources.
struct Sample {
    tools_test::ScratchFolder scratch;
    fs::path source = fs::path(scratch.path()) / "story";
    fs::path built = fs::path(scratch.path()) / "build";
    Sample() {
        Put(source / "npc_config.json", "{\"npcs\": 1}");
        Put(source / "navigation" / "walk_w2.json", "{\"walk\": 1}");
        Put(built / "NPCData_NpcConfig.bytes", "{\"npcs\": 1}");
        Put(built / "navigation" / "walk_w2.json", "{\"walk\": 1}");
        Put(built / "npcs" / "MERIN.prefab", "beside");  // a file a tool wrote beside its outputs
        std::string rules, sums;
        for (const auto& [out, src] : {std::pair<std::string, std::string>{"NPCData_NpcConfig.bytes", "npc_config.json"},
                                       {"navigation/walk_w2.json", "navigation/walk_w2.json"}}) {
            rules += "rule\nout " + out + "\nsrc " + (source / src).string() + "\narg /bin/cp\narg " + (source / src).string() +
                     "\narg " + (built / out).string() + "\n";
            sums += Sum(source / src) + " " + (source / src).string() + "\n";
        }
        Put(built / "sources.list", rules);
        Put(built / "sources.md5", sums);
    }
    static std::string Sum(const fs::path& file) { return engine::AssetPackage::Md5Hex(tools_test::Slurp(file.string())); }
    std::optional<tools::StoryContent> Resolve(const fs::path& folder, std::string& error) const {
        return tools::ResolveStoryContent(folder.string(), source.string(), built.string(), error);
    }
    fs::path Copy(const std::string& name) const {
        const fs::path to = fs::path(scratch.path()) / name;
        fs::copy(source, to, fs::copy_options::recursive);
        return to;
    }
};

TEST(StoryContent, AnyFolderHoldingTheBuiltSourcesReadsTheBuildWhateverTheTimes) {
    Sample s;
    std::string error;
    for (const fs::path& folder : {s.source, s.source / "navigation" / "..", s.Copy("copy")}) {
        SCOPED_TRACE(folder.string());
        // A checkout or a copy gives its files new times; only their bytes count.
        fs::last_write_time(folder / "npc_config.json", fs::file_time_type::clock::now() + std::chrono::hours(1));
        auto content = s.Resolve(folder, error);
        ASSERT_TRUE(content) << error;
        EXPECT_EQ(content->built, s.built.string());
        EXPECT_EQ(content->source, folder.string());
        EXPECT_TRUE(content->rebuilt.empty());
        EXPECT_EQ(content->own, nullptr);
    }
}

TEST(StoryContent, ASourceThatDiffersIsBuiltAgainIntoTheRunsOwnFolder) {
    Sample s;
    const fs::path copy = s.Copy("edited");
    Put(copy / "npc_config.json", "{\"npcs\": 2}");
    std::string error;
    std::string own;
    {
        auto content = s.Resolve(copy, error);
        ASSERT_TRUE(content) << error;
        ASSERT_NE(content->own, nullptr);
        own = content->built;
        EXPECT_EQ(*content->own, own);
        EXPECT_EQ(content->rebuilt, std::vector<std::string>{(copy / "npc_config.json").string()});
        // The edited source's built file is the copy's; the others, and what the tools wrote beside them, the build's.
        EXPECT_EQ(tools_test::Slurp(own + "/NPCData_NpcConfig.bytes"), "{\"npcs\": 2}");
        EXPECT_EQ(tools_test::Slurp(own + "/navigation/walk_w2.json"), "{\"walk\": 1}");
        EXPECT_EQ(tools_test::Slurp(own + "/npcs/MERIN.prefab"), "beside");
        // The build's own files stay as they were.
        EXPECT_EQ(tools_test::Slurp((s.built / "NPCData_NpcConfig.bytes").string()), "{\"npcs\": 1}");
    }
    EXPECT_FALSE(fs::exists(own)) << "the run's own folder goes with its content";
}

TEST(StoryContent, WhatIsMissingOrCannotBeBuiltIsNamed) {
    struct Case {
        const char* name;
        std::function<void(Sample&, const fs::path&)> damage;
        std::string told;
    };
    const std::vector<Case> cases = {
        {"no folder", [](Sample&, const fs::path& f) { fs::remove_all(f); }, "no content folder"},
        {"a source missing", [](Sample&, const fs::path& f) { fs::remove(f / "npc_config.json"); },
         "npc_config.json of the story's built NPCData_NpcConfig.bytes is missing"},
        {"a built file missing", [](Sample& s, const fs::path&) { fs::remove(s.built / "NPCData_NpcConfig.bytes"); },
         "NPCData_NpcConfig.bytes is missing: build it with scripts/build release story_assets"},
        {"no rule list", [](Sample& s, const fs::path&) { fs::remove(s.built / "sources.list"); }, "sources.list is missing"},
        {"a rule that fails",
         [](Sample& s, const fs::path& f) {
             Put(f / "npc_config.json", "changed");
             Put(s.built / "sources.list", "rule\nout NPCData_NpcConfig.bytes\nsrc " + (s.source / "npc_config.json").string() +
                                               "\narg /bin/false\n");
         },
         "the story's built NPCData_NpcConfig.bytes cannot be made from"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Sample s;
        const fs::path copy = s.Copy("copy");
        c.damage(s, copy);
        std::string error;
        EXPECT_FALSE(s.Resolve(copy, error));
        EXPECT_NE(error.find(c.told), std::string::npos) << error;
    }
}

TEST(StoryContent, AFolderOfBuiltFilesIsReadAsItStands) {
    Sample s;
    std::string error;
    auto content = s.Resolve(s.built, error);
    ASSERT_TRUE(content) << error;
    EXPECT_EQ(content->built, s.built.string());
}

}  // namespace story_content_test
}  // namespace
