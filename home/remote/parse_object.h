#pragma once
// One command of the block parse worker and, once the worker ran it, its
// result: what to decode or encode, for which persistent block ids.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "home/format/persistent_data.h"

namespace home {

enum class ParseType : int32_t {
    Remote = 0,                       // a load answer from the server
    PersistentDataToByte = 1,         // encode a record for upload
    ByteToPersistentData = 2,         // decode cached bytes
    ByteToPersistentDataAndSync = 3,  // decode, then upload
    ByteToPersistentDataAndSave = 4,  // one block of an answer: decode, then cache
};
const char* ParseTypeName(ParseType type);

enum class ParseResult : int32_t { Nil = 0, Failed = 1, Success = 2 };

class ParseObject {
public:
    ~ParseObject() { Dispose(); }

    uint32_t batchId = 0;
    ParseType cmdType = ParseType::Remote;
    ParseResult result = ParseResult::Nil;
    std::optional<std::vector<uint64_t>> persistentBlockIds;
    std::unique_ptr<PersistentData> datas;  // until a handle takes it
    std::optional<std::vector<uint8_t>> bytes;
    std::optional<std::string> byteString;  // Remote: the whole received frame
    // Bytes read from the block cache: a copy that does not decode is taken
    // from the server's copy instead, with a warning.
    bool fromCache = false;

    void Dispose();
    void Clear();
    std::string ToString() const;
};

using ParseObjectPtr = std::shared_ptr<ParseObject>;

}  // namespace home
