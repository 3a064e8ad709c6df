/*
 * Joins three farm tables into in-memory maps that answer which link lies at a position, where a
 * link lies and what it connects to. Init has to succeed before the lookups find anything; they
 * then read the maps without going back to the tables.
 */
#include "tables/locked_zone_links.h"

#include "tables/table_accessor.h"

namespace tables {

bool LockedZoneLinks::Init() {
    auto zones = KeptTable<Farm::LFZInfoTable>::Open(*manager_, kZoneTable);
    auto links = KeptTable<Farm::ConnectionInfoTable>::Open(*manager_, kConnectionTable);
    auto limits = KeptTable<Farm::FZVersionLimitInfoTable>::Open(*manager_, kVersionLimitTable);
    bool ok = zones && links && limits;
    // The maps are cleared after all three tables have opened, so a failed reload leaves their
    // earlier contents and the initialized flag as they were.
    if (ok) {
        byPosition_.clear();
        positions_.clear();
        neighbours_.clear();
        limited_.clear();
        const auto* z = zones->table->Data();
        for (uint32_t i = 0; i < Length(z); ++i) {
            const Farm::LFZInfo* row = z->Get(i);
            // The first row of a link id wins. Two ids at one position both keep that position,
            // but LinkAt gives the earlier one.
            if (positions_.count(row->LinkID())) continue;
            std::pair<int32_t, int32_t> pos{row->ForbiddenZoneX(), row->ForbiddenZoneY()};
            positions_.emplace(row->LinkID(), pos);
            byPosition_.try_emplace(pos, row->LinkID());
            neighbours_.try_emplace(row->LinkID());
        }
        const auto* c = links->table->Data();
        for (uint32_t i = 0; i < Length(c); ++i) {
            const Farm::ConnectionInfo* row = c->Get(i);
            auto a = neighbours_.find(row->LinkID1());
            auto b = neighbours_.find(row->LinkID2());
            if (a == neighbours_.end() || b == neighbours_.end()) continue;
            a->second.push_back(row->LinkID2());
            b->second.push_back(row->LinkID1());
        }
        const auto* l = limits->table->Data();
        for (uint32_t i = 0; i < Length(l); ++i) limited_.insert(l->Get(i)->LinkID());
        initialized_ = true;
    }
    return ok;
}

std::optional<int32_t> LockedZoneLinks::LinkAt(int32_t x, int32_t y) const {
    auto it = byPosition_.find({x, y});
    if (it == byPosition_.end()) return std::nullopt;
    return it->second;
}

std::optional<std::pair<int32_t, int32_t>> LockedZoneLinks::PositionOf(int32_t linkId) const {
    auto it = positions_.find(linkId);
    if (it == positions_.end()) return std::nullopt;
    return it->second;
}

// Null means an unlisted zone; a listed zone without connections gives an empty vector. The
// pointer refers into the map, and a later successful Init invalidates it.
const std::vector<int32_t>* LockedZoneLinks::Neighbours(int32_t linkId) const {
    auto it = neighbours_.find(linkId);
    return it == neighbours_.end() ? nullptr : &it->second;
}

}  // namespace tables
