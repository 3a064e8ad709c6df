#include "match3/board/hit_manager.h"
#include "match3/core/match_config.h"
#include "match3/core/nested_buffers.h"
#include "match3/items/color_item.h"

namespace Core {

int32_t ColorItem::MatchHits(GameItem* piece, MatchType matchType, int32_t hitGuid) {
    if (piece->level() < 1) return 0;
    // The match hit may destroy the piece; keep it alive to the end.
    std::shared_ptr<Item> keep = piece->self();
    const RowCol at = piece->getRowCol();
    auto& range = piece->execDestroyRange;
    range.push_back(RowCol(at.row - 1, at.col));
    range.push_back(RowCol(at.row + 1, at.col));
    range.push_back(RowCol(at.row, at.col - 1));
    range.push_back(RowCol(at.row, at.col + 1));
    HitSource source = HitSource::GenEffect;
    if (matchType == MatchType::Normal) source = HitSource::Match;
    if (matchType == MatchType::Cleaner) source = HitSource::Cleaner;
    if (matchType == MatchType::Selected) source = HitSource::Five;
    const ColorType color = piece->color();
    HitManager::execHitInfo(1005, at, HitProperty(source, color, HitSource::None, -1), hitGuid);
    // A copy: the hits may send the piece back to its pool and out again,
    // and may match another piece meanwhile.
    static thread_local NestedBuffers<RowCol> copies;
    auto lease = copies.take();
    std::vector<RowCol>& around = lease.get();
    around.assign(range.begin(), range.end());
    HitManager::execHitInfo(1006, around, HitProperty(HitSource::Match, color, HitSource::None, -1), hitGuid);
    return 2;
}

int32_t ColorItem::onMatch(MatchType matchType, int32_t hitGuid) { return MatchHits(this, matchType, hitGuid); }

}  // namespace Core
