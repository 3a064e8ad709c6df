/*
 * Gives parse commands a readable text and releases their payload, whether by an explicit Dispose
 * or by the destructor, which calls it too.
 */
#include "home/remote/parse_object.h"

namespace home {

const char* ParseTypeName(ParseType type) {
    switch (type) {
        case ParseType::Remote: return "Remote";
        case ParseType::PersistentDataToByte: return "PersistentDataToByte";
        case ParseType::ByteToPersistentData: return "ByteToPersistentData";
        case ParseType::ByteToPersistentDataAndSync: return "ByteToPersistentDataAndSync";
        case ParseType::ByteToPersistentDataAndSave: return "ByteToPersistentDataAndSave";
    }
    return "Unknown";
}

void ParseObject::Dispose() {
    // Null once a handle has moved the record out, so that record stays untouched.
    if (datas) datas->Dispose();
    Clear();
}

void ParseObject::Clear() {
    // Batch id, type and result survive, so the outcome stays readable.
    persistentBlockIds.reset();
    datas.reset();
    bytes.reset();
    byteString.reset();
    fromCache = false;
}

std::string ParseObject::ToString() const {
    std::string s = std::string("ParseCmd\xEF\xBC\x9A") + ParseTypeName(cmdType) + ",blockIds=";
    if (!persistentBlockIds) return s + " persistentBlockIds == null";
    // Ids 5 and 9 end the text as blockIds=5,9, with the trailing comma kept.
    for (uint64_t id : *persistentBlockIds) s += std::to_string(id) + ",";
    return s;
}

}  // namespace home
