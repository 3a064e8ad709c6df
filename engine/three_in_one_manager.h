#pragma once
// The pick-one-of-three view, headless: one open view at a time with what it
// was opened with; the host (a screen, a test) closes it with a reason, which
// becomes curSelectStateReason and reaches the view's finish callback.

#include <cstdint>
#include <functional>
#include <optional>

namespace engine {

enum class ThreeInOneFinishReason : int32_t { Error = -1, Confirm = 0, Cancel = 1 };
enum class ThreeInOneSource : int32_t { Task = 0, Bonus = 1, Normal = 2 };
enum class ThreeInOneEnterType : int32_t { Default = 0, ChangeIcons = 1, Preview = 2 };

// The argument of the view's enter event; only these fields are used here.
struct ThreeInOneEnterData {
    ThreeInOneEnterType enterType = ThreeInOneEnterType::Default;
    int32_t unlockTipId = 0;
};

struct ThreeInOneViewRequest {
    int64_t fid = 0;
    int32_t selectedIndex = -1;
    bool longTouch = false;
    ThreeInOneSource source = ThreeInOneSource::Normal;
    std::function<void(ThreeInOneFinishReason)> onFinish;
    int32_t previewType = 0;
    int32_t previewGiftId = 0;
    bool previewInGift = false;
    int32_t previewGiftCount = 0;
    int32_t curSelectIndex = 0;
    bool open4ReceiveShow = false;
};

class ThreeInOneManager {
public:
    static ThreeInOneManager& Instance();
    // A fresh view state (tests, world unload).
    static void Reset();

    void Open4ThreeInOneView(ThreeInOneViewRequest request);
    // Back to 0/0 when current >= count.
    void SetFurnitureProgress(int32_t current, int32_t count);
    // Closes the open view (nothing without one).
    void Close(ThreeInOneFinishReason reason);

    const std::optional<ThreeInOneViewRequest>& openView() const { return _open; }
    int32_t progressCurrent() const { return _progressCurrent; }
    int32_t progressCount() const { return _progressCount; }
    int openCount() const { return _openCount; }

    ThreeInOneFinishReason curSelectStateReason = ThreeInOneFinishReason::Cancel;

private:
    std::optional<ThreeInOneViewRequest> _open;
    int32_t _progressCurrent = 0;
    int32_t _progressCount = 0;
    int _openCount = 0;
};

}  // namespace engine
