#pragma once
// A small reader of the binary object serialization format (MS-NRBF), only
// as far as the binary bundle header needs it: the serialization header, the
// library, class, string, array, null, reference and end records, with an
// allow-list of classes per document: BinaryBundleInfo, its generic list and
// BinaryBundleFile for the bundle header; RelationInfo, its generic list and
// RelationFile for the relation file. Anything
// else, and anything past the limits on records, depth, members, array
// lengths and string lengths, is refused with NrbfError.

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace AssetBundleMgr {

class NrbfError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct NrbfLimits {
    int maxRecords = 1 << 20;
    int maxDepth = 16;
    int maxMembers = 16;
    int32_t maxArrayLength = 1 << 20;
    int32_t maxStringBytes = 1 << 16;
};

// One BinaryBundleFile of the header.
struct NrbfBundleFile {
    std::string FileName;
    int32_t Offset = 0;
    int32_t Size = 0;
};

// The files of a serialized BinaryBundleInfo, in list order.
std::vector<NrbfBundleFile> ReadBinaryBundleInfo(std::span<const uint8_t> header, const NrbfLimits& limits = {});

// A serialized RelationInfo: its RelationFiles, in list order. Only the
// classes RelationInfo, RelationFile and their list and array are read.
struct NrbfRelationFile {
    std::string keyedAssetName;
    std::string relationFile;
    std::string relationPath;
};
struct NrbfRelationInfo {
    std::vector<NrbfRelationFile> RelationFiles;
};
NrbfRelationInfo ReadRelationInfo(std::span<const uint8_t> bytes, const NrbfLimits& limits = {});

}  // namespace AssetBundleMgr
