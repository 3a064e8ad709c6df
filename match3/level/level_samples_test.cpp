// The packaged sample levels: JSON to level file and back, and what later
// play relies on in them.

#include <gtest/gtest.h>

#include <filesystem>

#include "match3/level/level_data.h"
#include "match3/level/level_data_json.h"
#include "match3/level/level_test_fixture.h"

namespace {
namespace level_samples_test {

using namespace level_fixture;

// Needs the assets/levels folder to exist under SourceDir(): the iterator throws when it cannot
// open the folder.
std::vector<std::filesystem::path> SampleJsons() {
    std::vector<std::filesystem::path> files;
    for (const auto& e : std::filesystem::directory_iterator(SourceDir() + "/assets/levels")) {
        // The level files only: the level configuration beside them is not a level.
        if (e.path().extension() == ".json" && e.path().filename().string().rfind("level_", 0) == 0)
            files.push_back(e.path());
    }
    // The iterator gives no fixed order. Sorting makes runs repeatable, including which file sits
    // at the middle index in the conversion test.
    std::sort(files.begin(), files.end());
    return files;
}

TEST(LevelSamples, JsonRoundTripKeepsTheRecord) {
    const auto files = SampleJsons();
    // Without a minimum count, an empty folder would let the loop below pass with nothing
    // compared.
    ASSERT_GE(files.size(), 4u);
    for (const auto& file : files) {
        SCOPED_TRACE(file.string());
        std::vector<uint8_t> bytes = Bytes(ReadText(file.string()), true);
        // Both loads get the same name, so a difference between the two dumps can only come from
        // the bytes.
        auto first = LevelData::Load(bytes, file.stem().string());
        std::string json;
        std::string error;
        ASSERT_TRUE(LevelDataJson::ToJson(bytes, json, error)) << error;
        std::vector<uint8_t> again;
        ASSERT_TRUE(LevelDataJson::ToBinary(json, again, error)) << error;
        auto second = LevelData::Load(again, file.stem().string());
        EXPECT_EQ(Describe(*first), Describe(*second));
    }
}

TEST(LevelSamples, BuiltLevelFilesRead) {
    // The content build converts every sample with the schema compiler.
    for (const auto& file : SampleJsons()) {
        const std::string bin = std::string(TESSILY_LEVEL_ASSETS_DIR) + "/" + file.stem().string() + ".bin";
        const std::string text = ReadText(bin);
        // ReadText gives an empty string for a file it cannot open, so a sample the build did not
        // convert is caught here.
        ASSERT_FALSE(text.empty()) << bin;
        // The span only views the buffer of text, which therefore has to stay alive and unchanged
        // through the load.
        std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
        LevelDataLoadResult built = LevelData::TryLoad(bytes, bin);
        ASSERT_TRUE(built) << built.error;
        // The two loads are given different names, the file path and "json", so equal dumps also
        // require that the name does not show in what Describe prints.
        auto fromJson = LevelData::Load(Bytes(ReadText(file.string()), true), "json");
        EXPECT_EQ(Describe(*built.levelData), Describe(*fromJson)) << bin;
    }
}

TEST(LevelSamples, ConversionsInTurnMatchTheSchemaCompilerByteForByte) {
    // The converter keeps its schema between calls: level after level, and
    // after a text it refused part-way, each file comes out as the schema
    // compiler writes it, with and without the defaults written.
    const auto files = SampleJsons();
    ASSERT_GE(files.size(), 4u);
    // The second pass starts with whatever the converter kept from the last file of the first, so
    // every level is also converted after a full run.
    for (int pass = 0; pass < 2; ++pass) {
        for (size_t i = 0; i < files.size(); ++i) {
            SCOPED_TRACE(files[i].string());
            std::string error;
            std::vector<uint8_t> bytes;
            // With four files the middle is index 2: in each pass two levels are converted before
            // the refused text and two after it.
            if (i == files.size() / 2) {
                // The second refusal follows straight on a failed call and reuses the same error
                // string, so a message that was appended rather than replaced would fail the
                // comparison.
                for (int again = 0; again < 2; ++again) {
                    EXPECT_FALSE(LevelDataJson::ToBinary(R"({"Rows": 3, "Cols": "nine", "Steps": 5})", bytes, error));
                    EXPECT_EQ(error, "Cols: expected a number");
                }
                std::vector<uint8_t> plain;
                ASSERT_TRUE(LevelDataJson::ToBinary(ReadText(files[i].string()), plain, error, false)) << error;
                ASSERT_TRUE(LevelDataJson::ToBinary(ReadText(files[i].string()), bytes, error)) << error;
                EXPECT_NE(plain, bytes);  // the defaults left out
                EXPECT_EQ(Describe(*LevelData::Load(plain, "plain")), Describe(*LevelData::Load(bytes, "full")));
            }
            // For the middle file, bytes already holds a full conversion. The output has to
            // replace it, as appended bytes would no longer equal the built file.
            ASSERT_TRUE(LevelDataJson::ToBinary(ReadText(files[i].string()), bytes, error)) << error;
            const std::string built =
                ReadText(std::string(TESSILY_LEVEL_ASSETS_DIR) + "/" + files[i].stem().string() + ".bin");
            EXPECT_EQ(std::string(bytes.begin(), bytes.end()), built);
        }
    }
}

TEST(LevelSamples, PlainLevelIsSmallAndPlayable) {
    auto d = LevelData::Load(Bytes(ReadText(SourceDir() + "/assets/levels/level_1.json"), true), "level_1");
    EXPECT_EQ(d->rows, 9);
    EXPECT_EQ(d->cols, 9);
    EXPECT_EQ(d->steps, 20);
    EXPECT_GT(d->seed, 0);
    EXPECT_EQ(d->startColorWeights, (std::vector<int32_t>{10, 10, 10, 10, 10, 10, 0}));
    ASSERT_EQ(d->targets.size(), 1u);
    EXPECT_EQ(d->targets[0].id, 1);  // collect colour 1
    EXPECT_GT(d->targets[0].num, 0);
    EXPECT_EQ(d->mainDropWeights.size(), 6u);
    for (int r = 0; r < 9; ++r) {
        // The loop goes past the nine-column board: column 8 must be on the map with item id 1,
        // while columns 9 to 11 must be off it with id 0.
        for (int c = 0; c < 12; ++c) {
            EXPECT_EQ(d->isMapExist(r, c), c < 9);
            EXPECT_EQ(d->getItemDataId(r, c), c < 9 ? 1 : 0);  // random colour pieces
            EXPECT_EQ(d->getStackDataId(r, c), 0);
        }
    }
    EXPECT_EQ(d->produce.size(), 9u);
    for (const auto& p : d->produce) {
        EXPECT_EQ(p.row, 0);
        EXPECT_FALSE(p.hasProduceLogic());
    }
    // The bounds are inclusive indices, so nine rows and nine columns run from 0 to 8.
    EXPECT_EQ(d->minRow, 0);
    EXPECT_EQ(d->maxRow, 8);
    EXPECT_EQ(d->minCol, 0);
    EXPECT_EQ(d->maxCol, 8);
}

}  // namespace level_samples_test
}  // namespace
