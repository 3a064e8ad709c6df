/*
 * Answers point-in-polygon queries and builds id lookups directly over the home data tables,
 * without copying table entries. The polygon test walks the edges and flips a flag at each
 * crossing to the right of the point; the array form stops at the first polygon that contains it.
 * The index builders share one template, and an absent table or list gives an empty map.
 */
#include "data/blob/home_data_blob.h"

namespace HomeDataBlob {

bool PolyContains(const flatbuffers::Vector<const Float2*>* polyUV, float x, float y) {
    if (polyUV == nullptr || polyUV->size() == 0) return false;
    bool inside = false;
    flatbuffers::uoffset_t n = polyUV->size();
    // The count is unsigned, so n - 1 relies on the empty check above.
    for (flatbuffers::uoffset_t i = 0, j = n - 1; i < n; j = i++) {
        const Float2* a = polyUV->Get(i);
        const Float2* b = polyUV->Get(j);
        // A vertex exactly at y counts as not above, so two edges meeting there are not both
        // counted by mistake. Horizontal edges are skipped, which keeps the divisor below from
        // being zero.
        if ((a->Y() > y) != (b->Y() > y)) {
            float crossX = (b->X() - a->X()) * (y - a->Y()) / (b->Y() - a->Y()) + a->X();
            if (x < crossX) inside = !inside;
        }
    }
    return inside;
}

bool PolyArrayContains(const PolyArrayBlob* polys, float x, float y) {
    if (polys == nullptr || polys->Polys() == nullptr) return false;
    for (const PolyBlob* p : *polys->Polys()) {
        if (PolyContains(p, x, y)) return true;
    }
    return false;
}

namespace {
template <class Vec, class Key>
std::unordered_map<int32_t, int32_t> FirstWins(const Vec* v, Key key) {
    std::unordered_map<int32_t, int32_t> index;
    if (v == nullptr) return index;
    // emplace leaves an existing key alone, so a duplicate id keeps its first position.
    for (flatbuffers::uoffset_t i = 0; i < v->size(); ++i) index.emplace(key(v->Get(i)), static_cast<int32_t>(i));
    return index;
}
}  // namespace

std::unordered_map<int32_t, int32_t> BuildCoverIndex(const HomeDataCoverListBlob* table) {
    return FirstWins(table ? table->CoverList() : nullptr, [](const HomeDataCoverBlob* c) { return c->CoverID(); });
}

std::unordered_map<int32_t, int32_t> BuildNpcIndex(const HomeNpcToNavTypeDataBlob* table) {
    return FirstWins(table ? table->NpcToNavTypeDatas() : nullptr, [](const NpcToNavTypeData* d) { return d->NpcID(); });
}

std::unordered_map<int32_t, int32_t> BuildNavTypeIndex(const HomeNavTypeToRegionDataBlob* table) {
    return FirstWins(table ? table->NavTypeToRegionData() : nullptr, [](const HomeNavTypeToRegionData* d) { return d->NavType(); });
}

}  // namespace HomeDataBlob
