/*
 * Converts by two routes: text is searched for a W or W-A pattern whose digits are then parsed,
 * and numbers are split by decimal position. An area id is 10000 + world * 100 + area, a world id
 * 100 + world, and the other module kinds have their own ten-thousands digit. Longer ids first go
 * through TryGetAreaId, so the name functions work on at most five digits. The functions keep no
 * state between calls.
 */
#include "content/modules/area_utility.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <regex>

namespace AssetBundleMgr {

namespace {

const std::regex& WorldPattern() {
    static const std::regex r("W[0-9]{1,2}");
    return r;
}
const std::regex& AreaPattern() {
    static const std::regex r("W[0-9]{1,2}[A][0-9]{1,2}");
    return r;
}

// Searches anywhere in the text and leaves out untouched without a match, so callers set their
// failure value first.
bool FirstMatch(const std::string& text, const std::regex& pattern, std::string& out) {
    std::smatch m;
    if (!std::regex_search(text, m, pattern)) return false;
    out = m.str(0);
    return true;
}

// Plain decimal digits only: a sign, spaces or other characters give false.
bool ParseDigits(const std::string& s, size_t from, int32_t& n) {
    // Also rejects an empty number, which all_of below would accept. The digit test is needed
    // because from_chars takes a leading minus; from_chars itself catches overflow.
    if (from >= s.size()) return false;
    const char* b = s.data() + from;
    const char* e = s.data() + s.size();
    if (!std::all_of(b, e, [](char c) { return c >= '0' && c <= '9'; })) return false;
    auto [p, ec] = std::from_chars(b, e, n);
    return ec == std::errc() && p == e;
}

}  // namespace

const std::vector<int32_t> AreaUtility::BranchRoomWorlds = {99};

bool AreaUtility::TryGetWorldName(const std::string& text, std::string& worldName) {
    worldName.clear();
    return FirstMatch(text, WorldPattern(), worldName);
}

bool AreaUtility::TryGetAreaName(const std::string& text, std::string& areaName) {
    areaName.clear();
    // W123A4 has no area match, since the A must follow one or two digits, so it falls back to the
    // world name W12.
    if (FirstMatch(text, AreaPattern(), areaName)) return true;
    return TryGetWorldName(text, areaName);
}

bool AreaUtility::TryGetWorldId(const std::string& text, int32_t& worldId) {
    worldId = -1;
    std::string name;
    if (!FirstMatch(text, WorldPattern(), name)) return false;
    return ParseDigits(name, 1, worldId);
}

bool AreaUtility::TryGetAreaName(int32_t areaId, std::string& areaName) {
    areaName.clear();
    if (areaId > 10000) {
        // 10203 leaves 203, which gives W2A3. A remainder below 100, as in 10050, has no world
        // part and fails.
        int32_t a = areaId % 10000;
        if (a < 100) return false;
        areaName = "W" + std::to_string(a / 100) + "A" + std::to_string(a % 100);
        return true;
    }
    if (areaId < 101) return false;
    areaName = "W" + std::to_string(areaId % 100);
    return true;
}

bool AreaUtility::TryGetAreaName(int64_t anyId, std::string& areaName) {
    areaName.clear();
    int32_t areaId = 0;
    return TryGetAreaId(anyId, areaId) && TryGetAreaName(areaId, areaName);
}

bool AreaUtility::TryGetAreaId(int64_t anyId, int32_t& areaId) {
    areaId = 0;
    if (anyId < 0) return false;
    // Counted and scaled in integers: doubles round long ids.
    int32_t n = 1;
    for (int64_t v = anyId; v >= 10; v /= 10) ++n;
    int32_t k = 5 - n;
    // Short ids grow to three or five digits: 5 becomes 500, 12 becomes 120, 123 stays, 1234
    // becomes 12340. With more than five digits e is negative and the tail is cut off.
    int32_t e = k > 1 ? k - 2 : k;
    int64_t v = anyId;
    for (; e > 0; --e) v *= 10;
    for (; e < 0; ++e) v /= 10;
    areaId = static_cast<int32_t>(v);
    return true;
}

bool AreaUtility::TryGetModuleId(const std::string& moduleName, int32_t& moduleId) {
    moduleId = 0;
    int32_t n = 0;
    // A number too large for the id range is no module id.
    auto prefixed = [&](const char* p, int32_t base) {
        // The limit is checked before the addition, so base + n cannot overflow.
        if (moduleName.rfind(p, 0) != 0 || !ParseDigits(moduleName, 2, n) || n > INT32_MAX - base) return false;
        moduleId = base + n;
        return true;
    };
    // AS counts only with exactly four digits, the width TryGetModuleName pads to. AS12 goes on to
    // the pattern search and fails there.
    if (moduleName.size() == 6 && prefixed("AS", 90000)) return true;
    if (prefixed("GS", 80000) || prefixed("FS", 70000) || prefixed("GF", 60000) || prefixed("RE", 50000)) return true;
    std::string name;
    if (!TryGetAreaName(moduleName, name)) return false;
    size_t a = name.find('A');
    int32_t w = 0;
    if (a == std::string::npos) {
        if (!ParseDigits(name, 1, w)) return false;
        moduleId = 100 + w;
        return true;
    }
    int32_t area = 0;
    if (!ParseDigits(name.substr(0, a), 1, w) || !ParseDigits(name, a + 1, area)) return false;
    moduleId = 10000 + w * 100 + area;
    return true;
}

bool AreaUtility::TryGetModuleName(int64_t anyId, std::string& moduleName) {
    moduleName.clear();
    int32_t a = 0;
    if (!TryGetAreaId(anyId, a)) return false;
    if (a == 0) {
        moduleName = "DefaultModule";
        return true;
    }
    std::string rest = std::to_string(a % 10000);
    switch (a / 10000) {
        case 1: return TryGetAreaName(a, moduleName);
        // Ids from 20000 name the same areas as those from 10000: 20203 becomes 10203 and gives
        // W2A3.
        case 2: return TryGetAreaName(a - 10000, moduleName);
        case 5: moduleName = "RE" + rest; return true;
        case 6: moduleName = "GF" + rest; return true;
        case 7: moduleName = "FS" + rest; return true;
        case 8: moduleName = "GS" + rest; return true;
        case 9: moduleName = "AS" + std::string(4 - std::min<size_t>(4, rest.size()), '0') + rest; return true;
        default: return false;
    }
}

bool AreaUtility::IsBranchRoom(const std::string& moduleName) {
    int32_t id = 0;
    if (!TryGetModuleId(moduleName, id)) return false;
    // W99A1 is 19901, and 199 - 100 gives world 99. A bare W99 is 199 and gives -99, so a world
    // name alone is no branch room.
    return IsBranchRoom(id / 100 - 100);
}

bool AreaUtility::IsBranchRoom(int32_t worldId) {
    return std::find(BranchRoomWorlds.begin(), BranchRoomWorlds.end(), worldId) != BranchRoomWorlds.end();
}

}  // namespace AssetBundleMgr
