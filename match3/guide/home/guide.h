#pragma once
// The home guide's state machine over one guide data table and one control-
// group table: triggers reported by the scripts are queued, and once per frame
// the guide with the lowest priority number whose trigger was reported and
// whose conditions hold is entered, recorded as done until the app ends and
// handed to the scripts' presenter. Main thread only.

#include <cstdint>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/tables/unsafe_data_operater.h"
#include "match3/guide/guide_control_group.h"
#include "match3/guide/home/data_comparator.h"
#include "match3/guide/home/guide_control_group_table_generated.h"
#include "match3/guide/home/guide_data_table_generated.h"

namespace Core {

using CompletedGuides = std::unordered_map<std::string, std::set<int32_t>>;
using CompletedGroups = std::set<int32_t>;

class IGuide {
public:
    virtual ~IGuide() = default;
    virtual bool IsInitialized() const = 0;
    virtual bool IsOn() const = 0;
    virtual int32_t CurrentGuideId() const = 0;
    virtual int32_t TriggerId() const = 0;
    virtual int32_t MissingCount() const = 0;
    virtual int32_t Force() const = 0;
    virtual int32_t Style() const = 0;
    virtual void InitializeAsync(CompletedGuides& completedGuides, CompletedGroups& completedGroups) = 0;
    virtual int32_t TriggerImmediate(int32_t triggerId, int32_t& type) = 0;
    virtual bool CanTrigger(int32_t triggerId) = 0;
    virtual void Trigger(int32_t triggerId) = 0;
    virtual void Exit(bool clearTriggerQueue) = 0;
    virtual void ExitExtraGuide() = 0;
    virtual void Update() = 0;
    virtual void OnSceneLoaded() = 0;
    virtual void Dispose() = 0;
    virtual void Reset() = 0;
};

class Guide final : public IGuide {
public:
    static constexpr size_t TriggerQueueCapacity = 10;

    Guide() = default;
    ~Guide() override;

    bool IsInitialized() const override { return m_isInitialized; }
    bool IsOn() const override { return m_isOn; }
    int32_t CurrentGuideId() const override { return m_currentGuideId; }
    int32_t TriggerId() const override { return m_triggerId; }
    int32_t MissingCount() const override { return m_missingCount; }
    int32_t Force() const override;
    int32_t Style() const override;
    // The tables load at once through the table manager, so this completes on return.
    void InitializeAsync(CompletedGuides& completedGuides, CompletedGroups& completedGroups) override;
    int32_t TriggerImmediate(int32_t triggerId, int32_t& type) override;
    int32_t TriggerImmediate(const std::vector<int32_t>& triggers, int32_t& type);
    bool CanTrigger(int32_t triggerId) override;
    void Trigger(int32_t triggerId) override;
    void Exit(bool clearTriggerQueue) override;
    void ExitExtraGuide() override {}
    void Update() override;
    void OnSceneLoaded() override;
    void Dispose() override;
    void Reset() override;

    bool IsCompleted(int32_t id, int32_t groupId) const;
    // Queued for this frame, and waiting beyond the ten slots for the next.
    const std::vector<int32_t>& TriggerQueue() const { return _triggerQueue; }
    const std::deque<int32_t>& WaitingTriggers() const { return _waitingTriggers; }
    const std::string& CurGuideDataPath() const { return _curGuideDataPath; }

private:
    const GuideDataSchema::GuideDataTable* DataTable() const { return _guideData ? _guideData->table() : nullptr; }
    const GuideDataSchema::GuideData* Row(int32_t index) const;
    const GuideDataSchema::GuideControlGroup* Group(int32_t index) const;
    void LoadData();
    void NewGuideEntering();
    void HandleOldGuide();
    void HandleNewGuide();
    void EnterGuide(int32_t id);
    void ExitGuide();
    void EndFrameQueue();
    void RecordGuide(int32_t id, int32_t stage, int32_t groupId);
    void AddToComplete(int32_t id, int32_t groupId);
    void RemoveFromComplete(int32_t guideId, int32_t groupId);
    std::set<int32_t>& PathSet();

    std::unique_ptr<config::UnsafeDataOperater<GuideDataSchema::GuideDataTable>> _guideData;
    std::unique_ptr<config::UnsafeDataOperater<GuideDataSchema::GuideControlGroupTable>> _guideControlGroup;
    std::unique_ptr<IDataComparator> defaultDataComparator;
    std::shared_ptr<IGuideControlGroup> controlGroup;
    std::shared_ptr<IGuideEvent> _guideEvent;
    bool isPlaying = false;
    bool _isLoading = false;
    int32_t _currentGroupId = 0;
    bool _hasQueue = false;
    std::vector<int32_t> _triggerQueue;
    std::deque<int32_t> _waitingTriggers;
    std::string _curGuideDataPath;
    std::map<int32_t, bool> IN_LEVEL_TRIGGER_MAP;
    CompletedGuides* _completedGuides = nullptr;
    CompletedGroups* _completedGroups = nullptr;
    bool m_isInitialized = false;
    bool m_isOn = false;
    int32_t m_currentGuideId = -1;
    int32_t m_triggerId = -1;
    int32_t m_missingCount = 1;
};

}  // namespace Core
