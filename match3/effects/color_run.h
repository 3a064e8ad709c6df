#pragma once
// The marking and burst of a colour-bomb run, shared by the colour bomb and
// the super pinwheel: each run is one ColorRun held by its scheduled steps.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "match3/core/color_type.h"
#include "match3/core/row_col.h"
#include "match3/effects/effect_logic_ext.h"
#include "match3/effects/effect_support.h"

namespace Core {

// A recycle lock on a marked piece, released at the run's hit or, when the
// run is dropped before it, when the run goes.
class RecycleLockHold {
public:
    explicit RecycleLockHold(GameItem* item);
    ~RecycleLockHold() { release(); }
    RecycleLockHold(const RecycleLockHold&) = delete;
    RecycleLockHold& operator=(const RecycleLockHold&) = delete;
    GameItem* item() const { return item_; }
    void release();

private:
    std::shared_ptr<Item> keep_;
    GameItem* item_ = nullptr;
};

struct ColorRun {
    enum class HitPulses { Exec, ByHit, Pinwheel };

    Effects::Clone item;
    RowCol fiveCell;
    std::vector<RowCol> colorCells;
    std::vector<std::unique_ptr<RecycleLockHold>> selectedItemList;
    int32_t nowSelectIndex = 0;
    int32_t lineEffectId = 0;
    FiveLogicExt fiveLogicExt;
    float FiveSelectDelayTime = 0, FiveAdditionSpinningTime = 0, AfterFiveSelectItemDelayTime = 0,
          FiveGenEffectItemTime = 0, EffectSwapDelayTime = 0;
    ColorType color = ColorType::None;

    // How this run differs.
    bool callAfterSelect = false;
    bool addHitByFivePerMark = false;
    bool storeColor = false;
    bool pinwheel = false;  // none of the colour bomb's OnReleaseInit pulses
    bool hit2009AtRelease = false;
    bool clearSelected = false;
    HitPulses hitPulses = HitPulses::Exec;
    // The burst searches matches through the latest pinwheel swap's cells, else the colour bomb's.
    bool pinwheelSwapCells = false;

    // Reads the bomb's view parameters.
    void readTimes(bool superLine);
    std::string paperCode() const;
    // One mark; lineDelay delays the line effect; markColor is stored when storeColor is set.
    void mark(const RowCol& at, float lineDelay, ColorType markColor);
    // The burst after the marks; it schedules the hit and the release.
    void burst(const std::shared_ptr<ColorRun>& self);
    // After the marks (marksTime: their delays and the spin), the bomb's view goes and the burst follows.
    static void finishAfter(const std::shared_ptr<ColorRun>& self, float marksTime);
    // Marks the targets one by one once the swap delay is over, then finishes.
    static void markAndBurst(const std::shared_ptr<ColorRun>& self, std::vector<RowCol> targets);
    void hit();
    void release();
};

// Sets the piece's pulse at a mark: the piece under an ice ball, cage or iron chain, else the item.
void PulseSelected(GameItem* item, ItemState state);
bool IsCover(const Item* item);
// The colour bomb's own view and, while the paper-plane event runs, its plane view.
void DestroyFiveView(const Effects::Clone& copy);
void GivePaperView(const Effects::Clone& copy);

}  // namespace Core
