#include "match3/items/color_item.h"
#include "match3/board/hit_manager.h"
#include "match3/core/match_config.h"

namespace Core {

int32_t ColorItem::onMatch(MatchType matchType, int32_t hitGuid) {
    if (level() < 1) return 0;
    // The match hit may destroy this piece; keep it alive to the end.
    std::shared_ptr<Item> keep = self();
    const RowCol at = getRowCol();
    execDestroyRange.push_back(RowCol(at.row - 1, at.col));
    execDestroyRange.push_back(RowCol(at.row + 1, at.col));
    execDestroyRange.push_back(RowCol(at.row, at.col - 1));
    execDestroyRange.push_back(RowCol(at.row, at.col + 1));
    HitSource source = HitSource::GenEffect;
    if (matchType == MatchType::Normal) source = HitSource::Match;
    if (matchType == MatchType::Cleaner) source = HitSource::Cleaner;
    if (matchType == MatchType::Selected) source = HitSource::Five;
    HitManager::execHitInfo(1005, at, HitProperty(source, color(), HitSource::None, -1), hitGuid);
    HitManager::execHitInfo(1006, execDestroyRange, HitProperty(HitSource::Match, color(), HitSource::None, -1),
                            hitGuid);
    return 2;
}

}  // namespace Core
