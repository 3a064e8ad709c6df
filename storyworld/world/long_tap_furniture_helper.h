#pragma once
// Furniture taps of the touch router turned into the pick-one-of-three style
// choice and into interactive-furniture events. Registers its observers on
// construction, drops them on Dispose. Main thread.

#include <cstdint>
#include <functional>

#include "engine/vector.h"

namespace Core::Event {
class GameEvent;
}

namespace storyworld {

class IsometricWorldBehavior;

// What the tap checks ask of systems above the world; each empty one answers no.
struct LongTapFurnitureHooks {
    static inline std::function<bool()> isInMainTask;
    static inline std::function<bool()> isViewOpen;  // view id 0, not only completed
    static inline std::function<bool()> isThreeInOneLoading;
    static inline std::function<bool()> isThreeInOneViewOpen;
    // Two or more selectable styles over the fid and its mutually exclusive slots;
    // unset, the loaded world's style choice data answers.
    static inline std::function<bool(int64_t fid)> isValidFn4ThreeInOne;
    static inline std::function<void(int64_t fid)> changeIcon4ThreeInOneView;
    static inline std::function<void()> closeFurnitureTwinkle;
    static void Reset();
};

class LongTapFurnitureHelper {
public:
    static inline bool ActiveLongTapFurniture = false;

    explicit LongTapFurnitureHelper(IsometricWorldBehavior& host);
    ~LongTapFurnitureHelper() { Dispose(); }
    LongTapFurnitureHelper(const LongTapFurnitureHelper&) = delete;
    LongTapFurnitureHelper& operator=(const LongTapFurnitureHelper&) = delete;

    bool CheckLongTap4ThreeInOneValid(int64_t fid) const;
    void Open4ThreeInOneView(int64_t fid);
    void Reset() { _isInThreeInOneState = false; }
    void Dispose();

    bool IsInThreeInOneState() const { return _isInThreeInOneState; }
    int64_t curLongTouchFid = 0;
    uint32_t ObservedLongTouchStart() const { return _onLongTouchStartHandle; }

private:
    void OnLongTapStartFur(Core::Event::GameEvent& e);
    void OnLongTapEndFur(Core::Event::GameEvent& e);
    void OnSimpleTapFur(Core::Event::GameEvent& e);
    void BranchRoomTapFur(Core::Event::GameEvent& e);
    bool AreaUnlocked(int32_t areaId) const;
    void OpenView(int64_t fid, std::function<void()> finished);

    IsometricWorldBehavior& _host;
    uint32_t _onLongTouchStartHandle = 0, _onLongTouchEndHandle = 0, _onSimpleTapHandle = 0;
    bool _isInThreeInOneState = false;
    engine::Vector3 _clickScenePos{};
};

}  // namespace storyworld
