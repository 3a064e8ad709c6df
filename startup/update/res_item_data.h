#pragma once
// One row of a version file: a content file with its hash, size and module
// groups, and its download state. Tables share rows, so a state change seen
// through the name table shows through the hash table too.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <tsl/ordered_map.h>

enum class ResState : int32_t { None = 0, NeedDownload = 1, Downloading = 2, Downloaded = 3, Exist = 4 };
enum class RES_PATH_TYPE : int32_t { Persist = 0, Streaming = 1, PAD = 2 };

struct RES_ITEM_DATA {
    std::string resName;
    std::string resHash;
    int32_t resSize = 0;
    std::string resFolder;
    std::string resGroup;
    std::vector<std::string> resGroupList;
    std::string resFullPath;
    int32_t resIndex = 0;
    bool isPackage = false;
    bool isRepair = false;
    ResState state = ResState::None;
    RES_PATH_TYPE resPathType = RES_PATH_TYPE::Persist;

    // The text's parts split at "|", empty parts kept.
    static std::vector<std::string> ParseResGroupList(const std::string& text);
};

using ResItemPtr = std::shared_ptr<RES_ITEM_DATA>;
using NameTable = tsl::ordered_map<std::string, ResItemPtr>;
using HashTable = tsl::ordered_map<std::string, ResItemPtr>;
using GroupTable = tsl::ordered_map<std::string, std::vector<std::string>>;

// The text's parts split at one character, empty parts kept.
std::vector<std::string> SplitText(const std::string& text, char at);

// True when name is a relative path that stays inside its root: not empty,
// not rooted, no ".." part, no backslash or NUL.
bool IsContainedRelativePath(const std::string& name);
