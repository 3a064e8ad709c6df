/*
 * Runs the encoder and the bounded reader against each other: what Encode writes must come back
 * equal from Decode, in the same order. Refusals are covered too, both for bytes of the other
 * document type and for rows the encoder cannot lay out.
 */
#include "content/formats/serialize_util.h"

#include <gtest/gtest.h>

namespace AssetBundleMgr {
namespace {
namespace serialize_util_test {

TEST(SerializeUtil, RelationInfoComesBackThroughTheReader) {
    NrbfRelationInfo info;
    // Texts across the one-, two- and three-byte length prefixes, empty ones and UTF-8.
    info.RelationFiles = {{"hero", "rel_a.bytes", "Assets/A"},
                          {"", std::string(128, 'x'), "Assets/\xE5\x9C\xB0\xE5\x9B\xBE"},
                          {"big", std::string(20000, 'y'), ""}};
    // With 303 items the last item's id is 5 + 302 * 4 = 1213, so ids and the array length both
    // need more than one byte.
    for (int i = 0; i < 300; ++i) info.RelationFiles.push_back({"k" + std::to_string(i), "f", "p"});
    auto back = SerializeUtil::Decode<NrbfRelationInfo>(SerializeUtil::Encode(info));
    ASSERT_EQ(back.RelationFiles.size(), info.RelationFiles.size());
    for (size_t i = 0; i < info.RelationFiles.size(); ++i) {
        EXPECT_EQ(back.RelationFiles[i].keyedAssetName, info.RelationFiles[i].keyedAssetName) << i;
        EXPECT_EQ(back.RelationFiles[i].relationFile, info.RelationFiles[i].relationFile) << i;
        EXPECT_EQ(back.RelationFiles[i].relationPath, info.RelationFiles[i].relationPath) << i;
    }
    EXPECT_TRUE(SerializeUtil::Decode<NrbfRelationInfo>(SerializeUtil::Encode(NrbfRelationInfo{})).RelationFiles.empty());
}

TEST(SerializeUtil, BundleInfoKeepsNamesOffsetsAndSizes) {
    // A negative offset and the largest Int32 show that all four bytes and the sign survive.
    NrbfBundleInfo info{{{"a.lua", 0, 10}, {"b.pb", 10, 0}, {"c", -1, 2147483647}}};
    const auto bytes = SerializeUtil::Encode(info);
    auto back = SerializeUtil::Decode<NrbfBundleInfo>(bytes);
    ASSERT_EQ(back.SerializedBundleFiles.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(back.SerializedBundleFiles[i].FileName, info.SerializedBundleFiles[i].FileName);
        EXPECT_EQ(back.SerializedBundleFiles[i].Offset, info.SerializedBundleFiles[i].Offset);
        EXPECT_EQ(back.SerializedBundleFiles[i].Size, info.SerializedBundleFiles[i].Size);
    }
    // Each document decodes only as its own type.
    EXPECT_THROW(SerializeUtil::Decode<NrbfRelationInfo>(bytes), NrbfError);
}

TEST(SerializeUtil, RowsThatDoNotFitTheirMembersAreRefused) {
    NrbfListObject o{"RelationInfo", "RelationFiles", "RelationFile", {"a", "b"}, {{std::string("x"), 1}}};
    // One value for two members fails the length check.
    o.rows.push_back({std::string("y")});
    EXPECT_THROW(EncodeNrbfListObject(o), std::invalid_argument);
    // The length now fits, but the first member was text in the first row and is a number here, so
    // the kind check refuses it.
    o.rows.back() = {2, 3};
    EXPECT_THROW(EncodeNrbfListObject(o), std::invalid_argument);
}

}  // namespace serialize_util_test
}  // namespace
}  // namespace AssetBundleMgr
