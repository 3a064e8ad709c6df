// Section packs: the key -> pack rule, sections copied out once, attachment
// records verified as their type, the durations sections report, the asset
// list placements index, and every damaged level logged and skipped.

#include "tables/section_packs.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/log_console.h"
#include "tables/story_table_samples.h"
#include "tables/table_check.h"
#include "tables/table_test_support.h"

namespace tables {
namespace {
namespace section_packs_test {

using samples::SectionSample;
using samples::StoryBytes;

// Digits 0102 and "_section" send this key to the pack at kPackPath; the two constants must change
// together.
constexpr const char* kKey = "10102104200100_section.bytes";
const std::string kPackPath = std::string(SectionPacks::kPackFolder) + "AreaSection_01_02_S.bytes";

class SectionPacksTest : public ::testing::Test {
protected:
    // Put the pack before the first GetSection for its area. An opened pack is kept, even one that
    // failed, so bytes put later would not be seen.
    SectionPacks& Packs(const StoryBytes& pack) {
        loader->Put(kPackPath, pack);
        return packs;
    }
    // Declared before packs, whose initializer copies this pointer; members are built in
    // declaration order.
    std::shared_ptr<testing::KeyedTableLoader> loader = std::make_shared<testing::KeyedTableLoader>();
    SectionPacks packs{loader};
    engine::ScopedLogCapture log;
};

TEST(SectionKeys, NameTheirAreaPack) {
    // The cases cover both letters and each way to fail. "_section_b" still gives S because the
    // letter depends on "_section" appearing anywhere in the key, and "1ab02" has letters where
    // the world digits belong.
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"10102104200100_section.bytes", "AreaSection_01_02_S.bytes"},
        {"10102104200100.bytes", "AreaSection_01_02_D.bytes"},
        {"19908104200100_section_b.bytes", "AreaSection_99_08_S.bytes"},
        {"10102104200100_section.bin", std::nullopt},
        {"1ab02_section.bytes", std::nullopt},
        {"1.bytes", std::nullopt},
    };
    engine::ScopedLogCapture log;
    for (const auto& [key, pack] : cases) EXPECT_EQ(SectionPacks::PackFileName(key), pack) << key;
    EXPECT_TRUE(log.Contains("section 1ab02_section.bytes: a section key needs the world and area digits"));
    EXPECT_TRUE(log.Contains("section 1.bytes: a section key needs"));
    // The two warnings come from "1ab02_section.bytes" and "1.bytes", which pass the suffix test
    // and then fail the digit test.
    EXPECT_EQ(log.Count(engine::LogType::Warning), 2u);  // ".bin" is no section key: silent
}

TEST(SectionGeometry, ScaleIsUniformAndTheSquareMaskMovesAcrossItsAngle) {
    flatbuffers::FlatBufferBuilder fbb;
    // Three different components make a swapped or repeated axis show up in the results.
    fbb.Finish(SectionCfg::CreateFloat3(fbb, 2, 3, 4));
    const auto* v = flatbuffers::GetRoot<SectionCfg::Float3>(fbb.GetBufferPointer());
    const engine::Vector3 scale = Float3Tool::ToScale(v), pos = Float3Tool::ToVector3(v), rot = Float3Tool::ToRotate(v);
    EXPECT_EQ((std::array{scale.x, scale.y, scale.z}), (std::array{4.f, 4.f, 4.f}));
    EXPECT_EQ((std::array{pos.x, pos.y, pos.z}), (std::array{2.f, 3.f, 4.f}));
    EXPECT_EQ((std::array{rot.x, rot.y, rot.z}), (std::array{2.f, 3.f, 4.f}));
    // 90 - 90 is 0 degrees, so the expected direction is (cos 0, sin 0) = (1, 0).
    const engine::Vector2 along = SliceSquareMaskDirection(90.0f);
    EXPECT_FLOAT_EQ(along.x, 1.0f);
    // An absolute tolerance suits an expected zero, where the few units in the last place that
    // EXPECT_FLOAT_EQ allows are next to nothing.
    EXPECT_NEAR(along.y, 0.0f, 1e-6f);
}

// Runs one section per kind of result through a single pack, then looks closer at the square mask,
// the animation and the plain section. Every key has digits 0102 and "_section", so all of them
// resolve to kPackPath.
TEST_F(SectionPacksTest, SectionsReportTheirTypesDurationAndAssets) {
    struct Case {
        const char* key;
        // The sample starts with the attachment type number, followed by the record's bytes or
        // nullopt for no record.
        SectionSample sample;
        std::optional<float> duration;
        // Each sample carries two atomic templates; types 10 and 12 add one more entry, for the
        // material or the clip.
        size_t assets;  // entries of the asset list
    } cases[] = {
        {"10102100000000_section.bytes", {0, std::nullopt}, std::nullopt, 2},
        {"10102100000001_section.bytes", {4, samples::EffectRecord()}, std::nullopt, 2},  // a record, no duration
        {"10102100000002_section.bytes", {6, samples::SpineRecord(0, 0)}, 0.3f, 2},
        {"10102100000003_section.bytes", {6, samples::SpineRecord(2.5f, 1.2f)}, 2.5f, 2},
        {"10102100000004_section.bytes", {10, samples::SquareMaskRecord(90, {1, 2}, "Mat/Mask")}, 2.0f, 3},
        {"10102100000005_section.bytes", {12, samples::SequenceRecord("Fade Out", 0.5f, {0, 1})}, 1.5f, 3},
        {"10102100000006_section.bytes", {11, std::nullopt}, std::nullopt, 2},  // a type whose record is missing
    };
    std::vector<std::pair<std::string, StoryBytes>> sections;
    for (const Case& c : cases) sections.push_back({c.key, samples::Section(c.sample)});
    // Called for its effect on the loader; the loop below reads through the packs member.
    Packs(samples::Pack(sections));
    for (const Case& c : cases) {
        const SectionData* s = packs.GetSection(c.key);
        ASSERT_NE(s, nullptr) << c.key;
        // Compares optionals, so a section without a duration must give nullopt and a reported 0
        // would fail.
        EXPECT_EQ(s->ReportedDuration(), c.duration) << c.key;
        EXPECT_EQ(s->AssetList().size(), c.assets) << c.key;
    }
    // The record is read in place inside the section's own copied bytes.
    const SectionData* square = packs.GetSection(cases[4].key);
    const auto* record = GetSectionAttachmentParam<SectionCfg::SliceSquareMaskNoiseAnimationData>(square->info);
    ASSERT_NE(record, nullptr);
    // Verifying the record a second time must lead to the same address that GetSection stored,
    // since both read the same Bytes vector.
    EXPECT_EQ(record, square->Attachment<SectionCfg::SliceSquareMaskNoiseAnimationData>());
    const auto* at = reinterpret_cast<const uint8_t*>(record);
    // Strictly greater, because the section buffer begins with its own root offset and the nested
    // record can only lie further in.
    EXPECT_TRUE(at > square->bytes.data() && at < square->bytes.data() + square->bytes.size());
    EXPECT_EQ(record->RotationAngle(), 90.0f);
    EXPECT_EQ(SliceSquareMaskStart(record).y, 2.0f);
    // The bytes stay in a named variable because the record pointer below reads from them.
    StoryBytes oneStart = samples::SquareMaskRecord(0, {5}, "M");
    const auto* one = flatbuffers::GetRoot<SectionCfg::SliceSquareMaskNoiseAnimationData>(oneStart.data());
    EXPECT_EQ(SliceSquareMaskStart(one).x, 5.0f);
    EXPECT_EQ(SliceSquareMaskStart(one).y, 0.0f);  // a StartPos shorter than 2 reads 0
    // The material comes after the templates, so it is the last entry, and it has no folder
    // prefix.
    EXPECT_EQ(square->AssetList().back(), "Mat/Mask");
    EXPECT_EQ(packs.GetSection(cases[5].key)->AssetList().back(), "Assets/AX/VUI/AN_01/Fade Out.anim");
    // A section without Bytes gives no record of any type.
    const SectionData* normal = packs.GetSection(cases[0].key);
    // An absent Bytes vector returns null without logging, which the warning count at the end
    // relies on.
    EXPECT_EQ(GetSectionAttachmentParam<SectionCfg::BlackMaskAnimationData>(normal->info), nullptr);
    EXPECT_EQ(normal->attachment, nullptr);
    // Copied out once.
    EXPECT_EQ(packs.GetSection(cases[0].key), normal);
    // The folder combines the sample's module name, Garden, with the letter S from the key; the
    // last part is the key without ".bytes".
    EXPECT_EQ(normal->SectionPrefabPath(),
              "Assets/CodeGenData/SA_HomeTools/SectionPrefabs/Section_Garden_S/10102100000000_section");
    // This also covers the type 11 section without a record: a missing record is silent, only a
    // malformed one is logged.
    EXPECT_EQ(log.Count(engine::LogType::Warning), 0u);
}

TEST_F(SectionPacksTest, PlacementsOutsideTheAssetListPlaceNothing) {
    // Two template names against path indices 0, 1, 2 and -1: one usable entry, one refused name,
    // one index just past the end and one negative.
    Packs(samples::Pack({{kKey, samples::Section({0, std::nullopt, {"Chair", "../Secret"}, {0, 1, 2, -1}})}}));
    const SectionData* s = packs.GetSection(kKey);
    ASSERT_NE(s, nullptr);
    const auto* placements = s->info->PrefabInfos();
    EXPECT_EQ(s->PlacementAsset(placements->Get(0)), "Assets/CodeGenData/SA_HomeTools/AtomicRuntimePrefab/Chair");
    EXPECT_EQ(s->PlacementAsset(placements->Get(1)), std::nullopt);  // a refused name keeps its place
    // Index 2 equals the list size, the first value out of range.
    EXPECT_EQ(s->PlacementAsset(placements->Get(2)), std::nullopt);
    EXPECT_EQ(s->PlacementAsset(placements->Get(3)), std::nullopt);
    EXPECT_TRUE(log.Contains("AtomicPrefabs contains \"..\", not used as an asset name"));
}

// Damages one level at a time, from the attachment record through the section to the whole pack,
// and checks that each fault costs only the level it sits in. Every case has its own key, so a log
// line can be tied to its cause.
TEST_F(SectionPacksTest, DamagedPacksSectionsAndRecordsAreLoggedAndSkipped) {
    StoryBytes good = samples::Section({6, samples::SpineRecord(1, 1)});
    // Half a section still has a root offset, so it passes the length test and is refused by the
    // verifier.
    StoryBytes cutSection(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(good.size() / 2));
    // Three bytes are one short of a root offset, so the record is refused before verification.
    StoryBytes shortRecord = samples::Section({6, StoryBytes{1, 2, 3}});
    // Read as little-endian, the first four bytes give a root offset of 0xFFF0, or 65520, in a
    // buffer of 8 bytes.
    StoryBytes wildRecord = samples::Section({6, StoryBytes{0xF0, 0xFF, 0, 0, 1, 2, 3, 4}});  // root far outside
    // A well-formed mask record stored under type 6, so it is verified as a SpineBaseData and must
    // be refused.
    StoryBytes wrongType = samples::Section({6, samples::SquareMaskRecord(0, {}, "M")});
    // Keys without "_section" live in the area's D pack.
    loader->Put(std::string(SectionPacks::kPackFolder) + "AreaSection_01_02_D.bytes",
                samples::Pack({{"10102100000010.bytes", good},
                               {"10102100000011.bytes", cutSection},
                               {"10102100000012.bytes", shortRecord},
                               {"10102100000013.bytes", wildRecord},
                               {"10102100000014.bytes", wrongType},
                               {"10102100000010.bytes", samples::Section({0, std::nullopt})},
                               {"10102100000015.bytes", StoryBytes{}}},
                              {"10102100000099.bytes"}));
    // This first lookup opens the D pack, which also logs the count mismatch and the repeated name
    // checked further down.
    const SectionData* first = packs.GetSection("10102100000010.bytes");
    ASSERT_NE(first, nullptr);
    // Entry 0 has type 6 and its repeat at 5 has type 0, so the type tells which one was kept.
    EXPECT_EQ(first->Type(), AttachmentType::SingleSpineAnimation);  // the first of a repeated name
    EXPECT_EQ(packs.GetSection("10102100000011.bytes"), nullptr);
    EXPECT_TRUE(log.Contains("section 10102100000011.bytes: section bytes are not a SectionInfo"));
    for (const char* key : {"10102100000012.bytes", "10102100000013.bytes", "10102100000014.bytes"}) {
        const SectionData* s = packs.GetSection(key);
        ASSERT_NE(s, nullptr) << key;  // the section stands, without its record
        EXPECT_EQ(s->attachment, nullptr) << key;
        EXPECT_EQ(s->ReportedDuration(), std::nullopt) << key;
    }
    EXPECT_TRUE(log.Contains("section 10102100000012.bytes: attachment bytes too short for a root offset"));
    EXPECT_TRUE(log.Contains("section 10102100000013.bytes: attachment bytes are not the record of attachment type 6"));
    // An empty vector has fewer than four bytes and is refused by the section's own length test.
    EXPECT_EQ(packs.GetSection("10102100000015.bytes"), nullptr);
    EXPECT_TRUE(log.Contains("section 10102100000015.bytes: section bytes too short"));
    // This name sits at index 7 while only indices 0 to 6 have sections, so it never enters the
    // index.
    EXPECT_EQ(packs.GetSection("10102100000099.bytes"), nullptr);
    EXPECT_TRUE(log.Contains("8 names for 7 sections; the shorter is used"));
    EXPECT_TRUE(log.Contains("section 10102100000010.bytes repeated at 5 (first at 0); the first stays"));

    // A missing pack, and bytes that are no pack: logged once each, no section.
    EXPECT_EQ(packs.GetSection("10203100000000_section.bytes"), nullptr);
    // Another key of the same area finds the failed pack's entry, so the loader is not asked a
    // second time.
    EXPECT_EQ(packs.GetSection("10203100000001_section.bytes"), nullptr);
    EXPECT_TRUE(log.Contains("AreaSection_02_03_S.bytes: no such asset"));
    // The root offset 4 is inside the five bytes, but leaves one byte where a table needs at least
    // its four-byte vtable offset.
    loader->Put(std::string(SectionPacks::kPackFolder) + "AreaSection_02_04_S.bytes", StoryBytes{4, 0, 0, 0, 9});
    EXPECT_EQ(packs.GetSection("10204100000000_section.bytes"), nullptr);
    EXPECT_TRUE(log.Contains("AreaSection_02_04_S.bytes: not a SectionInfoPack"));
}

}  // namespace section_packs_test
}  // namespace
}  // namespace tables

