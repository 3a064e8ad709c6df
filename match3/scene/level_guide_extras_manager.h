#pragma once
// The extra tutorial guides: a guide that teaches item kinds at a pass level
// is offered in a later level that holds those kinds, unless the player has
// finished it. The finished record is held by the Lua side.

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "match3/core/item_type.h"

namespace Core {

struct LevelGuideCatalogRow {
    int32_t id = 0;
    int32_t type = 0;  // 0 per level, 1 extra guide, 2 global key, 3 always
    std::string data;
};

struct LevelExtraGuideItem {
    int32_t passLevel = 0;
    std::string itemType;
    std::string itemName;
    int32_t guideId = 0;
    std::set<ItemType> itemTypes;
    std::string Key() const { return itemType + ";" + itemName; }
};

// The finished-guide record of the Lua side.
class ILuaLevelGuideRecord {
public:
    virtual ~ILuaLevelGuideRecord() = default;
    virtual bool Contains(const std::string& key) const = 0;
    virtual void Set(const std::string& key) = 0;
    virtual void SaveGuideExtrasRecord() = 0;
    virtual void SaveGuideExtrasRecordOnce(const std::string& key) = 0;
};

class LevelGuideExtrasManager {
public:
    static LevelGuideExtrasManager& Instance();

    // Builds the list from the catalogs (emptied first when the A/B set changed).
    void Init(const std::vector<LevelGuideCatalogRow>& catalogs, bool changeAb);
    // The extra guides for the level; nothing when the list is empty or the
    // level teaches a listed item itself.
    std::optional<std::set<int32_t>> CheckGuide(int32_t levelNum, const std::set<ItemType>& levelItems,
                                                ILuaLevelGuideRecord& record);
    void EnterGameCheck(int32_t levelNum, ILuaLevelGuideRecord& record);
    void SaveGuideExtrasRecordOnce(const std::string& key);

    const std::vector<LevelExtraGuideItem>& list() const { return m_levelExtraGuideList; }
    const std::set<std::string>& finished() const { return m_finishGuide; }

    // An ItemType by its name; nothing for a name that is none.
    static std::optional<ItemType> ParseItemType(const std::string& name);

private:
    void LuaInit(ILuaLevelGuideRecord& record);
    void FirstTriggeredKeyGuide(int32_t levelNum, ILuaLevelGuideRecord& record);
    void RemoveFinishGuide();

    std::set<std::string> m_finishGuide;
    std::string m_globalGuideExtras;
    std::vector<LevelExtraGuideItem> m_levelExtraGuideList;
};

}  // namespace Core
