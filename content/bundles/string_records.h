#pragma once
// Two small key/value records of the bundle runtime and their linear lookups
// (first record whose key equals the text, case-sensitive).

#include <optional>
#include <string>
#include <vector>

namespace AssetBundleMgr {

struct StringInt {
    StringInt(std::string key, int value);  // backslashes in the key become "/"
    std::string m_key;
    int m_value = 0;

    // 0 and false when no record matches.
    static bool TryGetValue(const std::vector<StringInt>& list, const std::string& key, int& value);
    static int GetValue(const std::vector<StringInt>& list, const std::string& key);
};

struct StringListString {
    std::string m_key;
    std::vector<std::string> m_value;

    // Null when no record matches.
    static const std::vector<std::string>* TryGetValue(const std::vector<StringListString>& list,
                                                       const std::string& key);
};

}  // namespace AssetBundleMgr
