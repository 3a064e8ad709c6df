/*
 * Answers questions about furniture ids from flatbuffer tables that are checked and indexed once
 * at load. RuntimeFidTable turns the pair file into a map from fid to position, and its per-fid
 * getters use that position in the parallel vectors of the set it keeps open. FnGroupTable maps a
 * node's fid to its group, so any style or state of the node finds the same entry. AreaColorMap
 * copies its rows out and keeps no table. Loading starts by clearing the old contents, so struct
 * pointers and spans handed out earlier must not be held across a new Load or a Dispose.
 */
#include "tables/fid_tables.h"

#include <algorithm>
#include <cstdio>

#include "tables/table_accessor.h"

namespace tables {

using namespace FIDConfig;

namespace {

std::string FidText(int64_t fid) { return std::to_string(fid); }

}  // namespace

std::optional<std::string> RuntimeFidTable::WorldSetName(int32_t world) {
    // The range matches the two decimal digits a fid has for its world. World 2 gives
    // FurnitureID_W02_c, while 100 would widen the name.
    if (world < 0 || world > 99) return std::nullopt;
    char buf[32];
    std::snprintf(buf, sizeof buf, "FurnitureID_W%02d_c", world);
    return std::string(buf);
}

std::optional<std::string> RuntimeFidTable::WorldPairName(int32_t world) {
    std::optional<std::string> set = WorldSetName(world);
    if (!set) return std::nullopt;
    // The two names differ only in their last letter, so this relies on WorldSetName ending in the
    // "c" that is overwritten here.
    set->back() = 'p';
    return set;
}

// Clearing index_ together with set_ matters: GetIndex then returns -1 for everything, and that is
// what stops the getters from reading through the released set.
void RuntimeFidTable::Dispose() {
    set_.reset();
    setName_.clear();
    fnCount_ = 0;
    perFid_ = 0;
    index_.clear();
    navObs_.clear();
    navObsIds_.clear();
    behaviourCount_ = 0;
}

// The new set stays in a local until everything is built, and each failure returns before any
// member is filled. A failed Load therefore leaves the table empty, without the previous area's
// data.
bool RuntimeFidTable::Load(config::FlatbufferObjManager& manager, const std::string& setName,
                           const std::string& pairName) {
    Dispose();
    if (setName.empty() || pairName.empty()) return false;  // the scope has no fid tables
    auto set = KeptTable<RunTimeFIDSet>::Open(manager, setName);
    auto pair = KeptTable<RuntimeFidPair>::Open(manager, pairName);
    if (!set || !pair) return false;
    const RunTimeFIDSet* s = set->table;
    if (s->FnCount() < 0 || s->FnCount() > kMaxFnCount) {
        LogTableWarning(setName + ": FnCount " + std::to_string(s->FnCount()) + " outside 0 to " +
                        std::to_string(kMaxFnCount) + "; the set is not used");
        return false;
    }
    // The four per-fid vectors are parallel; an index past the shortest has no entry.
    const uint32_t lengths[] = {Length(s->FidSet()), Length(s->FidBytes()), Length(s->FidClickTypes()),
                                Length(s->FidCameraPoses())};
    // Taking the shortest length keeps one position valid in all four vectors. With lengths 10,
    // 10, 8 and 10, perFid_ is 8, and pairs that point at 8 or 9 are dropped below.
    perFid_ = *std::min_element(std::begin(lengths), std::end(lengths));
    if (*std::max_element(std::begin(lengths), std::end(lengths)) != perFid_)
        LogTableWarning(setName + ": per-fid vectors of " + std::to_string(lengths[0]) + ", " +
                        std::to_string(lengths[1]) + ", " + std::to_string(lengths[2]) + " and " +
                        std::to_string(lengths[3]) + " entries; " + std::to_string(perFid_) + " are used");

    // The fid map, sized once; the first pair of a fid wins.
    const auto* pairs = pair->table->FIdPairs();
    index_.Reserve(Length(pairs));
    size_t dropped = 0;
    for (uint32_t i = 0; i < Length(pairs); ++i) {
        const FIDPair* p = pairs->Get(i);
        // The getters do not check the position again, so a pair that passes here must be valid
        // for all four vectors.
        if (p->FidIndex() < 0 || static_cast<uint32_t>(p->FidIndex()) >= perFid_) {
            ++dropped;
            continue;
        }
        // A repeated fid is ignored without a log and is not counted in dropped.
        index_.TryAdd(p->Fid(), p->FidIndex());
    }
    if (dropped != 0)
        LogTableWarning(pairName + ": " + std::to_string(dropped) + " pairs index past the per-fid vectors; dropped");
    // `pairs` points into these bytes and must not be used after this line.
    pair.reset();  // the pair bytes go back as soon as the map stands

    const auto* nav = s->FidToNavObses();
    navObs_.Reserve(Length(nav));
    // The obstacle ids of all fids lie end to end in navObsIds_, and each fid stores only where
    // its run begins and how long it is. Two entries with 2 and 3 ids become {0, 2} and {2, 3}.
    for (uint32_t i = 0; i < Length(nav); ++i) {
        const FidToNavObs* e = nav->Get(i);
        const uint32_t n = Length(e->ObstaclemMapIDs());
        // An empty list is skipped before the fid is entered, so a later entry for the same fid
        // can still supply its maps.
        if (n == 0) continue;
        // The span takes the vector's size as its start, so it must be made before the ids are
        // appended. When the fid is already present, nothing is appended and the first list stays.
        if (!navObs_.TryAdd(e->Fid(), Span{static_cast<uint32_t>(navObsIds_.size()), n})) continue;
        for (uint32_t k = 0; k < n; ++k) navObsIds_.push_back(At(e->ObstaclemMapIDs(), k));
    }
    behaviourCount_ = Length(s->FidToBehaviours());
    fnCount_ = s->FnCount();
    setName_ = setName;
    set_ = std::move(set);
    return true;
}

int64_t RuntimeFidTable::FidBase() const { return set_ ? set_->table->FidBase() : 0; }

int32_t RuntimeFidTable::GetIndex(int64_t fid) const {
    if (!fid::IsFid(fid)) return -1;
    const int32_t* i = index_.Find(fid);
    return i == nullptr ? -1 : *i;
}

const FIDStruct* RuntimeFidTable::GetFidStruct(int64_t fid) const {
    const int32_t i = GetIndex(fid);
    // A position of 0 or more exists only after a successful Load, so set_ needs no check of its
    // own here or in the getters below.
    return i < 0 ? nullptr : set_->table->FidSet()->Get(static_cast<uint32_t>(i));
}

std::optional<std::string> RuntimeFidTable::GetAssetLocation(int64_t fid, std::string_view suffix) const {
    const int32_t i = GetIndex(fid);
    if (i < 0) return std::nullopt;
    const flatbuffers::String* base = set_->table->FidBytes()->Get(static_cast<uint32_t>(i))->PathBase();
    if (base == nullptr) {
        LogTableWarning(setName_ + ": fid " + FidText(fid) + " has no PathBase");
        return std::nullopt;
    }
    // The limit covers base and suffix together, and exactly 1024 bytes still pass. The 14
    // characters of "_section.bytes" leave 1010 for PathBase.
    if (base->size() + suffix.size() > kByteBuilderSize) {
        LogTableWarning(setName_ + ": fid " + FidText(fid) + " has a PathBase of " + std::to_string(base->size()) +
                        " bytes, more than the location builder holds");
        return std::nullopt;
    }
    return base->str().append(suffix);
}

int32_t RuntimeFidTable::GetClickType(int64_t fid) const {
    const int32_t i = GetIndex(fid);
    // An unknown fid gives 0, which callers read the same way as a fid whose tap does nothing.
    return i < 0 ? 0 : set_->table->FidClickTypes()->Get(static_cast<uint32_t>(i))->ClickType();
}

std::optional<std::array<float, 3>> RuntimeFidTable::GetCameraPos(int64_t fid) const {
    const int32_t i = GetIndex(fid);
    if (i < 0) return std::nullopt;
    const auto* pos = set_->table->FidCameraPoses()->Get(static_cast<uint32_t>(i))->CameraPos();
    if (Length(pos) != 3) return std::nullopt;
    return std::array<float, 3>{pos->Get(0), pos->Get(1), pos->Get(2)};
}

// This looks in navObs_ directly and not through GetIndex, so a fid that is absent from the pair
// file can still have maps. The span points into navObsIds_ and lasts until the next Load or
// Dispose.
std::span<const int64_t> RuntimeFidTable::GetObstacleMaps(int64_t fid) const {
    const Span* s = navObs_.Find(fid);
    if (s == nullptr) return {};
    return {navObsIds_.data() + s->begin, s->count};
}

GivingRule FnGroupTable::RuleOf(int32_t givingType) {
    switch (givingType) {
        case 0: return GivingRule::Always;
        case 1:
        case 2:
        case 3:
        case 5:
        case 6: return GivingRule::Gift;
        case 4: return GivingRule::Upgrade;
        // Any other number, negative ones included, makes the style unavailable instead of giving
        // it away.
        default: return GivingRule::Never;
    }
}

void FnGroupTable::Dispose() {
    table_.reset();
    groups_.clear();
    name_.clear();
}

bool FnGroupTable::Load(config::FlatbufferObjManager& manager, const std::string& name) {
    Dispose();
    if (name.empty()) return false;
    table_ = KeptTable<RunTimeFnInfo>::Open(manager, name);
    if (!table_) return false;
    name_ = name;
    const auto* groups = table_->table->FnGroupInfos();
    groups_.Reserve(Length(groups));
    for (uint32_t i = 0; i < Length(groups); ++i) {
        const FnGroupInfo* g = groups->Get(i);
        // Groups are keyed by FNId as stored, while GetGroup searches with style and state zeroed,
        // so an FNId with other final digits would never be found. The Find in the message cannot
        // be null, because TryAdd fails only when the key is there.
        if (!groups_.TryAdd(g->FNId(), i))
            LogTableWarning(name + ": node " + FidText(g->FNId()) + " repeated in group " + std::to_string(i) +
                            " (first in group " + std::to_string(*groups_.Find(g->FNId())) + "); the first stays");
        const uint32_t styles = Length(g->FId()), giving = Length(g->GivingType());
        // A mismatch is only reported here; StyleCount applies the shorter length when the styles
        // are walked.
        if (styles != giving)
            LogTableWarning(name + ": node " + FidText(g->FNId()) + " has " + std::to_string(styles) + " styles and " +
                            std::to_string(giving) + " giving types; " + std::to_string(std::min(styles, giving)) +
                            " are used");
    }
    return true;
}

const FnGroupInfo* FnGroupTable::GetGroup(int64_t fid) const {
    if (!table_ || !fid::IsFid(fid)) return nullptr;
    // Style and state are cleared before the search: 10102104200307, node 42 with style 3 and
    // state 7, is looked up as 10102104200000.
    const uint32_t* i = groups_.Find(fid::NodeFid(fid));
    return i == nullptr ? nullptr : table_->table->FnGroupInfos()->Get(*i);
}

uint32_t FnGroupTable::StyleCount(const FnGroupInfo* group) {
    if (group == nullptr) return 0;
    return std::min(Length(group->FId()), Length(group->GivingType()));
}

std::optional<std::string> FnGroupTable::GetGiftIcon(int64_t firstStyleFid) const {
    const FnGroupInfo* g = GetGroup(firstStyleFid);
    if (g == nullptr) return std::nullopt;
    // The bound comes from FId and IconPath, not from StyleCount, because the giving types play no
    // part in finding an icon.
    const uint32_t n = std::min(Length(g->FId()), Length(g->IconPath()));
    for (uint32_t k = 0; k < n; ++k) {
        // The whole fid is compared, state digits included. An empty or refused path moves on
        // instead of ending the search, so a later entry with the same style can still provide the
        // icon.
        if (At(g->FId(), k) != firstStyleFid) continue;
        std::string_view path = View(g->IconPath()->Get(k));
        if (path.empty()) continue;
        if (!CheckAssetName(path, name_, FidText(g->FNId()), "IconPath")) continue;
        return std::string(path);
    }
    return std::nullopt;
}

void AreaColorMap::Init(config::FlatbufferObjManager& manager) {
    map_.clear();
    // The table is a local and the shares are copied into map_, so its bytes are not needed once
    // Init returns.
    auto table = KeptTable<FurnitureID_AreaColorAllTable>::Open(manager, kTableName, true, /*tryGet=*/true);
    if (!table) table = KeptTable<FurnitureID_AreaColorAllTable>::Open(manager, kFallbackName);
    if (!table) {
        LogTableWarning("FlatbufferObjManager.GetObject Warning: FurnitureID_AreaColor.bin");
        return;
    }
    const auto* rows = table->table->Data();
    map_.Reserve(Length(rows));
    for (uint32_t i = 0; i < Length(rows); ++i) {
        const FurnitureID_AreaColorAll* r = rows->Get(i);
        AreaColorShare share{static_cast<float>(r->AreaColorContribution()) * 0.01f, r->ColorID(), r->AreaColorContribution()};
        if (!map_.TryAdd(r->FurnitureID(), share))
            LogTableWarning(std::string(kTableName) + ": fid " + FidText(r->FurnitureID()) + " repeated in row " +
                            std::to_string(i) + "; the first row stays");
    }
}

// Adds up the fractions of the given fids that belong to the colour; fids without a row or of
// another colour add nothing. Two shares of 50 reach 1.0 and complete it, one alone stops at 0.5.
// A fid listed twice in `present` counts twice.
bool AreaColorMap::IsComplete(int32_t colorId, std::span<const int64_t> present) const {
    float sum = 0.0f;
    for (int64_t fid : present) {
        const AreaColorShare* s = Find(fid);
        if (s != nullptr && s->colorId == colorId) sum += s->fraction;
    }
    return sum >= 1.0f;
}

}  // namespace tables
