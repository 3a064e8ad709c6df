#pragma once
// What the guides need of the scripts: the presenter that draws a step (the
// Lua global "GuideControlGroup"), the in-level record keeper ("LevelGuideManager"),
// the home guide's event sink ("GuideManager") and its progress source
// ("DataCollector"). The Lua host installs the lookups; without one a guide
// draws nothing and asks nothing.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "match3/scene/level_guide_extras_manager.h"

namespace Core {

using GuideText = std::optional<std::string>;

class IGuideControlGroup {
public:
    virtual ~IGuideControlGroup() = default;
    virtual void enterGuide(int32_t type, const GuideText& highlights, const GuideText& moves,
                            const GuideText& textPosition, int32_t textId, int32_t control_id, bool force,
                            int32_t style, const GuideText& data, float delay, int32_t showNpc,
                            int32_t showProgressBtn) = 0;
    virtual void exitGuide(int32_t type, const GuideText& highlights, const GuideText& moves,
                           const GuideText& textPosition, int32_t textId, int32_t control_id, bool force,
                           int32_t style, const GuideText& data, int32_t showNpc) = 0;
};

// The in-level guide's records, kept by the scripts. The extra-guide record
// operations come from ILuaLevelGuideRecord.
class ILuaLevelGuideManager : public ILuaLevelGuideRecord {
public:
    virtual void SaveActivityGuideRecord(const std::string& kind) = 0;
    virtual bool IsActivityGuideRecorded(const std::string& kind) = 0;
    virtual std::vector<int32_t> GetActivityOpenedIds() = 0;
};

// The home guide's event sink.
class IGuideEvent {
public:
    virtual ~IGuideEvent() = default;
    virtual void OnMatchGuideStart(int32_t triggerId) = 0;
    virtual void OnMatchGuideEnd(int32_t triggerId) = 0;
    virtual void OnGuideEnter(int32_t guideId, int32_t groupId, int32_t stage, int32_t type, bool force,
                              int32_t trigger) = 0;
    virtual void OnGuideExit(int32_t guideId, int32_t groupId, int32_t stage, int32_t type, bool force,
                             int32_t trigger) = 0;
    virtual void Reset() = 0;
};

// The player's progress as the home guide's conditions read it.
struct GuideProgress {
    int32_t currentLevel = 0;
    int32_t starCount = 0;
    bool skip = false;
    bool pass = false;
    int32_t extraId = 0;
};

class IDataCollector {
public:
    virtual ~IDataCollector() = default;
    virtual GuideProgress collect() = 0;
    virtual bool IsPass(int32_t guideId, int32_t groupId, int32_t stage) = 0;
};

// The lookups of the Lua globals, installed by the Lua host; each answers
// null while the global is missing.
struct GuideLuaSlots {
    static inline std::function<std::shared_ptr<IGuideControlGroup>()> controlGroup;
    static inline std::function<std::shared_ptr<ILuaLevelGuideManager>()> levelGuideManager;
    static inline std::function<std::shared_ptr<IGuideEvent>()> guideEvent;
    static inline std::function<std::shared_ptr<IDataCollector>()> dataCollector;

    static std::shared_ptr<IGuideControlGroup> ControlGroup() { return controlGroup ? controlGroup() : nullptr; }
    static std::shared_ptr<ILuaLevelGuideManager> LevelGuideManager() {
        return levelGuideManager ? levelGuideManager() : nullptr;
    }
    static std::shared_ptr<IGuideEvent> GuideEvent() { return guideEvent ? guideEvent() : nullptr; }
    static std::shared_ptr<IDataCollector> DataCollector() { return dataCollector ? dataCollector() : nullptr; }
    static void Reset() {
        controlGroup = nullptr;
        levelGuideManager = nullptr;
        guideEvent = nullptr;
        dataCollector = nullptr;
    }
};

}  // namespace Core
