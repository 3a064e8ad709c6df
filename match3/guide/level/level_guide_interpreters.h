#pragma once
// The interpreters a guide step names by code: start and end triggers (each
// arms one condition per guide and calls back once when it holds), events
// run when a step shows or ends, and the highlight computation.

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "match3/bus/message_structs.h"
#include "match3/core/item_type.h"
#include "match3/core/row_col.h"
#include "match3/guide/level/level_guide_config.h"

namespace Core {

class LevelGuideRunner;

using LevelGuideCallback = std::function<void()>;

class ILevelGuideTriggerInterpreter {
public:
    virtual ~ILevelGuideTriggerInterpreter() = default;
    virtual void Invoke(const GuideText& data, const LevelGuideConfig& step, LevelGuideCallback callback) = 0;
    virtual void Clear(const LevelGuideConfig& step) = 0;
    virtual void Dispose() = 0;
};

class ILevelGuideEventInterpreter {
public:
    virtual ~ILevelGuideEventInterpreter() = default;
    virtual void Invoke(const GuideText& data, const LevelGuideConfig& step) = 0;
};

class ILevelGuideHighlightsInterpreter {
public:
    virtual ~ILevelGuideHighlightsInterpreter() = default;
    virtual std::vector<RowCol> Invoke(const GuideText& data) = 0;
};

// Observer handles by guide id; shared by the trigger kinds.
class LevelGuideTriggerBase : public ILevelGuideTriggerInterpreter {
public:
    void Clear(const LevelGuideConfig& step) override { ClearGuide(step.guideId); }
    void Dispose() override;
    // Armed guides (for diagnostics and tests).
    size_t ArmedCount() const { return m_handles.size(); }

protected:
    virtual void ClearGuide(int32_t guideId);
    void Arm(int32_t guideId, uint32_t eventId, std::function<bool()> holds, LevelGuideCallback callback,
             std::function<void()> afterFire = {});
    // An unsigned decimal event id, or none.
    static std::optional<uint32_t> ParseEventId(const std::string& text);

    std::map<int32_t, uint32_t> m_handles;
};

// Code 1: the first raising of the event.
class RegisterEventLevelGuideTriggerInterpreter final : public LevelGuideTriggerBase {
public:
    void Invoke(const GuideText& data, const LevelGuideConfig& step, LevelGuideCallback callback) override;
};

// Code 2: the swap state with one of the listed kinds visible on the board.
class EnterSwapAndCheckItemTypeLevelGuideTriggerInterpreter final : public LevelGuideTriggerBase {
public:
    void Invoke(const GuideText& data, const LevelGuideConfig& step, LevelGuideCallback callback) override;
    // Whether the running level's view shows one of the kinds.
    static bool CheckItemType(const std::set<ItemType>& kinds);
};

// Code 3: an activity guide reported by the logic, shown at most once per record.
class ActivityLevelGuideTriggerInterpreter final : public LevelGuideTriggerBase {
public:
    explicit ActivityLevelGuideTriggerInterpreter(LevelGuideRunner& manager) : manager_(manager) {}
    void Invoke(const GuideText& data, const LevelGuideConfig& step, LevelGuideCallback callback) override;
    // A kind by its value name or number.
    static std::optional<GuideType> ParseGuideType(const std::string& text);
    static std::string GuideTypeName(GuideType type);

private:
    static bool IsPresent(GuideType type);
    LevelGuideRunner& manager_;
};

// Code 4: the event, once more than 0.85 s of unscaled time have passed since arming.
class TimerRegisterEventLevelGuideTriggerInterpreter final : public LevelGuideTriggerBase {
public:
    static constexpr float MinDelay = 0.85f;
    void Invoke(const GuideText& data, const LevelGuideConfig& step, LevelGuideCallback callback) override;
    void Dispose() override;

protected:
    void ClearGuide(int32_t guideId) override;

private:
    std::map<int32_t, float> m_handlesTimer;
};

// Event 1: an extra guide is done.
class ExtrasGuideSaveLevelGuideEventInterpreter final : public ILevelGuideEventInterpreter {
public:
    explicit ExtrasGuideSaveLevelGuideEventInterpreter(LevelGuideRunner& manager) : manager_(manager) {}
    void Invoke(const GuideText& data, const LevelGuideConfig& step) override;

private:
    LevelGuideRunner& manager_;
};

// Event 2: whether the tool in hand may be cancelled (1 blocks it).
class ToolsCanCancelGuideEventInterpreter final : public ILevelGuideEventInterpreter {
public:
    void Invoke(const GuideText& data, const LevelGuideConfig& step) override;
};

// Highlights 1: the cells that show the listed kinds.
class ItemTypeLevelGuideHighlightsInterpreter final : public ILevelGuideHighlightsInterpreter {
public:
    std::vector<RowCol> Invoke(const GuideText& data) override;
};

}  // namespace Core
