#pragma once
// One hit kind of the hit-info table, by its id.

#include <cstdint>
#include <vector>

namespace Core::HitSystem {

enum class DamageType : int32_t { None = 0, Normal = 1, Destroy = 2, CalculateDamage = 3 };
enum class HitRange : int32_t { None = 0, SelfCell = 1, AroundCell = 2 };

struct HitInfo {
    int32_t id = 0;
    // Above 1000 lets colour-bound items take the hit whatever its colour.
    int32_t damageLevel = 0;
    HitRange hitBoard = HitRange::None;
    DamageType damageType = DamageType::Normal;
    int32_t downRating = 0;
    bool ignoreColor = false;
    int32_t damageMete = 1;
    // Protection bit numbers the hit passes through (n clears 1 << n).
    std::vector<int32_t> ignoreProtection;
};

}  // namespace Core::HitSystem
