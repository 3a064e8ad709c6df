#pragma once
// The home guide's conditions: a guide row is tested against a snapshot of
// the player's progress that the scripts' data collector gives at the start
// of a frame step. A level range that failed is remembered per guide until
// the level changes.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "match3/guide/guide_control_group.h"
#include "match3/guide/home/guide_data_table_generated.h"

namespace Core {

// The story tasks in hand, as the task code answers (none: not initialised).
class IGuideTaskSource {
public:
    virtual ~IGuideTaskSource() = default;
    virtual bool IsInitialized() = 0;
    // States: New 1, Current 2, InProgress 5.
    virtual bool HasTask(int32_t state, int32_t taskId) = 0;
};

class IDataComparator {
public:
    virtual ~IDataComparator() = default;
    virtual void Collect() = 0;
    virtual bool Compare(const GuideDataSchema::GuideData& row, bool& skip) = 0;
    virtual bool IsValid() const = 0;
    virtual void Dispose() = 0;
};

class DataComparator final : public IDataComparator {
public:
    // The task code's answers; installed by the task subsystem.
    static inline std::shared_ptr<IGuideTaskSource> taskSource;

    explicit DataComparator(int32_t length);

    void Collect() override;
    bool Compare(const GuideDataSchema::GuideData& row, bool& skip) override;
    bool IsValid() const override { return levelCompareResults.has_value(); }
    void Dispose() override { levelCompareResults.reset(); }

    // Whether the interval text ("[a,b)", bounds open when empty or "∞") holds the value.
    static bool Contain(std::optional<std::string_view> text, double value);
    // As Contain; none when the text is no interval.
    static std::optional<bool> TryContain(std::optional<std::string_view> text, double value);
    static bool ContainTask(const GuideDataSchema::GuideData& row);

    std::shared_ptr<IDataCollector> collector;
    int32_t currentLevel = 0;
    int32_t starCount = 0;
    bool skip = false;
    bool pass = false;
    int32_t extraId = 0;
    std::string levelDataType;
    int32_t lastLevel = 0;
    int32_t lastExtraId = 0;
    std::optional<std::vector<uint8_t>> levelCompareResults;

private:
    void LevelMismatch(const GuideDataSchema::GuideData& row) const;
    // Contain, tracing a text that is no interval.
    bool RangeHolds(std::optional<std::string_view> text, double value) const;
};

}  // namespace Core
