/*
 * Decides which extra guides a level may offer, from catalog rows and the finished keys kept in a
 * record the caller passes in. Init must fill the list before CheckGuide has anything to offer.
 * CheckGuide first brings the finished keys over from the record, then matches what is left
 * against the level's item kinds. Finished guides are erased from the list, so the later steps
 * need no test for them.
 */
#include "match3/scene/level_guide_extras_manager.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <stdexcept>

#include "match3/bridge/match3_log_bridge.h"

namespace Core {

namespace {

// Empty pieces are dropped, so "a;;b" gives two parts and an empty text gives none.
std::vector<std::string> split(const std::string& text, char sep) {
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find(sep, start);
        if (end == std::string::npos) end = text.size();
        if (end > start) parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

}  // namespace

LevelGuideExtrasManager& LevelGuideExtrasManager::Instance() {
    static LevelGuideExtrasManager instance;
    return instance;
}

std::optional<ItemType> LevelGuideExtrasManager::ParseItemType(const std::string& name) {
    // Built once, on the first call, by asking for the name of each value from 0 to 99999. If two
    // values share a name, emplace keeps the lower one.
    static const std::map<std::string, ItemType> byName = [] {
        std::map<std::string, ItemType> m;
        for (int32_t v = 0; v < 100000; ++v) {
            if (const char* n = ItemTypeName(static_cast<ItemType>(v))) m.emplace(n, static_cast<ItemType>(v));
        }
        return m;
    }();
    auto it = byName.find(name);
    if (it == byName.end()) return std::nullopt;
    return it->second;
}

void LevelGuideExtrasManager::Init(const std::vector<LevelGuideCatalogRow>& catalogs, bool changeAb) {
    if (changeAb) {
        m_levelExtraGuideList.clear();
        m_finishGuide.clear();
    }
    // A list that still holds guides is kept as it is; a rebuild needs changeAb or an empty list.
    if (!m_levelExtraGuideList.empty()) return;
    std::vector<const LevelGuideCatalogRow*> extras;
    std::vector<const LevelGuideCatalogRow*> globals;
    for (const auto& row : catalogs) {
        if (row.type == 1) extras.push_back(&row);
        if (row.type == 2) globals.push_back(&row);
    }
    // Exactly one global row is required, because its data becomes the single key that marks the
    // first-time pass as done.
    if (extras.empty() || globals.size() != 1) return;
    m_globalGuideExtras = globals.front()->data;
    for (const LevelGuideCatalogRow* row : extras) {
        // For example "12;A,B;x" gives pass level 12, the kinds A and B, and the key "A,B;x". A
        // row without exactly three non-empty parts is skipped without a log.
        const std::vector<std::string> parts = split(row->data, ';');
        if (parts.size() != 3) continue;
        LevelExtraGuideItem item;
        const std::string& level = parts[0];
        auto [p, ec] = std::from_chars(level.data(), level.data() + level.size(), item.passLevel);
        // The whole part must be a number: "12a" parses 12 but stops before the end, so the row is
        // refused.
        if (ec != std::errc() || p != level.data() + level.size()) {
            Match3LogBridge::LogError("LevelGuideExtrasManager: pass level is no number in guide " +
                                      std::to_string(row->id));
            continue;
        }
        item.itemType = parts[1];
        item.itemName = parts[2];
        item.guideId = row->id;
        bool ok = true;
        for (const std::string& kind : split(parts[1], ',')) {
            auto t = ParseItemType(kind);
            if (!t) {
                Match3LogBridge::LogError("LevelGuideExtrasManager: unknown item kind " + kind + " in guide " +
                                          std::to_string(row->id));
                // One unknown kind drops the whole guide, not just that kind.
                ok = false;
                break;
            }
            item.itemTypes.insert(*t);
        }
        if (ok) m_levelExtraGuideList.push_back(std::move(item));
    }
    // Equal pass levels keep their catalog order.
    std::stable_sort(m_levelExtraGuideList.begin(), m_levelExtraGuideList.end(),
                     [](const LevelExtraGuideItem& a, const LevelExtraGuideItem& b) { return a.passLevel < b.passLevel; });
}

void LevelGuideExtrasManager::LuaInit(ILuaLevelGuideRecord& record) {
    // Once a finished key is held in memory, the record is not asked again.
    if (!m_finishGuide.empty()) return;
    for (const auto& item : m_levelExtraGuideList) {
        if (record.Contains(item.Key())) m_finishGuide.insert(item.Key());
    }
    if (record.Contains(m_globalGuideExtras)) m_finishGuide.insert(m_globalGuideExtras);
    RemoveFinishGuide();
}

void LevelGuideExtrasManager::FirstTriggeredKeyGuide(int32_t levelNum, ILuaLevelGuideRecord& record) {
    for (const auto& item : m_levelExtraGuideList) {
        // Guides at or below the current level count as finished. At level 20, pass levels 5 and
        // 20 are marked and 30 stays open.
        if (item.passLevel > levelNum) continue;
        record.Set(item.Key());
        m_finishGuide.insert(item.Key());
    }
    // Setting the global key keeps this pass from running again; the save comes after all the keys
    // are set.
    record.Set(m_globalGuideExtras);
    record.SaveGuideExtrasRecord();
    m_finishGuide.insert(m_globalGuideExtras);
    RemoveFinishGuide();
}

std::optional<std::set<int32_t>> LevelGuideExtrasManager::CheckGuide(int32_t levelNum,
                                                                     const std::set<ItemType>& levelItems,
                                                                     ILuaLevelGuideRecord& record) {
    if (m_levelExtraGuideList.empty()) return std::nullopt;
    // Must come before the global key test, which reads the finished set filled here.
    LuaInit(record);
    if (m_finishGuide.count(m_globalGuideExtras) == 0) FirstTriggeredKeyGuide(levelNum, record);
    for (const auto& item : m_levelExtraGuideList) {
        if (item.passLevel == levelNum) return std::nullopt;
    }
    // An empty set means that no kind matched, unlike nullopt, which means that no extra guide is
    // considered for this level.
    std::set<int32_t> ids;
    for (const auto& item : m_levelExtraGuideList) {
        for (ItemType t : item.itemTypes) {
            if (levelItems.count(t) != 0) {
                ids.insert(item.guideId);
                // One shared kind is enough to offer the guide.
                break;
            }
        }
    }
    return ids;
}

void LevelGuideExtrasManager::RemoveFinishGuide() {
    // Walks backwards, so an erase shifts only items already visited.
    for (size_t i = m_levelExtraGuideList.size(); i-- > 0;) {
        if (m_finishGuide.count(m_levelExtraGuideList[i].Key()) != 0) {
            m_levelExtraGuideList.erase(m_levelExtraGuideList.begin() + static_cast<std::ptrdiff_t>(i));
        }
    }
}

void LevelGuideExtrasManager::EnterGameCheck(int32_t levelNum, ILuaLevelGuideRecord& record) {
    for (size_t i = 0; i < m_levelExtraGuideList.size(); ++i) {
        if (m_levelExtraGuideList[i].passLevel != levelNum) continue;
        // The key is taken before the erase, which destroys the item it is built from.
        const std::string key = m_levelExtraGuideList[i].Key();
        m_finishGuide.insert(key);
        record.SaveGuideExtrasRecordOnce(key);
        m_levelExtraGuideList.erase(m_levelExtraGuideList.begin() + static_cast<std::ptrdiff_t>(i));
        return;
    }
}

void LevelGuideExtrasManager::SaveGuideExtrasRecordOnce(const std::string& key) {
    // Updates only this object's memory; no record is written here.
    m_finishGuide.insert(key);
    RemoveFinishGuide();
}

}  // namespace Core
