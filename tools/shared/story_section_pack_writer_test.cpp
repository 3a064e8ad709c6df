// World 2's section packs as the build writes them: every record verified
// and read through the section manager, the kinds and durations they carry,
// and descriptions the writer refuses; the tool's exit statuses.

#include "tools/shared/story_section_pack_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "engine/file_reader.h"
#include "storyworld/sections/section_info_manager.h"
#include "tools/testing/tools_test_support.h"

namespace {
namespace story_section_pack_writer_test {

namespace fs = std::filesystem;
using nlohmann::json;

// Pack paths of the asset layer answered from the built sections folder.
class BuiltPacks final : public config::ITableAssetLoader {
public:
    // Just the file name of the key is used; its folders are replaced by the built sections
    // folder. A file that cannot be read gives an empty result.
    std::optional<std::vector<uint8_t>> LoadTextAssetsSync(const std::string& key) override {
        std::vector<uint8_t> bytes;
        const fs::path file = fs::path(TESSILY_STORY_ASSETS_DIR) / "sections" / fs::path(key).filename();
        if (!engine::FileReader::ReadAll(file.string(), bytes)) return std::nullopt;
        return bytes;
    }
    // Reports each pack as present, so a missing one shows up only through the empty result of
    // LoadTextAssetsSync.
    bool IsDownloaded(const std::string&) override { return true; }
};

// Needs the built assets folder. The merged description serves as the expected content, and what
// the manager reads from the packs is compared with it section by section.
TEST(StorySectionPacks, TheSampleWorldsPacksReadAsVerifiedRecordsOfEveryKind) {
    // The feature furniture's description joins the same two packs.
    json d = json::object();
    for (const char* file : {"sections_w02.json", "sections_w02_features.json"}) {
        std::string text, error;
        ASSERT_TRUE(engine::FileReader::ReadAll(std::string(TESSILY_STORY_SOURCE_DIR "/assets/story/") + file, text));
        ASSERT_TRUE(story_tools::MergeSectionDescriptions(d, json::parse(text), error)) << error;
    }
    // One manager serves the whole loop, so the pack count checked at the end covers every section
    // read.
    storyworld::SectionInfoManager manager(std::make_shared<BuiltPacks>());
    std::set<int32_t> kinds;
    std::set<std::string> maskMaterials;
    size_t records = 0;
    for (const json& pack : d.at("packs")) {
        for (const json& s : pack.at("sections")) {
            // The manager is given just the section key and has to find the pack from it.
            storyworld::SectionInfoData* r = manager.GetAndLoadSectionInfo(s.at("key").get<std::string>());
            ASSERT_NE(r, nullptr) << s.at("key");
            ++records;
            kinds.insert(static_cast<int32_t>(r->Type()));
            EXPECT_EQ(r->AtomicPrefabPaths().front(), s.at("AtomicPrefabs")[0]);
            // A record with a SpineDuration of 0 is expected to report 0.3 seconds, not 0.
            if (r->Type() == tables::AttachmentType::SingleSpineAnimation && s.at("record").at("SpineDuration") == 0) {
                EXPECT_EQ(r->GetParamDurationValue(), 0.3f);
            }
            if (r->Type() == tables::AttachmentType::BlackMaskAnimation) {
                EXPECT_EQ(r->GetParamDurationValue(), s.at("record").at("Duration").get<float>()) << s.at("key");
            }
            if (r->Type() == tables::AttachmentType::SliceCircleMaskNoiseAnimation) {
                // A mask's material is expected as the last asset, after the prefabs, which is why
                // back() is used here and where the material paths are collected.
                EXPECT_EQ(r->AssetTypes().back(), storyworld::SectionAssetKind::Material);
                EXPECT_NE(r->Param(), nullptr);
            }
            if (r->AssetTypes().back() == storyworld::SectionAssetKind::Material) maskMaterials.insert(r->AtomicPrefabPaths().back());
            // The square mask's record keeps every field the slice reads.
            if (r->Type() == tables::AttachmentType::SliceSquareMaskNoiseAnimation) {
                EXPECT_EQ(r->AssetTypes().back(), storyworld::SectionAssetKind::Material);
                // The cast is unchecked, so it has to stay inside the test for this type.
                const auto* p = static_cast<const SectionCfg::SliceSquareMaskNoiseAnimationData*>(r->Param());
                ASSERT_NE(p, nullptr);
                const json& want = s.at("record");
                EXPECT_EQ(p->SpreadSpeed(), want.at("SpreadSpeed").get<float>());
                EXPECT_EQ(p->Border(), want.at("Border").get<float>());
                EXPECT_EQ(p->RotationAngle(), want.at("RotationAngle").get<float>());
                EXPECT_EQ(p->IsFadeIn(), want.at("IsFadeIn").get<bool>());
                // StartPos is an array in the description and is read back as a point: element 0
                // is x and element 1 is y.
                EXPECT_EQ(tables::SliceSquareMaskStart(p).x, want.at("StartPos")[0].get<float>());
                EXPECT_EQ(tables::SliceSquareMaskStart(p).y, want.at("StartPos")[1].get<float>());
                EXPECT_EQ(r->GetParamDurationValue(), want.at("Duration").get<float>());
            }
            // Each part's template was written beside the packs.
            EXPECT_TRUE(fs::exists(fs::path(TESSILY_STORY_ASSETS_DIR) / "sections" /
                                   (s.at("AtomicPrefabs")[0].get<std::string>() + ".prefab")));
        }
    }
    // Ten per area, the garden's plate in two styles and its transition, and
    // the seven feature sections of the second description (the stool's
    // disappear animation and node 2's square slice mask last).
    EXPECT_EQ(records, 30u);
    // The areas' click templates went under click/.
    for (const auto& [name, tree] : d.at("clickTemplates").items())
        EXPECT_TRUE(fs::exists(fs::path(TESSILY_STORY_ASSETS_DIR) / "sections" / "click" / (name + ".prefab"))) << name;
    // Thirty sections but two packs: the feature description adds its sections to existing pack
    // files and opens no new one.
    EXPECT_EQ(manager.PackCount(), 2u);
    // The exact set, so a kind that disappears from the sample descriptions fails here, and so
    // does a new one until it is added.
    EXPECT_EQ(kinds, (std::set<int32_t>{0, 1, 6, 9, 10, 11}));
    // Every material a mask names was written where the runs package it from.
    std::string error;
    const auto written = story_tools::ReadSectionMaterials(fs::path(TESSILY_STORY_ASSETS_DIR) / "sections", error);
    ASSERT_TRUE(written) << error;
    std::set<std::string> packaged;
    for (const auto& m : *written) packaged.insert(m.path);
    // Without this, two empty sets would pass the comparison below.
    ASSERT_FALSE(maskMaterials.empty());
    // Equality works both ways: it fails for a material that a mask names but nobody wrote, and
    // for a written one that no mask names.
    EXPECT_EQ(packaged, maskMaterials);
}

// The tool writes each material at its asset path under "materials/", where
// the runs read it back; a path that would leave the folder, or a material
// the sections' loads could not read, is refused with its fault.
TEST(StorySectionPacks, MaterialsAreWrittenAtTheirAssetPathsOrRefused) {
    tools_test::ScratchFolder scratch;
    const json material = {{"name", "Fade"}, {"shader", "Story/SliceMask"}, {"ints", {{"_b_dir", 0}}}};
    const std::string source = scratch.path() + "/sections.json";
    // The temporary stream is destroyed at the end of the statement, so the file is flushed and
    // closed before the tool opens it.
    std::ofstream(source) << json{{"packs", json::array()}, {"materials", {{"Assets/M/Fade.mat", material}}}}.dump();
    const fs::path out = fs::path(scratch.path()) / "out";
    // Runs the real program as its own process, so the file it leaves on disk is what gets
    // checked.
    const tools_test::Run run = tools_test::RunProgram(STORY_SCENE_TOOL_PATH, {"sections", source, out.string()}, scratch.path());
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_TRUE(fs::is_regular_file(out / "materials" / "Assets" / "M" / "Fade.mat"));
    std::string error;
    auto read = story_tools::ReadSectionMaterials(out, error);
    ASSERT_TRUE(read) << error;
    ASSERT_EQ(read->size(), 1u);
    EXPECT_EQ((*read)[0].path, "Assets/M/Fade.mat");
    // Compared as parsed JSON, so the indentation and the final newline added on writing do not
    // matter.
    EXPECT_EQ(json::parse((*read)[0].text), material);
    // A missing folder must give an empty list. Had it been an error, the arrow would have been
    // applied to an empty optional.
    EXPECT_TRUE(story_tools::ReadSectionMaterials(scratch.path() + "/none", error)->empty()) << "no folder, no materials";

    // Each entry pairs one material with part of the message it must cause. The first three use a
    // good material with a bad path, the last two a good path with a bad material.
    struct Case {
        const char* path;
        json material;
        const char* fault;
    } cases[] = {
        {"../Up.mat", material, "not a relative asset path"},
        {"/abs/Fade.mat", material, "not a relative asset path"},
        {"Assets/./Fade.mat", material, "not a relative asset path"},
        {"Assets/Bad.mat", {{"ints", {{"_b_dir", "up"}}}}, "does not load as a material"},
        {"Assets/Three.mat", 3, "not an object"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_FALSE(story_tools::BuildSectionMaterials(json{{"materials", {{c.path, c.material}}}}, error));
        EXPECT_NE(error.find(c.fault), std::string::npos) << error;
    }
    // A material damaged after it was written is not packaged.
    std::ofstream(out / "materials" / "Assets" / "M" / "Fade.mat") << R"({"renderQueue": "late"})";
    // The file now has text where a number belongs in renderQueue. Reading repeats the check made
    // on writing, and the message must name the asset path.
    EXPECT_FALSE(story_tools::ReadSectionMaterials(out, error));
    EXPECT_NE(error.find("Assets/M/Fade.mat"), std::string::npos) << error;
}

// Takes the section by value, so the base that the cases share stays unchanged.
json WithField(json section, const char* field, json value) {
    section[field] = std::move(value);
    return section;
}

TEST(StorySectionPacks, DescriptionsThatDoNotReadAreRefusedWithTheirFault) {
    // The base section of the cases. Each bad description changes one thing about it or its pack,
    // so the expected text shows which check refused it.
    const json section = {{"key", "W0201_n000_s00100_section.bytes"}, {"AttachmentType", 0},
                          {"PrefabInfos", json::array({{{"PathIndex", 0}}})}, {"AtomicPrefabs", {"A"}}};
    // The faults, in order: a key in the wrong pack file, a repeated key, type 14 just past the
    // range, a point of two numbers and a description without "packs".
    struct Case {
        json description;
        const char* fault;
    } cases[] = {
        {{{"packs", {{{"file", "AreaSection_02_02_S.bytes"}, {"sections", {section}}}}}}, "does not belong to"},
        {{{"packs", {{{"file", "AreaSection_02_01_S.bytes"}, {"sections", {section, section}}}}}}, "listed twice"},
        {{{"packs", {{{"file", "AreaSection_02_01_S.bytes"},
                      {"sections", {WithField(section, "AttachmentType", 14)}}}}}},
         "AttachmentType must be 0 to 13"},
        {{{"packs", {{{"file", "AreaSection_02_01_S.bytes"}, {"sections", {WithField(section, "PrefabInfos", json::array({{{"Position", {1, 2}}, {"PathIndex", 0}}}))}}}}}},
         "three numbers"},
        {json::object(), "packs"},
    };
    for (const Case& c : cases) {
        std::string error;
        // The fault text is printed as well, since the loop sets no trace to tell the cases apart.
        EXPECT_FALSE(story_tools::BuildSectionPacks(c.description, error).has_value()) << c.fault;
        EXPECT_NE(error.find(c.fault), std::string::npos) << error;
    }
}

TEST(StorySectionPacks, DescriptionsMergeByPackFileAndRefuseATemplateGivenTwice) {
    // Builds a pack whose sections hold nothing but a key. That is enough here, as merging copies
    // sections without reading them.
    auto pack = [](const char* file, std::vector<const char*> keys) {
        json sections = json::array();
        for (const char* k : keys) sections.push_back({{"key", k}});
        return json{{"file", file}, {"sections", sections}};
    };
    // Starts with pack 02_01 holding "a". The merge brings 02_02 with "c" first and then 02_01
    // with "b".
    json d = {{"packs", {pack("AreaSection_02_01_S.bytes", {"a"})}}, {"templates", {{"A", json::object()}}}};
    std::string error;
    ASSERT_TRUE(story_tools::MergeSectionDescriptions(
        d, {{"packs", {pack("AreaSection_02_02_S.bytes", {"c"}), pack("AreaSection_02_01_S.bytes", {"b"})}}, {"templates", {{"B", json::object()}}}},
        error)) << error;
    ASSERT_EQ(d["packs"].size(), 2u);
    // "b" is added behind "a" in the pack that was already there, although its description listed
    // the new pack first.
    EXPECT_EQ(d["packs"][0]["sections"], json::parse(R"([{"key":"a"},{"key":"b"}])"));
    // The new pack goes to the end, so the existing one keeps index 0.
    EXPECT_EQ(d["packs"][1]["file"], "AreaSection_02_02_S.bytes");
    EXPECT_TRUE(d["templates"].contains("A") && d["templates"].contains("B"));
    // Template A came with the first description, so giving it again is refused even though both
    // trees are equal.
    EXPECT_FALSE(story_tools::MergeSectionDescriptions(d, {{"templates", {{"A", json::object()}}}}, error));
    EXPECT_NE(error.find("template A given twice"), std::string::npos) << error;
    // A description without "packs" is accepted. Its material is taken once, and the same call
    // repeated is refused with the "material" wording.
    ASSERT_TRUE(story_tools::MergeSectionDescriptions(d, {{"materials", {{"M.mat", json::object()}}}}, error)) << error;
    EXPECT_FALSE(story_tools::MergeSectionDescriptions(d, {{"materials", {{"M.mat", json::object()}}}}, error));
    EXPECT_NE(error.find("material M.mat given twice"), std::string::npos) << error;
    EXPECT_FALSE(story_tools::MergeSectionDescriptions(d, json::array(), error));
}

// Status 2 stands for a command line the tool does not take and 1 for a description it refuses; a
// successful run gives 0, as the materials test expects.
TEST(StorySectionPacks, TheToolsOrdersAndItsFailures) {
    tools_test::ScratchFolder scratch;
    // The order is known, but its paths are missing.
    EXPECT_EQ(tools_test::RunProgram(STORY_SCENE_TOOL_PATH, {"sections"}, scratch.path()).status, 2);
    // Two paths are given, but the order is unknown.
    EXPECT_EQ(tools_test::RunProgram(STORY_SCENE_TOOL_PATH, {"shuffle", "a", "b"}, scratch.path()).status, 2);
    const std::string bad = scratch.path() + "/bad.json";
    // The JSON parses, but its section has no AttachmentType and cannot be built.
    std::ofstream(bad) << "{\"packs\": [{\"file\": \"AreaSection_02_01_S.bytes\", \"sections\": [{\"key\": \"x.bytes\"}]}]}";
    const tools_test::Run run = tools_test::RunProgram(STORY_SCENE_TOOL_PATH, {"sections", bad, scratch.path() + "/out"}, scratch.path());
    EXPECT_EQ(run.status, 1);
    // The message must name the description file, so a run over several shows which one failed.
    EXPECT_NE(run.err.find("bad.json"), std::string::npos) << run.err;
    // A refused description must not leave its pack file behind.
    EXPECT_FALSE(fs::exists(scratch.path() + "/out/AreaSection_02_01_S.bytes"));
}

}  // namespace story_section_pack_writer_test
}  // namespace