namespace tables {
namespace {
namespace section_packs_test {

// Takes a pack through JSON and back, then reads the result with SectionPacks. This ties the
// dump's nested form to what the loader accepts.
TEST(SectionPackJson, ADumpNestsSectionsAndRecordsAndWritesBackTheSameBytes) {
    const TableRoot* pack = TableRegistry::Find("SectionInfoPack");
    ASSERT_NE(pack, nullptr);
    // One valid section and one of three raw bytes, so the dump has to handle both forms in the
    // same Assets list.
    StoryBytes bytes = samples::Pack({{kKey, samples::Section({10, samples::SquareMaskRecord(45, {1, 2}, "Mat/M")})},
                                      {"10102104200101_section.bytes", StoryBytes{1, 2, 3}}});
    std::string json, error;
    ASSERT_TRUE(TableCheck::ToJson(*pack, bytes, json, error)) << error;
    const auto j = nlohmann::json::parse(json);
    EXPECT_EQ(j["Assets"][0]["Bytes"]["AttachmentType"], 10);
    // The first "Bytes" is the section inside the pack, the second the record inside the section.
    EXPECT_EQ(j["Assets"][0]["Bytes"]["Bytes"]["RotationAngle"], 45.0);
    EXPECT_EQ(j["Assets"][0]["Bytes"]["Bytes"]["MaterialPath"], "Mat/M");
    EXPECT_EQ(j["Assets"][1]["Bytes"], nlohmann::json::array({1, 2, 3}));  // no section: the bytes stay a list

    std::vector<uint8_t> again;
    ASSERT_TRUE(TableCheck::FromJson(*pack, json, again, error)) << error;
    std::string json2;
    ASSERT_TRUE(TableCheck::ToJson(*pack, again, json2, error)) << error;
    // Equality is checked on the two dumps, so a different byte layout that holds the same values
    // would also pass.
    EXPECT_EQ(json2, json);
    // The written pack reads back through the section loader.
    auto loader = std::make_shared<testing::KeyedTableLoader>();
    loader->Put(kPackPath, again);
    SectionPacks packs(loader);
    const SectionData* s = packs.GetSection(kKey);
    ASSERT_NE(s, nullptr);
    // The value has passed through both nested levels, so they must have been written back as
    // buffers that verify.
    EXPECT_EQ(s->Attachment<SectionCfg::SliceSquareMaskNoiseAnimationData>()->RotationAngle(), 45.0f);
}

}  // namespace section_packs_test
}  // namespace
}  // namespace tables
