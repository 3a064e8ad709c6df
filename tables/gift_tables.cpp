/*
 * Turns one furniture slot row into an ordered list of acquire and select steps, reading its three
 * vectors position by position. Each step is offered to the caller's callback first and recorded
 * when accepted, so the returned walk shows what was carried out.
 */
#include "tables/gift_tables.h"

#include <algorithm>
#include <string>

#include "tables/table_accessor.h"

namespace tables {

IsolateSlotWalk WalkIsolateSlot(const Gift::IsolateFurnitureSlot* row, int64_t chosenStyle,
                                const std::function<bool(int32_t)>& acquiredBefore,
                                const std::function<bool(const IsolateSlotStep&)>& take) {
    IsolateSlotWalk walk;
    if (row == nullptr) return walk;
    const uint32_t styles = Length(row->FStyles()), styleGifts = Length(row->FStyleGiftIDs()),
                   replace = Length(row->ReplaceGiftID());
    if (styles != styleGifts || styleGifts != replace) {
        LogTableWarning("Gift/IsolateFurnitureSlot.bin: slot " + std::to_string(row->FN()) + " has " +
                        std::to_string(styles) + " styles, " + std::to_string(styleGifts) + " style gifts and " +
                        std::to_string(replace) + " replacement gifts; only the lock applies");
        return walk;
    }
    std::vector<int32_t> acquiredNow;
    // A refused step returns false and stays out of the walk, which also keeps a refused gift out
    // of acquiredNow.
    auto step = [&](const IsolateSlotStep& s) {
        if (take && !take(s)) return false;
        walk.steps.push_back(s);
        return true;
    };
    auto acquired = [&](int32_t gift) {
        return std::find(acquiredNow.begin(), acquiredNow.end(), gift) != acquiredNow.end() || acquiredBefore(gift);
    };
    for (uint32_t j = 0; j < styles; ++j) {
        const int32_t gift = row->ReplaceGiftID()->Get(j);
        if (gift < 1) continue;
        if (!acquired(gift)) {
            if (row->DefaultAcquired() >= 1) {
                if (step({IsolateSlotStep::Kind::Acquire, gift})) acquiredNow.push_back(gift);
            } else {
                const int32_t styleGift = row->FStyleGiftIDs()->Get(j);
                // Leaves the whole position, so an unacquired replacement without a style gift is
                // not selected either, even when its style is the chosen one.
                if (styleGift < 1) continue;
                if (acquired(styleGift) && step({IsolateSlotStep::Kind::Acquire, gift})) acquiredNow.push_back(gift);
            }
        }
        // Dividing and multiplying by 100 clears the last two digits, so a style ending in 07
        // matches a choice ending in 00; a choice with other last digits matches nothing.
        if (chosenStyle == At(row->FStyles(), j) / 100 * 100) step({IsolateSlotStep::Kind::SelectGiftStyle, gift});
    }
    walk.applyStyle = true;
    return walk;
}

}  // namespace tables
