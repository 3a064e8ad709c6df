#pragma once
// The rules of one level attempt: the move limit (StepMode), the goals
// (TargetMode), the win-or-lose decision when the board settles, and the
// booster and bonus-time states with the logics that hook into state changes.

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "match3/board/level_mode.h"
#include "match3/core/color_type.h"
#include "match3/core/level_event.h"
#include "match3/core/tool_vo.h"
#include "match3/states/game_states.h"

namespace Core {

class GameLogic;
class GameItem;
class Item;
class MapItem;
class ToolLogic;
class GameMode;

class IGameMode {
public:
    virtual ~IGameMode() = default;
    virtual bool isSuccess() const = 0;
    virtual bool isFail() const = 0;
    virtual void completeTargetForce() = 0;
};

class StepMode : public IGameMode {
public:
    StepMode(GameMode* mode, int32_t steps, bool infinite);
    GameMode* gameMode;
    bool infiniteStep = false;
    int32_t useStepNum = 0;
    std::function<void()> onComplete;

    // Kept by the host.
    int32_t leftStep() const;
    void setLeftStep(int32_t value);
    void useStep();
    void addStep(int32_t num);
    void adsAddStep(int32_t num) { addStep(num); }
    void AddBonusStep(int32_t num) { addStep(num); }
    void pocketWatchAddStep(int32_t num);
    void editStep(int32_t step);
    void clear() { editStep(0); }
    void checkStep() const;
    void checkComplete();
    bool isSuccess() const override;
    bool isFail() const override;
    void completeTargetForce() override;
};

class TargetMode : public IGameMode {
public:
    TargetMode(GameMode* mode, std::vector<Target> targets);
    GameMode* gameMode;
    std::vector<Target> currTargets;
    std::function<void()> onComplete;

    bool birdCageHasClosed = false, toasterHasClosed = false, fireflyCanHasClosed = false,
         cookieJarHasClosed = false, NewBalloonHasClosed = false, ovenHasClosed = false,
         colorBottleMakerHasClosed = false;
    std::vector<ColorType> StrawberryHasClosed;
    // Clouds about to appear that must not raise their goal; this level's own.
    int32_t cloudNeedSub = 0;
    // The tally of the running move, emptied whenever a move starts.
    static inline std::map<int32_t, int32_t> sameBatch;

    void collectIfNeed(GameItem* item, bool isCleanerCollect, int32_t durTime);
    void collectIfNeed(MapItem* mapItem, bool isCleanerCollect);
    void inverseCollectIfNeed(Item* item);
    void checkComplete();
    bool isSuccess() const override;
    bool isFail() const override { return false; }
    void completeTargetForce() override;
    bool isCollectTarget(int32_t id) const { return getTargetIndex(id) >= 0; }
    int32_t getTargetIndex(int32_t id) const;
    float getTargetIndexPositionY(int32_t id) const;
    int32_t getBonusCoinNum() const;
    // The maker checks run when the fall-and-match state is left.
    void checkMakersOnLeave();
    // Once per level: SetOver on every oven / colour-bottle maker of the board,
    // held ones too.
    void setAllOvenClose();
    void setAllColorBottleMakerClose();

private:
    void closeAfterCollect(const Target& target);
    void forEachMatchCell(const std::function<void(GameCell*)>& fn) const;
    template <class T>
    void setAllOver();
    bool isBonusCoinLevel() const;
};

class GameMode : public ILevelMode {
public:
    GameMode(GameLogic* level, std::vector<ToolVo> tools);
    ~GameMode() override;
    GameMode(const GameMode&) = delete;
    GameMode& operator=(const GameMode&) = delete;

    // Drops the mode's event handlers; the level's tear-down calls it.
    void Release();

    GameLogic* level() const { return level_; }
    StepMode stepMode;
    TargetMode targetMode;
    std::vector<ToolVo> tools;
    std::unique_ptr<ToolLogic> toolLogic;
    std::unique_ptr<ToolState> toolState;
    PostSuccessState* postSuccessState = nullptr;
    int32_t failCount = 0;
    int32_t leftStepCoinNum = 0;
    bool isGameOver = false;
    std::atomic<bool> isPostSuccessOver{false};  // read by the scene on the main thread
    bool isBonusCoinLevel = false;

    bool isSuccess() const override;
    bool isFail() const;
    void beforeRefreshStateLogic();
    void checkComplete();
    void completeAllTargetForce();
    int32_t getLeftStep() const { return stepMode.leftStep(); }
    int32_t getUseStep() const { return stepMode.useStepNum; }
    std::vector<int32_t> getCurTargetsNum() const;
    // The same written over out, which keeps its storage.
    void getCurTargetsNum(std::vector<int32_t>& out) const;
    int32_t getCurrentTargetHasNum() const;
    void stepChange(int32_t leftStep, int32_t useStep);
    void targetChange(int32_t index, const Target& target, Item* item, bool isInverse, bool isCleanerCollect,
                      int32_t durTime);
    void collectItemIfNeed(Item* item);
    void inverseCollectItemIfNeed(Item* item);
    void collectGameItemByCleaner(GameItem* gameItem, int32_t durTime);

    // ILevelMode: what the board reads.
    const std::vector<Target>& getCurrTargets() const override { return targetMode.currTargets; }
    bool isTargetItem(const Item* item) const override;
    int32_t usedSteps() const override { return stepMode.useStepNum; }
    int32_t leftSteps() const override { return stepMode.leftStep(); }
    bool toolHoldsSwap() const override { return toolState && toolState->startPauseTag; }
    bool isNeedEnterToolState() const override { return toolState && toolState->isNeedEnterToolState(); }
    void pocketWatchAddStep(int32_t steps) override { stepMode.pocketWatchAddStep(steps); }
    void targetChange(int32_t targetIndex, const Target& target, Item* item) override {
        targetChange(targetIndex, target, item, false, false, 0);
    }
    void setAllOvenClose() override { targetMode.setAllOvenClose(); }
    void setAllColorBottleMakerClose() override { targetMode.setAllColorBottleMakerClose(); }
    void cloudNeedSubAdd() override { ++targetMode.cloudNeedSub; }
    float getTargetIndexPositionY(int32_t targetId) const override {
        return targetMode.getTargetIndexPositionY(targetId);
    }
    void DDACollectProgress(int32_t kind, int32_t amount) override;

private:
    GameLogic* level_;
    std::vector<std::function<void()>> unhooks_;
    template <class E, class F>
    void listen(E& event, F&& fn) {
        const int32_t token = event.add(std::forward<F>(fn));
        unhooks_.emplace_back([&event, token] { event.remove(token); });
    }
};

}  // namespace Core
