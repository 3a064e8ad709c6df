#pragma once
// The MS-NRBF record kinds and member type codes the reader and the writer use.

#include <cstdint>

namespace AssetBundleMgr::nrbf {

enum Record : uint8_t {
    SerializedStreamHeader = 0,
    ClassWithId = 1,
    SystemClassWithMembersAndTypes = 4,
    ClassWithMembersAndTypes = 5,
    BinaryObjectString = 6,
    BinaryArray = 7,
    MemberReference = 9,
    ObjectNull = 10,
    MessageEnd = 11,
    BinaryLibrary = 12,
    ObjectNullMultiple256 = 13,
    ObjectNullMultiple = 14,
    ArraySingleObject = 16,
};
enum BinaryType : uint8_t { Primitive = 0, String = 1, Object = 2, SystemClass = 3, Class = 4 };
constexpr uint8_t kPrimitiveInt32 = 8;

}  // namespace AssetBundleMgr::nrbf
