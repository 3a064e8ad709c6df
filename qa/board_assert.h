#pragma once
// Consistency checks of a running level's board and its views, run by a test
// host between moves. They only read the board: a check that finds a fault
// logs one flagged error line, keeps it in the failure list and returns false;
// play goes on.
//
// A host installs them into the core's test bridge with Install(), tells the
// bridge NewLevel() when a level starts, asks AssertStep / AssertStepViewCall
// when the board waits for a move and AssertUpdate every frame, then reads
// Failures().

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stack>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "match3/bridge/test_game_assert_bridge.h"
#include "match3/core/item_type.h"
#include "match3/core/row_col.h"

namespace Core {

class GameLogic;
class Item;
class MatchLogic;

class IAssertStep {
public:
    virtual ~IAssertStep() = default;
    // True when the check passes.
    virtual bool Assert(GameLogic* logic) = 0;
};

// No piece is registered in two cells.
class HashAssertStep : public IAssertStep {
public:
    bool Assert(GameLogic* logic) override;
    static inline std::unordered_set<int32_t> HashCache;

private:
    // Whether codes_ holds a code twice; places the window below over them.
    bool HasRepeat();
    std::vector<int32_t> codes_;
    // A clear bit per code from seenBase_, kept between calls.
    std::vector<uint64_t> seen_;
    int64_t seenBase_ = 0;
};

// Every item of the board passes its own state check.
class ItemStateAssertStep : public IAssertStep {
public:
    ItemStateAssertStep() { itemStore.reserve(20); }
    bool Assert(GameLogic* logic) override;
    std::vector<Item*> itemStore;
};

// No cell is left with a fall or match prohibition once the board is still.
class LockAssertStep : public IAssertStep {
public:
    bool Assert(GameLogic* logic) override;
    static inline const std::set<ItemType> matchItemTypes{ItemType::Color, ItemType::Butterfly, ItemType::NewBalloon};
};

// No match is left unresolved while the board waits for a move. The match
// search runs on a reader of its own, so the board is never changed.
class MatchAssertStep : public IAssertStep {
public:
    MatchAssertStep();
    ~MatchAssertStep() override;
    bool Assert(GameLogic* logic) override;
    int32_t isFirst = 0;

private:
    std::unique_ptr<MatchLogic> reader_;
    GameLogic* readerLogic_ = nullptr;
};

// Every piece has its view, and the view stands on its cell.
class ItemPosAssertStep : public IAssertStep {
public:
    bool Assert(GameLogic* logic) override;
    int32_t isFirst = 0;
};

// Every item view belongs to an item of the running level.
class ViewAssetStep : public IAssertStep {
public:
    bool Assert(GameLogic* logic) override;
    int32_t isFirst = 0;

private:
    // The live codes outside the window below; once it is placed, empty, or
    // every code, sorted, when they are too spread for one. Kept between calls.
    std::vector<int32_t> alive_;
    // The live codes as bits from windowBase_; the window stays where the
    // last call placed it while the codes fit.
    std::vector<uint64_t> aliveBits_;
    // placeWindow's next bits, kept for their storage.
    std::vector<uint64_t> movedBits_;
    int64_t windowBase_ = 0;
    // Places the window over every code noted, with room above for those made
    // later, and moves the codes into it; spread codes stay in the list.
    void placeWindow();
};

// No three butterflies stand in a line on the view (their animations are
// read, the board is not). It is in neither list.
class ButterflyAssertStep : public IAssertStep {
public:
    bool Assert(GameLogic* logic) override;
    static constexpr float Near = 0.1f;
    static constexpr float Spacing = 0.8f;
};

// Snails that were not hit must not stand still at their lowest level; the
// step compares snapshots in pairs. It is in neither list.
class SnailItemAssertStep : public IAssertStep {
public:
    struct SnailData {
        int32_t level = 0;
        bool isHit = false;
        int32_t hash = 0;
        RowCol pos;
    };
    using Data = std::map<int32_t, SnailData>;
    bool Assert(GameLogic* logic) override;
    static inline std::stack<Data> datasCached;
};

class TestGameAssert {
public:
    static constexpr std::string_view NeedSendLogFlag = TestGameAssertBridge::NeedSendLogFlag;

    struct AssertTimeData {
        std::chrono::nanoseconds interval{0};
        std::chrono::system_clock::time_point time;
    };

    // Fresh step objects for a new level (the skip counters restart).
    static void NewLevel();
    static bool AssertStepLogic(GameLogic* logic);
    static bool AssertStepView(GameLogic* logic);
    // Reports each armed time limit that has run out, once. Runs every logic
    // frame, nearly always with no limit armed.
    static bool AssertUpdate(GameLogic* logic) {
        if (_assertTimeData.empty() && _deleteKey.empty()) return true;
        return ExpireTimeLimits(logic);
    }
    static void AssertTimeInterval(const std::string& key, std::chrono::nanoseconds interval);
    static void AssertRemoveTimeInterval(const std::string& key, std::chrono::nanoseconds unused = {});
    static void AddIgnoreAssertViewHash(int32_t hash);
    static void RemoveIgnoreAssertViewHash(int32_t hash);

    // The bridge's hooks carrying these operations; isAvailable tells whether
    // the test scene runs (it gates the ignore set and is the bridge's answer).
    static TestGameAssertBridge::Callbacks BridgeCallbacks(std::function<bool()> isAvailable);
    static void Install(std::function<bool()> isAvailable);

    // Every failure line since the last clear, in order.
    static std::vector<std::string> Failures();
    static void ClearFailures();
    // Moves every failure line since the last clear to the end of `into` and clears.
    // Asked every frame: taking none needs no call and no lock.
    static void TakeFailures(std::vector<std::string>& into) {
        if (anyFailure_.load(std::memory_order_acquire)) MoveFailures(into);
    }
    // Writes a failure line to the error log and the failure list.
    static void Fail(const std::string& line);

    // The wall clock the time limits read (tests replace it).
    static inline std::function<std::chrono::system_clock::time_point()> now = [] {
        return std::chrono::system_clock::now();
    };
    // Back to the state of a fresh process (lists, sets, limits, failures).
    static void ResetForTests();

    static inline std::unordered_set<int32_t> ignoreAssertViewHash;
    static inline std::unordered_set<int32_t> lastViewHash;
    static inline std::optional<std::vector<std::unique_ptr<IAssertStep>>> assertStepListLogic;
    static inline std::optional<std::vector<std::unique_ptr<IAssertStep>>> assertStepListView;
    static inline std::map<std::string, AssertTimeData> _assertTimeData;
    static inline std::vector<std::string> _deleteKey;
    static inline std::function<bool()> isAvailable;

private:
    // Whether the failure list holds a line (written under its lock).
    static inline std::atomic<bool> anyFailure_{false};
    static void MoveFailures(std::vector<std::string>& into);
    static bool ExpireTimeLimits(GameLogic* logic);
    static bool RunList(std::optional<std::vector<std::unique_ptr<IAssertStep>>>& list, GameLogic* logic);
};

}  // namespace Core
