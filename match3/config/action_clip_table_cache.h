#pragma once
// Readers over the view clip tables that read their record once, on first
// use, and then answer from plain fields. Read by the logic thread and the
// main thread: the fill runs once per cache (FillOnce), so a cache is seen
// filled only with all its values stored. The table's byte buffer must
// outlive the caches.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "match3/config/level_data_view_config_generated.h"
#include "match3/core/action_clip_enum.h"
#include "match3/core/fill_once.h"

namespace Core {

class ActionKeyCache {
public:
    explicit ActionKeyCache(const LevelDataViewConfig::ActionKey* table) : _table(table) {}
    // The same array on every call.
    const std::vector<int32_t>& GetSubKeysArray() const {
        isInit.ensure([this] { fill(); });
        return subKeys;
    }

private:
    void fill() const;
    const LevelDataViewConfig::ActionKey* _table;
    FillOnce isInit;
    mutable std::vector<int32_t> subKeys;
};

class ActionClipTableCache {
public:
    // The table must be present.
    explicit ActionClipTableCache(const LevelDataViewConfig::ActionClipTable* table);

private:
    static inline const std::string noName;

public:
    // The record's plain values at once, for a caller that reads several.
    struct Values {
        int32_t actionClipEnum = 0;
        float startTime = 0, lastTime = 0;
        int32_t nodesLength = 0, paramLength = 0;
        float offsetX = 0, offsetY = 0, offsetZ = 0;
        // Bit i tells that Param(i) is "1", for the first 32 strings: the flag
        // strings the executors test on every run, tested once here.
        uint32_t paramFlagBits = 0;
        // Nodes(0), or an empty name when the clip names no node.
        const std::string* firstNodeName = &noName;
    };
    const Values& Read() const { return ensure(), values; }

    int32_t ActionClipEnum() const { return ensure(), values.actionClipEnum; }
    float StartTime() const { return ensure(), values.startTime; }
    float LastTime() const { return ensure(), values.lastTime; }
    int32_t NodesLength() const { return ensure(), values.nodesLength; }
    int32_t ParamLength() const { return ensure(), values.paramLength; }
    float OffsetX() const { return ensure(), values.offsetX; }
    float OffsetY() const { return ensure(), values.offsetY; }
    float OffsetZ() const { return ensure(), values.offsetZ; }
    // Index errors throw std::out_of_range.
    const std::string& Nodes(int32_t i) const { return ensure(), _nodes.at(static_cast<std::size_t>(i)); }
    const std::string& Param(int32_t i) const { return ensure(), _params.at(static_cast<std::size_t>(i)); }
    uint32_t ParamFlagBits() const { return ensure(), values.paramFlagBits; }
    const std::string& FirstNodeName() const { return ensure(), *values.firstNodeName; }

private:
    void ensure() const { isInit.ensure([this] { fill(); }); }
    void fill() const;
    const LevelDataViewConfig::ActionClipTable* _table;
    FillOnce isInit;
    mutable Values values;
    mutable std::vector<std::string> _nodes;
    mutable std::vector<std::string> _params;
};

class ActionTrackTableCache {
public:
    // The table must be present.
    explicit ActionTrackTableCache(const LevelDataViewConfig::ActionTrackTable* table);
    int32_t ClipsLength() const { return ensure(), clipsLength; }
    const ActionClipTableCache& Clips(int32_t i) const {
        return ensure(), *_actionClipTableCacheValues.at(static_cast<std::size_t>(i));
    }

private:
    void ensure() const { isInit.ensure([this] { fill(); }); }
    void fill() const;
    const LevelDataViewConfig::ActionTrackTable* _table;
    FillOnce isInit;
    mutable int32_t clipsLength = 0;
    mutable std::vector<std::unique_ptr<ActionClipTableCache>> _actionClipTableCacheValues;
};

class ActionGroupTableCache {
public:
    explicit ActionGroupTableCache(const LevelDataViewConfig::ActionGroupTable* table) : _table(table) {}
    int32_t TracksLength() const { return ensure(), tracksLength; }
    const ActionTrackTableCache& Tracks(int32_t i) const {
        return ensure(), *_actionTrackTableCaches.at(static_cast<std::size_t>(i));
    }
    // Every clip of every track, in track order, and their kinds as KindBit
    // bits: gathered once, so that a walk over a group's clips is one loop and
    // a caller after a few kinds can pass most groups by.
    const std::vector<const ActionClipTableCache*>& AllClips() const { return ensureKinds(), allClips; }
    uint64_t ClipKinds() const { return ensureKinds(), clipKinds; }
    int32_t ClipsCount() const { return static_cast<int32_t>(AllClips().size()); }
    // A bit per ActionClipEnum value; every number outside the enumeration shares the top bit.
    static constexpr uint64_t KindBit(int32_t kind) {
        return kind >= 0 && kind < 63 ? uint64_t{1} << kind : uint64_t{1} << 63;
    }

private:
    void ensure() const { isInit.ensure([this] { fill(); }); }
    void fill() const;
    void ensureKinds() const { kindsInit.ensure([this] { fillKinds(); }); }
    void fillKinds() const;
    const LevelDataViewConfig::ActionGroupTable* _table;
    FillOnce isInit;
    FillOnce kindsInit;
    mutable int32_t tracksLength = 0;
    mutable uint64_t clipKinds = 0;
    mutable std::vector<const ActionClipTableCache*> allClips;
    mutable std::vector<std::unique_ptr<ActionTrackTableCache>> _actionTrackTableCaches;
};

// Authoring form of the same clip description (the clip preview of the tools).
struct ActionClipSubKeyData {
    SubKeyEnum subKeyEnum = SubKeyEnum::ItemState;
    int32_t subKeyValue = 0;
    int32_t subKeyValueType = 0;
};
struct ActionClipKeyData {
    std::vector<int32_t> subKeys;
    std::vector<int32_t> subKeyTypes;
};
struct ActionClipData {
    ::Core::ActionClipEnum actionClipEnum = ::Core::ActionClipEnum::DelayClip;
    float startTime = 0.0f;
    float lastTime = 0.0f;  // -1 for a clip without end
    std::vector<std::string> nodes;
    std::vector<std::string> param;
    float offsetX = 0.0f, offsetY = 0.0f, offsetZ = 0.0f;
};
struct ActionClipTrackData {
    std::vector<ActionClipData> clips;
};
struct ActionClipGroupData {
    std::vector<ActionClipTrackData> tracks;
};
struct ActionData {
    std::vector<ActionClipKeyData> keys;
    std::vector<ActionClipGroupData> groups;
    std::vector<std::string> customKeys;
    std::vector<float> customValues;
};

}  // namespace Core
