#include "content/formats/nrbf_reader.h"

#include <gtest/gtest.h>

#include "content/formats/binary_bundle_writer.h"
#include "content/formats/testing/relation_info_writer.h"

namespace AssetBundleMgr {
namespace {
namespace nrbf_reader_test {

TEST(NrbfTypedReader, RelationInfoReadsItsRowsAndNothingElse) {
    auto bytes = testing::RelationInfoBytes({{"hero", "rel_a.bytes", "Assets/A"}, {"npc", "rel_b.bytes", "Assets/B"}});
    auto info = ReadRelationInfo(bytes);
    ASSERT_EQ(info.RelationFiles.size(), 2u);
    EXPECT_EQ(info.RelationFiles[1].keyedAssetName, "npc");
    EXPECT_EQ(info.RelationFiles[1].relationPath, "Assets/B");

    // A class off the allow-list is refused, never built.
    EXPECT_THROW(ReadRelationInfo(testing::RelationInfoBytes({{"a", "b", "c"}}, "System.Diagnostics.Process")),
                 NrbfError);
    // Each document reads only its own classes.
    BinaryBundleWriter header;
    header.Add("x", "1");
    EXPECT_THROW(ReadRelationInfo(header.Header()), NrbfError);
    EXPECT_THROW(ReadBinaryBundleInfo(bytes), NrbfError);
    // Cut anywhere, the reader fails cleanly.
    for (size_t n = 0; n < bytes.size(); n += 7)
        EXPECT_THROW(ReadRelationInfo(std::span(bytes.data(), n)), NrbfError) << n;
}

}  // namespace nrbf_reader_test
}  // namespace
}  // namespace AssetBundleMgr
