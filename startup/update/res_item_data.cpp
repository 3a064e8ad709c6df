/*
 * Cuts the text of version rows into fields and decides which row names may serve as paths.
 */
#include "startup/update/res_item_data.h"

std::vector<std::string> SplitText(const std::string& text, char at) {
    std::vector<std::string> parts;
    size_t from = 0;
    for (;;) {
        const size_t next = text.find(at, from);
        // "a|" gives "a" and an empty part, and empty text gives one empty part, so the result has
        // at least one entry.
        parts.push_back(text.substr(from, next == std::string::npos ? std::string::npos : next - from));
        if (next == std::string::npos) return parts;
        from = next + 1;
    }
}

std::vector<std::string> RES_ITEM_DATA::ParseResGroupList(const std::string& text) { return SplitText(text, '|'); }

bool IsContainedRelativePath(const std::string& name) {
    if (name.empty() || name.front() == '/' || name.find('\\') != std::string::npos ||
        name.find('\0') != std::string::npos)
        return false;
    size_t at = 0;
    while (at <= name.size()) {
        size_t slash = name.find('/', at);
        if (slash == std::string::npos) slash = name.size();
        // Only a whole part counts: "a/../b" is refused, "a..b/c" passes.
        if (name.compare(at, slash - at, "..") == 0 && slash - at == 2) return false;
        at = slash + 1;
    }
    return true;
}
