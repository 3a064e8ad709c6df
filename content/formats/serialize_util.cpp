/*
 * Turns a root object with one list of items into an MS-NRBF byte stream, and passes bytes back to
 * the bounded reader for decoding. Both Encode overloads flatten their struct into an
 * NrbfListObject; EncodeNrbfListObject checks the rows, then writes the records front to back
 * through Out. Ids are computed up front, so a reference can be written before the object it
 * names. The order of the writes is the format: moving one changes how the bytes after it are
 * read.
 */
#include "content/formats/serialize_util.h"

#include "content/formats/nrbf_records.h"

#include <cstring>
#include <stdexcept>

namespace AssetBundleMgr {

using namespace nrbf;

namespace {

constexpr const char* kLibrary = "Assembly-CSharp, Version=0.0.0.0, Culture=neutral, PublicKeyToken=null";
// Ids 1 to 4 are fixed here; items and their texts count on from kArrayId + 1, so the ranges do
// not meet.
constexpr int32_t kLibraryId = 2;
constexpr int32_t kRootId = 1;
constexpr int32_t kListId = 3;
constexpr int32_t kArrayId = 4;

class Out {
public:
    void U8(uint8_t v) { bytes_.push_back(v); }
    void I32(int32_t v) {
        uint8_t b[4];
        std::memcpy(b, &v, 4);
        bytes_.insert(bytes_.end(), b, b + 4);
    }
    // A length-prefixed text: the length in 7-bit groups, low group first.
    void Str(const std::string& s) {
        // A set high bit says another group follows: a length of 128 gives 0x80 0x01. The do loop
        // makes an empty text still write its single 0 byte.
        size_t n = s.size();
        do {
            uint8_t b = n & 0x7F;
            n >>= 7;
            U8(n ? b | 0x80 : b);
        } while (n);
        bytes_.insert(bytes_.end(), s.begin(), s.end());
    }
    std::vector<uint8_t> Take() { return std::move(bytes_); }

private:
    std::vector<uint8_t> bytes_;
};

}  // namespace

std::vector<uint8_t> EncodeNrbfListObject(const NrbfListObject& object) {
    const size_t members = object.itemMembers.size();
    for (const auto& row : object.rows) {
        if (row.size() != members) throw std::invalid_argument("a row's values do not match the item members");
        // Later items reuse the first item's type list, so a value of another kind would be read
        // with the wrong layout. An empty list does not reach rows.front().
        for (size_t m = 0; m < members; ++m)
            if (row[m].index() != object.rows.front()[m].index())
                throw std::invalid_argument("member " + object.itemMembers[m] + " changes its kind between rows");
    }
    const std::string list =
        "System.Collections.Generic.List`1[[" + object.itemClass + ", " + kLibrary + "]]";
    const auto count = static_cast<int32_t>(object.rows.size());

    Out o;
    o.U8(SerializedStreamHeader), o.I32(kRootId), o.I32(-1), o.I32(1), o.I32(0);
    o.U8(BinaryLibrary), o.I32(kLibraryId), o.Str(kLibrary);
    // The root: one member, the list, written by reference.
    o.U8(ClassWithMembersAndTypes), o.I32(kRootId), o.Str(object.rootClass), o.I32(1), o.Str(object.listMember);
    o.U8(SystemClass), o.Str(list), o.I32(kLibraryId);
    o.U8(MemberReference), o.I32(kListId);
    // The list: its item array, count and version.
    o.U8(SystemClassWithMembersAndTypes), o.I32(kListId), o.Str(list), o.I32(3);
    o.Str("_items"), o.Str("_size"), o.Str("_version");
    // The three type codes come first, then their details in the same order: name and library for
    // the array, the Int32 code for both counters.
    o.U8(Class), o.U8(Primitive), o.U8(Primitive);
    o.Str(object.itemClass + "[]"), o.I32(kLibraryId), o.U8(kPrimitiveInt32), o.U8(kPrimitiveInt32);
    o.U8(MemberReference), o.I32(kArrayId), o.I32(count), o.I32(count);
    o.U8(BinaryArray), o.I32(kArrayId), o.U8(0), o.I32(1), o.I32(count);
    o.U8(Class), o.Str(object.itemClass), o.I32(kLibraryId);
    // Items are written after the array, each with its texts after it.
    const int32_t firstItem = kArrayId + 1;
    // One id for the item and one per member. Three members give items 5, 9, 13, with the first
    // item's texts at 6, 7, 8. An Int32 member takes no id, so a bundle file uses 5 and 6 and
    // leaves 7 and 8 free.
    const auto stride = static_cast<int32_t>(members) + 1;
    for (int32_t i = 0; i < count; ++i) o.U8(MemberReference), o.I32(firstItem + i * stride);
    for (int32_t i = 0; i < count; ++i) {
        const auto& row = object.rows[static_cast<size_t>(i)];
        const int32_t id = firstItem + i * stride;
        if (i == 0) {
            o.U8(ClassWithMembersAndTypes), o.I32(id), o.Str(object.itemClass), o.I32(static_cast<int32_t>(members));
            for (const auto& name : object.itemMembers) o.Str(name);
            for (const auto& v : row) o.U8(std::holds_alternative<int32_t>(v) ? Primitive : String);
            for (const auto& v : row)
                if (std::holds_alternative<int32_t>(v)) o.U8(kPrimitiveInt32);
            o.I32(kLibraryId);
        } else {
            // Takes names and types from the first item, so just the values follow.
            o.U8(ClassWithId), o.I32(id), o.I32(firstItem);
        }
        int32_t textId = id;
        for (const auto& v : row) {
            if (const auto* n = std::get_if<int32_t>(&v)) {
                o.I32(*n);
            } else {
                o.U8(BinaryObjectString), o.I32(++textId), o.Str(std::get<std::string>(v));
            }
        }
    }
    o.U8(MessageEnd);
    return o.Take();
}

std::vector<uint8_t> SerializeUtil::Encode(const NrbfRelationInfo& info) {
    NrbfListObject o{"RelationInfo", "RelationFiles", "RelationFile", {"keyedAssetName", "relationFile", "relationPath"}, {}};
    for (const auto& f : info.RelationFiles) o.rows.push_back({f.keyedAssetName, f.relationFile, f.relationPath});
    return EncodeNrbfListObject(o);
}

std::vector<uint8_t> SerializeUtil::Encode(const NrbfBundleInfo& info) {
    NrbfListObject o{"BinaryBundleInfo", "SerializedBundleFiles", "BinaryBundleFile", {"FileName", "Offset", "Size"}, {}};
    for (const auto& f : info.SerializedBundleFiles) o.rows.push_back({f.FileName, f.Offset, f.Size});
    return EncodeNrbfListObject(o);
}

// Applies the reader's default limits, which Encode does not check: a list longer than
// maxArrayLength encodes but does not decode.
template <>
NrbfRelationInfo SerializeUtil::Decode<NrbfRelationInfo>(std::span<const uint8_t> bytes) {
    return ReadRelationInfo(bytes);
}

template <>
NrbfBundleInfo SerializeUtil::Decode<NrbfBundleInfo>(std::span<const uint8_t> bytes) {
    return {ReadBinaryBundleInfo(bytes)};
}

}  // namespace AssetBundleMgr
