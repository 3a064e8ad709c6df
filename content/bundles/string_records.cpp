/*
 * Linear lookups over small record lists, where the first match wins.
 */
#include "content/bundles/string_records.h"

#include <algorithm>

namespace AssetBundleMgr {

// Only the stored key is normalised; lookups compare their text as given, so searching for "a\b"
// misses the record built from it, held as "a/b".
StringInt::StringInt(std::string key, int value) : m_key(std::move(key)), m_value(value) {
    std::replace(m_key.begin(), m_key.end(), '\\', '/');
}

bool StringInt::TryGetValue(const std::vector<StringInt>& list, const std::string& key, int& value) {
    for (const auto& r : list)
        if (r.m_key == key) {
            value = r.m_value;
            return true;
        }
    value = 0;
    return false;
}

// A stored 0 and a missing key look alike here.
int StringInt::GetValue(const std::vector<StringInt>& list, const std::string& key) {
    int v = 0;
    TryGetValue(list, key, v);
    return v;
}

// The pointer refers into the list and lasts only while that record stays in place.
const std::vector<std::string>* StringListString::TryGetValue(const std::vector<StringListString>& list,
                                                              const std::string& key) {
    for (const auto& r : list)
        if (r.m_key == key) return &r.m_value;
    return nullptr;
}

}  // namespace AssetBundleMgr
