/*
 * Copies view clip records out of their FlatBuffers tables into plain fields, one level at a time.
 * Filling a group creates its track caches and filling a track creates its clip caches, but a new
 * cache reads nothing until its own first access. Gathering a group's kinds is a separate step on
 * top, which walks the public accessors and so fills the tracks and clips it passes.
 */
#include "match3/config/action_clip_table_cache.h"

#include <stdexcept>

namespace Core {

// A null key and a key without the vector both end as an empty array.
void ActionKeyCache::fill() const {
    const auto* v = _table != nullptr ? _table->SubKeys() : nullptr;
    const uint32_t n = v != nullptr ? v->size() : 0;
    subKeys.resize(n);
    for (uint32_t i = 0; i < n; ++i) subKeys[i] = v->Get(i);
}

ActionClipTableCache::ActionClipTableCache(const LevelDataViewConfig::ActionClipTable* table) : _table(table) {
    // Refused here because fill reads _table without a null check.
    if (table == nullptr) throw std::invalid_argument("ActionClipTableCache needs a clip table");
}

void ActionClipTableCache::fill() const {
    Values& v = values;
    v.actionClipEnum = _table->ActionClipEnum();
    v.startTime = _table->StartTime();
    v.lastTime = _table->LastTime();
    v.nodesLength = _table->Nodes() != nullptr ? static_cast<int32_t>(_table->Nodes()->size()) : 0;
    v.paramLength = _table->Param() != nullptr ? static_cast<int32_t>(_table->Param()->size()) : 0;
    v.offsetX = _table->OffsetX();
    v.offsetY = _table->OffsetY();
    v.offsetZ = _table->OffsetZ();
    _nodes.resize(static_cast<std::size_t>(v.nodesLength));
    for (int32_t i = 0; i < v.nodesLength; ++i) {
        const auto* s = _table->Nodes()->Get(static_cast<uint32_t>(i));
        _nodes[i] = s != nullptr ? s->str() : std::string();
    }
    // The list is not touched again: the first name stays where it is.
    if (v.nodesLength > 0) v.firstNodeName = &_nodes.front();
    _params.resize(static_cast<std::size_t>(v.paramLength));
    for (int32_t i = 0; i < v.paramLength; ++i) {
        const auto* s = _table->Param()->Get(static_cast<uint32_t>(i));
        _params[i] = s != nullptr ? s->str() : std::string();
        // Just the exact string "1" sets a bit: {"1", "0", "1"} gives binary 101, so 5, while
        // "1.5" sets none. The bound on i keeps the shift inside the 32-bit word.
        if (i < 32 && _params[i].size() == 1 && _params[i][0] == '1') v.paramFlagBits |= uint32_t{1} << i;
    }
}

ActionTrackTableCache::ActionTrackTableCache(const LevelDataViewConfig::ActionTrackTable* table) : _table(table) {
    if (table == nullptr) throw std::invalid_argument("ActionTrackTableCache needs a track table");
}

void ActionTrackTableCache::fill() const {
    const auto* v = _table->Clips();
    clipsLength = v != nullptr ? static_cast<int32_t>(v->size()) : 0;
    _actionClipTableCacheValues.resize(static_cast<std::size_t>(clipsLength));
    for (int32_t i = 0; i < clipsLength; ++i)
        _actionClipTableCacheValues[i] = std::make_unique<ActionClipTableCache>(v->Get(static_cast<uint32_t>(i)));
}

void ActionGroupTableCache::fill() const {
    const auto* v = _table != nullptr ? _table->Tracks() : nullptr;
    tracksLength = v != nullptr ? static_cast<int32_t>(v->size()) : 0;
    _actionTrackTableCaches.resize(static_cast<std::size_t>(tracksLength));
    for (int32_t i = 0; i < tracksLength; ++i)
        _actionTrackTableCaches[i] = std::make_unique<ActionTrackTableCache>(v->Get(static_cast<uint32_t>(i)));
}

// Runs under kindsInit while TracksLength and Tracks go through isInit, so the two fills do not
// nest on one guard; AllClips or ClipKinds must not be called from here.
void ActionGroupTableCache::fillKinds() const {
    uint64_t kinds = 0;
    for (int32_t t = 0; t < TracksLength(); ++t) {
        const ActionTrackTableCache& track = Tracks(t);
        for (int32_t c = 0; c < track.ClipsLength(); ++c) {
            const ActionClipTableCache& clip = track.Clips(c);
            kinds |= KindBit(clip.ActionClipEnum());
            // The address stays good for the group's lifetime, since the track owns the clip
            // through a unique_ptr.
            allClips.push_back(&clip);
        }
    }
    clipKinds = kinds;
}

}  // namespace Core
