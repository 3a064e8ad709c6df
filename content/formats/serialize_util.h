#pragma once
// Writes objects in the binary object serialization format (MS-NRBF) the way
// the content tools' serializer does, and reads them back through the
// bounded reader of nrbf_reader.h. Only the shapes the reader takes are
// written: a root class whose one member is a generic list of a class with
// text and Int32 members (the bundle header, the relation file).

#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "content/formats/nrbf_reader.h"

namespace AssetBundleMgr {

// A serialized BinaryBundleInfo: its files, in list order.
struct NrbfBundleInfo {
    std::vector<NrbfBundleFile> SerializedBundleFiles;
};

// One root object holding one list: the class and member names as they are
// written, and one row of member values per list item.
struct NrbfListObject {
    using Member = std::variant<std::string, int32_t>;
    std::string rootClass;
    std::string listMember;
    std::string itemClass;
    std::vector<std::string> itemMembers;
    // Each row holds one value per item member; the first row's kinds decide the member types.
    std::vector<std::vector<Member>> rows;
};

// Throws std::invalid_argument for rows whose shape differs from the members.
std::vector<uint8_t> EncodeNrbfListObject(const NrbfListObject& object);

struct SerializeUtil {
    static std::vector<uint8_t> Encode(const NrbfRelationInfo& info);
    static std::vector<uint8_t> Encode(const NrbfBundleInfo& info);
    // Throws NrbfError for bytes that are not one object of T's classes.
    template <class T>
    static T Decode(std::span<const uint8_t> bytes);
};

template <>
NrbfRelationInfo SerializeUtil::Decode<NrbfRelationInfo>(std::span<const uint8_t> bytes);
template <>
NrbfBundleInfo SerializeUtil::Decode<NrbfBundleInfo>(std::span<const uint8_t> bytes);

}  // namespace AssetBundleMgr
